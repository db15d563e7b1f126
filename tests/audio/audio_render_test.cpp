// Sounds and sound effects rendered by a manual null device and checked
// sample by sample: a mono sound panned hard left comes out of the left
// channel exactly (sample / 32768 × volume) and not at all on the right.
// Every sound case runs on a sound held whole and on a streamed one.

#include <cmath>

#include "tests/audio/audio_test_support.h"

namespace audio_test {
namespace {

constexpr int kFrames = 3000;
// Far below one step of a 16-bit sample, 1 / 32768 or about 3e-5, so a sample that is off by one
// is still caught.
constexpr float kTolerance = 1e-6f;

// Where the left channel first differs from the tone (starting at its frame
// `from`, scaled by gain), or "" when it matches; the right channel must be
// silent.
std::string LeftDiffers(const Frames& out, const std::vector<int16_t>& tone, size_t from, float gain,
                        size_t count) {
    // Index i counts rendered frames and from + i frames of the tone. Past the tone's end silence
    // is expected: with a 3000-frame tone, from 0 and count 3100, the last 100 frames must be
    // zero.
    for (size_t i = 0; i < count; ++i) {
        const float expected = from + i < tone.size() ? tone[from + i] / 32768.0f * gain : 0.0f;
        if (std::fabs(Left(out, i) - expected) > kTolerance || Right(out, i) != 0.0f)
            return "frame " + std::to_string(i) + ": " + std::to_string(Left(out, i)) + " / " +
                   std::to_string(Right(out, i)) + ", expected " + std::to_string(expected);
    }
    // Returning text instead of a bool lets EXPECT_EQ with "" print the first frame that is wrong.
    return "";
}

// The parameter is handed to OpenSound as its streaming argument, so each test runs once per way
// of holding the sound.
class SoundRenderTest : public AudioDeviceTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        AudioDeviceTest::SetUp();
        tone_ = Tone(kFrames);
        file_ = MemoryFile(Wav(tone_));
        sound_ = AudioRef<CSound>(OpenSound(file_.get(), GetParam()));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use sound_
        // without checking it.
        ASSERT_TRUE(sound_);
        sound_->SetPan(-1.0f);
    }
    void TearDown() override {
        // Lets the sound go while the device is still open; as a member it would otherwise outlive
        // it. ClosingTheDeviceLeavesASilentSound covers the opposite order.
        sound_.reset();
        AudioDeviceTest::TearDown();
    }

    std::vector<int16_t> tone_;
    AudioRef<IAudioFile> file_;
    AudioRef<CSound> sound_;
};

TEST_P(SoundRenderTest, VolumeScalesEverySample) {
    for (int volume : {255, 128, 0}) {
        SCOPED_TRACE(volume);
        // Rewinds, so each round starts at frame 0. The volume is set while stopped and has to
        // apply in full from the first sample, with no fade.
        sound_->Stop();
        sound_->SetVolume(volume / 255.0f);
        sound_->Play();
        EXPECT_EQ(LeftDiffers(Render(kFrames + 100), tone_, 0, volume / 255.0f, kFrames + 100), "");
    }
}

TEST_P(SoundRenderTest, PanPutsTheSoundOnOneSideOrBothEqually) {
    sound_->SetPan(1.0f);
    sound_->Play();
    Frames right = Render(kFrames);
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(Left(right, i), 0.0f) << i;
        ASSERT_NEAR(Right(right, i), tone_[i] / 32768.0f, kTolerance) << i;
    }
    // Centred: both channels the same, at one gain throughout.
    sound_->Stop();
    sound_->SetPan(0.0f);
    sound_->Play();
    Frames centre = Render(kFrames);
    // The gain is measured at one frame, where the tone must not be zero, and then required of all
    // the others. The exact pan law is left open: an equal-power gain of 0.707 passes, while 0.5
    // does not.
    const float gain = Left(centre, 25) / (tone_[25] / 32768.0f);
    EXPECT_GT(gain, 0.5f);
    EXPECT_LE(gain, 1.0f);
    for (size_t i = 0; i < kFrames; ++i) {
        ASSERT_EQ(Left(centre, i), Right(centre, i)) << i;
        ASSERT_NEAR(Left(centre, i), tone_[i] / 32768.0f * gain, kTolerance) << i;
    }
}

TEST_P(SoundRenderTest, DoublePitchHalvesTheLength) {
    sound_->SetPitch(2.0f);
    EXPECT_FLOAT_EQ(sound_->GetPitch(), 2.0f);
    sound_->Play();
    Frames out = Render(kFrames);
    // 3000 frames at double speed fill about 1500, so the last sound is near frame 1499; the
    // margin covers the resampler's edge.
    EXPECT_NEAR(LastSound(out), kFrames / 2, 2);
    // Every second sample of the tone, to the resampler's rounding.
    for (size_t i = 0; i < kFrames / 2 - 2; i += 7) EXPECT_NEAR(Left(out, i), tone_[2 * i] / 32768.0f, 1e-3) << i;
    EXPECT_FALSE(sound_->IsPlaying());
}

TEST_P(SoundRenderTest, StopThenPlayStartsFromTheBeginning) {
    sound_->Play();
    // Moves the sound off its start, so that Stop has something to rewind.
    Render(1000);
    sound_->Stop();
    EXPECT_FALSE(sound_->IsPlaying());
    EXPECT_EQ(sound_->GetPosition(), 0);
    // A gain of 0 turns the comparison into a check that both channels are silent.
    EXPECT_EQ(LeftDiffers(Render(500), tone_, 0, 0.0f, 500), "") << "stopped is silent";
    sound_->Play();
    EXPECT_EQ(LeftDiffers(Render(kFrames), tone_, 0, 1.0f, kFrames), "");
}

TEST_P(SoundRenderTest, PauseKeepsThePosition) {
    sound_->Play();
    Render(1000);
    sound_->Pause();
    EXPECT_FALSE(sound_->IsPlaying());
    // The position counts the frames heard. A streamed sound may not report what it has decoded
    // ahead.
    EXPECT_EQ(sound_->GetPosition(), 1000);
    EXPECT_EQ(LeftDiffers(Render(700), tone_, 0, 0.0f, 700), "") << "paused is silent";
    EXPECT_EQ(sound_->GetPosition(), 1000);
    sound_->Play();
    // Picks up at frame 1000, with no frame lost or repeated, and plays the 2000 that are left.
    EXPECT_EQ(LeftDiffers(Render(kFrames - 1000), tone_, 1000, 1.0f, kFrames - 1000), "");
}

TEST_P(SoundRenderTest, PositionsFollowThePlayAndEndAtTheEnd) {
    EXPECT_EQ(sound_->GetLength(), kFrames);
    EXPECT_TRUE(sound_->IsSeekable());
    sound_->Play();
    Render(1234);
    EXPECT_EQ(sound_->GetPosition(), 1234);
    // Jumps while playing; the next 100 frames must count from the new place, 2500 + 100 = 2600.
    sound_->SetPosition(2500);
    EXPECT_EQ(sound_->GetPosition(), 2500);
    Render(100);
    EXPECT_EQ(sound_->GetPosition(), 2600);
    // Only 400 frames are left, so the sound runs out within this call, and it ends stopped and
    // rewound as after Stop.
    Render(1000);
    EXPECT_FALSE(sound_->IsPlaying());
    EXPECT_EQ(sound_->GetPosition(), 0);
    // Played to its end, it plays again from the start.
    sound_->Play();
    EXPECT_EQ(LeftDiffers(Render(kFrames), tone_, 0, 1.0f, kFrames), "");
}

TEST_P(SoundRenderTest, RepeatPlaysOnFromTheStart) {
    sound_->SetRepeat(true);
    EXPECT_TRUE(sound_->GetRepeat());
    sound_->Play();
    // Two and a half passes, 7500 frames. The seams at 3000 and 6000 must have neither gap nor
    // overlap, and the position ends at 7500 - 6000 = 1500.
    Frames out = Render(kFrames * 5 / 2);
    for (size_t i = 0; i < out.size() / 2; ++i)
        ASSERT_NEAR(Left(out, i), tone_[i % kFrames] / 32768.0f, kTolerance) << i;
    EXPECT_TRUE(sound_->IsPlaying());
    EXPECT_EQ(sound_->GetPosition(), kFrames / 2);
}

TEST_P(SoundRenderTest, ResetGoesBackToTheStartAndPlaysOn) {
    sound_->Play();
    Render(1000);
    sound_->Reset();
    // Unlike Stop, Reset rewinds without ending the play.
    EXPECT_TRUE(sound_->IsPlaying());
    EXPECT_EQ(LeftDiffers(Render(kFrames), tone_, 0, 1.0f, kFrames), "");
}

TEST_P(SoundRenderTest, ClosingTheDeviceLeavesASilentSound) {
    sound_->Play();
    Render(100);
    // From here on the sound has no device, and the calls below must do no harm. TearDown closes
    // the audio a second time, so CloseAudio has to bear that too.
    CloseAudio();
    sound_->Play();
    sound_->SetVolume(0.5f);
    sound_->SetPosition(10);
    sound_->Stop();
    EXPECT_FALSE(sound_->IsPlaying());
    EXPECT_EQ(GetAudioDevice(), nullptr);
    EXPECT_EQ(OpenSound(file_.get(), GetParam()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(WholeAndStreamed, SoundRenderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Streamed" : "Whole"; });

class EffectRenderTest : public AudioDeviceTest {};

TEST_F(EffectRenderTest, MultipleEffectsAddUpAndASingleOneRestarts) {
    // A low amplitude keeps three instances together within full scale: 3 × 6000 = 18000 of 32768.
    const std::vector<int16_t> tone = Tone(kFrames, 1, 6000);
    AudioRef<IAudioFile> file = MemoryFile(Wav(tone));
    for (int type : {SE_MULTIPLE, SE_SINGLE}) {
        SCOPED_TRACE(type);
        AudioRef<CSoundEffect> effect(OpenSoundEffect(file.get(), type));
        ASSERT_TRUE(effect);
        effect->SetPan(-1.0f);
        effect->Play();
        effect->Play();
        effect->Play();
        // Three plays with no rendering in between start on the same frame, so multiple instances
        // add up to exactly three times the tone, while the single effect restarts twice and
        // sounds once.
        const float instances = type == SE_MULTIPLE ? 3.0f : 1.0f;
        Frames out = Render(kFrames + 10);
        EXPECT_EQ(LeftDiffers(out, tone, 0, instances, kFrames + 10), "");
        // Played again while playing, a single effect starts over; a
        // multiple one plays a second instance beside the first.
        effect->Play();
        // Takes the first instance to frame 1000. After the next Play, output frame i is tone[1000
        // + i] + tone[i] for a multiple effect and tone[i] alone for a single one.
        Render(1000);
        effect->Play();
        Frames again = Render(500);
        for (size_t i = 0; i < 500; ++i) {
            const float first = type == SE_MULTIPLE ? tone[1000 + i] / 32768.0f : 0.0f;
            ASSERT_NEAR(Left(again, i), first + tone[i] / 32768.0f, kTolerance) << i;
        }
        effect->Stop();
        // Stop silences every instance, not just the latest.
        EXPECT_EQ(LastSound(Render(100)), -1);
    }
}

TEST_F(EffectRenderTest, VolumePanAndPitchApplyToEveryInstance) {
    const std::vector<int16_t> tone = Tone(kFrames, 1, 6000);
    // The reference to the file is gone after this statement, so the effect has to play without
    // the caller keeping the file.
    AudioRef<CSoundEffect> effect(OpenSoundEffect(MemoryFile(Wav(tone)).get(), SE_MULTIPLE));
    ASSERT_TRUE(effect);
    effect->Play();
    effect->Play();
    effect->SetPan(1.0f);
    effect->SetVolume(0.25f);
    Render(AudioDevice::kBlockFrames);  // the change fades in over one block
    Frames out = Render(100);
    for (size_t i = 0; i < 100; ++i) {
        // The block rendered for the fade has moved both instances on, so the comparison starts
        // that many frames into the tone.
        const size_t at = AudioDevice::kBlockFrames + i;
        ASSERT_EQ(Left(out, i), 0.0f);
        ASSERT_NEAR(Right(out, i), 2 * 0.25f * tone[at] / 32768.0f, kTolerance) << i;
    }
    EXPECT_FLOAT_EQ(effect->GetVolume(), 0.25f);
    EXPECT_FLOAT_EQ(effect->GetPan(), 1.0f);
    // A pitch below the range is raised to the lowest allowed instead of being refused.
    effect->SetPitch(-3.0f);
    EXPECT_FLOAT_EQ(effect->GetPitch(), kMinPitch);
}

TEST_F(EffectRenderTest, AStereoSoundPansBothChannels) {
    std::vector<int16_t> stereo(2 * 1000);
    for (size_t i = 0; i < 1000; ++i) {
        // Constant and different values per channel, so a swapped or mixed channel shows at any
        // frame.
        stereo[2 * i] = 1000;
        stereo[2 * i + 1] = 3000;
    }
    AudioRef<CSound> sound(OpenSound(MemoryFile(Wav(stereo, 2)).get(), false));
    ASSERT_TRUE(sound);
    sound->Play();
    Frames plain = Render(100);
    // In the centre a stereo sound keeps each channel at full gain, without the centre gain of a
    // mono sound.
    EXPECT_FLOAT_EQ(Left(plain, 10), 1000 / 32768.0f);
    EXPECT_FLOAT_EQ(Right(plain, 10), 3000 / 32768.0f);
    sound->Stop();
    sound->SetPan(-1.0f);
    sound->Play();
    Frames left = Render(100);
    // Hard left folds the right channel into the left instead of dropping it: 1000 + 3000 = 4000.
    EXPECT_FLOAT_EQ(Left(left, 10), 4000 / 32768.0f);
    EXPECT_EQ(Right(left, 10), 0.0f);
}

}  // namespace
}  // namespace audio_test
