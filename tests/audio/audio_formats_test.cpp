// The decoders: sounds written at test time by libsndfile (and a tracker
// module and a MIDI file built byte by byte), each loaded from a file and
// from bytes in memory and rendered; broken and hostile files.

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/storage/default_file_system.h"
#include "tests/audio/audio_test_support.h"

namespace audio_test {
namespace {

// Checks that encoded audio opens, plays and ends as its bytes say, by rendering the device's
// output and measuring the frames that come out. The parameterised test writes a short tone in one
// format, renders it from disk and from memory, compares the two renderings, and then compares the
// result with the tone itself. The DecoderTest cases hand damaged or misleading bytes to the
// openers and expect a refusal, a bounded sound or a length of zero. MIDI files go through an
// opener that takes a path, and the playlist test needs no audio device.
struct FormatCase {
    const char* name;
    int format;  // libsndfile's, or 0 for the tracker module
    int rate;
    // Chooses between a sample-by-sample comparison with the tone and one of loudness and length
    // within a tolerance.
    bool lossless;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const FormatCase& test, std::ostream* out) { *out << test.name; }

constexpr int kToneFrames = 8820;

class FormatTest : public AudioDeviceTest, public ::testing::WithParamInterface<FormatCase> {
protected:
    void SetUp() override {
        AudioDeviceTest::SetUp();
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/talvek-formats-XXXXXX";
        folder_ = mkdtemp(pattern);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder_);
        AudioDeviceTest::TearDown();
    }

    // The sound rendered whole, panned hard left.
    Frames Play(IAudioFile* file, int frames) {
        AudioRef<CSound> sound(OpenSound(file, false));
        // A refused file yields no frames, which the caller must check for.
        if (!sound) return {};
        sound->SetPan(-1.0f);
        sound->Play();
        return Render(frames);
    }

    std::string folder_;
};

TEST_P(FormatTest, LoadsFromAFileAndFromBytesAlike) {
    const FormatCase& test = GetParam();
    // A fifth of a second at either rate: 44100 gives 8820 samples, 48000 gives 9600. The tracker
    // module ignores this tone.
    const std::vector<int16_t> tone = Tone(test.rate / 5, 1, 12000);
    const std::string bytes = test.format == 0 ? TinyModule() : Encode(tone, 1, test.rate, test.format);
    if (bytes.empty()) GTEST_SKIP() << "libsndfile cannot write " << test.name << " here";
    const std::string path = folder_ + "/sound";
    WriteFile(path, bytes);

    const int frames = AudioDevice::kFrequency / 2;
    Frames from_file = Play(DiskFile(path).get(), frames);
    Frames from_bytes = Play(MemoryFile(bytes).get(), frames);
    // Checked first because two refused files would both be empty and the loop below would pass
    // without comparing anything.
    ASSERT_FALSE(from_file.empty());
    ASSERT_FALSE(from_bytes.empty());
    for (size_t i = 0; i < from_file.size(); ++i) ASSERT_EQ(from_file[i], from_bytes[i]) << i;

    // The module has no reference tone, so being audible is enough; returning here keeps it out of
    // the lossy branch.
    if (test.format == 0) {
        EXPECT_GT(Rms(from_file), 0.01);
        return;
    }
    if (test.lossless) {
        // Output frame i is compared with input sample i, so this holds only when the file's rate
        // is the device's and nothing is resampled.
        for (size_t i = 0; i < tone.size(); ++i) ASSERT_FLOAT_EQ(Left(from_file, i), tone[i] / 32768.0f) << i;
        EXPECT_EQ(LastSound(from_file), static_cast<long>(tone.size()) - 1);
    } else {
        // A lossy codec keeps the loudness and the length, give or take.
        const long last = LastSound(from_file);
        double sum = 0;
        for (long i = 0; i <= last; ++i) sum += Left(from_file, i) * static_cast<double>(Left(from_file, i));
        // A sine's RMS is its peak over the square root of two: 12000 / 32768 is about 0.366,
        // giving about 0.259, so 0.207 to 0.311 passes. Silence makes last -1 and the mean 0 / 0,
        // which fails the check.
        const double tone_rms = 12000 / 32768.0 / std::sqrt(2.0);
        EXPECT_NEAR(std::sqrt(sum / (last + 1)), tone_rms, tone_rms * 0.2);
        // Counted in output frames, hence the device's rate: the 9600 samples of the Opus case
        // must also last about 0.2 seconds.
        const double seconds = (last + 1.0) / AudioDevice::kFrequency;
        EXPECT_NEAR(seconds, 0.2, 0.05);
    }
}

// Opus is written at 48000 because the codec does not accept 44100. The lambda's names become part
// of the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formats, FormatTest,
                         ::testing::Values(FormatCase{"Wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true},
                                           FormatCase{"Flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, true},
                                           FormatCase{"OggVorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, false},
                                           FormatCase{"Opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, false},
                                           FormatCase{"Mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, false},
                                           FormatCase{"TrackerModule", 0, 44100, false}),
                         [](const ::testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

class DecoderTest : public AudioDeviceTest {};

TEST_F(DecoderTest, FilesThatAreNoSoundAreRefused) {
    const std::string wav = Wav(Tone(1000));
    const std::vector<std::string> broken = {
        std::string(4000, 'x'),  // no sound at all
        wav.substr(0, 30),       // cut inside the header
        std::string(1, '\0'),
    };
    for (const std::string& bytes : broken) {
        AudioRef<IAudioFile> file = MemoryFile(bytes);
        EXPECT_EQ(OpenSound(file.get(), true), nullptr);
        EXPECT_EQ(OpenSound(file.get(), false), nullptr);
        EXPECT_EQ(OpenSoundEffect(file.get(), SE_SINGLE), nullptr);
    }
    EXPECT_EQ(CreateMemoryAudioFile("", 0), nullptr);
}

TEST_F(DecoderTest, AHeaderClaimingGigabytesGetsOnlyTheBytesThatAreThere) {
    const std::vector<int16_t> tone = Tone(1000);
    std::string wav = Wav(tone);
    // Confirms the 44-byte header layout, so that offset 40 below really is the data size.
    ASSERT_EQ(wav.substr(36, 4), "data");
    // RIFF and data sizes of almost 2 GiB.
    for (size_t at : {size_t(4), size_t(40)}) wav.replace(at, 4, std::string("\xf0\xff\xff\x7f", 4));
    AudioRef<IAudioFile> file = MemoryFile(wav);
    for (bool streaming : {false, true}) {
        AudioRef<CSound> sound(OpenSound(file.get(), streaming));
        ASSERT_TRUE(sound);
        sound->SetPan(-1.0f);
        sound->Play();
        // Twice the tone's 1000 samples, so the sound must end at frame 999 by itself and stop
        // playing despite the claimed size.
        Frames out = Render(2000);
        EXPECT_EQ(LastSound(out), 999);
        EXPECT_FALSE(sound->IsPlaying());
    }
    AudioRef<CSoundEffect> effect(OpenSoundEffect(file.get(), SE_SINGLE));
    EXPECT_TRUE(effect);
}

TEST_F(DecoderTest, AFileThatDoesNotTellItsLengthHasLengthZero) {
    std::string ogg = Encode(Tone(4000), 1, 44100, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    if (ogg.empty()) GTEST_SKIP() << "libsndfile cannot write Ogg Vorbis here";
    // A damaged checksum on the last page hides the stream's final position.
    const size_t last_page = ogg.rfind("OggS");
    ASSERT_NE(last_page, std::string::npos);
    // The checksum starts at byte 22 of an Ogg page header; inverting every bit guarantees a
    // mismatch.
    ogg[last_page + 22] = static_cast<char>(~ogg[last_page + 22]);
    AudioRef<IAudioFile> file = MemoryFile(ogg);
    AudioRef<CSound> sound(OpenSound(file.get(), true));
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->GetLength(), 0);
}

TEST_F(DecoderTest, AMidiFilePlaysThroughTheSoundfont) {
    if (!HasMidiSynthesizer()) GTEST_SKIP() << "no General MIDI soundfont installed";
    char pattern[] = "/tmp/talvek-midi-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    WriteFile(folder + "/tune.mid", TinyMidi());
    WriteFile(folder + "/broken.mid", "MThd but nothing else");
    // A RIFF RMID file holds the MIDI file in its data chunk; one whose data
    // is another RMID file (and so on, 20 bytes a level) is no MIDI file.
    auto le32 = [](size_t n) { return std::string{char(n), char(n >> 8), char(n >> 16), char(n >> 24)}; };
    // The RIFF size counts what follows it: "RMID", "data" and the data size take 12 bytes, then
    // the data.
    auto rmid_head = [&](size_t data) { return "RIFF" + le32(12 + data) + "RMIDdata" + le32(data); };
    WriteFile(folder + "/tune.rmi", rmid_head(TinyMidi().size()) + TinyMidi());
    constexpr size_t kLevels = 2000;
    std::string nested;
    // Each level's size covers the 20-byte heads still to come plus the MIDI file, so the sizes
    // are consistent at every depth and only the nesting can be the reason for refusal.
    for (size_t level = 0; level < kLevels; ++level) nested += rmid_head(TinyMidi().size() + 20 * (kLevels - 1 - level));
    WriteFile(folder + "/nested.rmi", nested + TinyMidi());
    EXPECT_TRUE(AudioRef<CMidiStream>(OpenMidi(folder + "/tune.rmi")));
    EXPECT_EQ(OpenMidi(folder + "/nested.rmi"), nullptr);

    AudioRef<CMidiStream> midi(OpenMidi(folder + "/tune.mid"));
    ASSERT_TRUE(midi);
    EXPECT_EQ(OpenMidi(folder + "/broken.mid"), nullptr);
    EXPECT_EQ(OpenMidi(folder + "/missing.mid"), nullptr);
    EXPECT_EQ(LastSound(Render(4410)), -1) << "silent until played";
    midi->Play();
    EXPECT_TRUE(midi->IsPlaying());
    Frames out = Render(AudioDevice::kFrequency / 2);
    EXPECT_GT(Rms(out), 0.001);
    EXPECT_EQ(midi->GetLength(), 96);  // one quarter note at 96 ticks a quarter
    EXPECT_GT(midi->GetPosition(), 0);
    midi->Stop();
    EXPECT_FALSE(midi->IsPlaying());
    EXPECT_EQ(midi->GetPosition(), 0);
    EXPECT_EQ(LastSound(Render(4410)), -1);
    std::filesystem::remove_all(folder);
}

TEST_F(DecoderTest, TheNullMidiDeviceOpensNothing) {
    SetAudioDevice(AudioDevice::OpenNull(false), false);
    EXPECT_FALSE(HasMidiSynthesizer());
    // The file is present and well formed, so the null result below comes from the device and not
    // from a missing file.
    WriteFile("/tmp/talvek-null-midi.mid", TinyMidi());
    EXPECT_EQ(OpenMidi("/tmp/talvek-null-midi.mid"), nullptr);
    unlink("/tmp/talvek-null-midi.mid");
}

TEST(PlaylistTest, ReadsTheFileNamesInOrder) {
    const std::string path = "/tmp/talvek-playlist.m3u";
    // Covers a directive, a blank line, a CRLF ending, a comment and a last line without a
    // newline.
    WriteFile(path, "#EXTM3U\n\nfirst.ogg\r\n# a comment\nsecond.mid\nlast");
    std::vector<std::string> list;
    EXPECT_TRUE(ReadPlaylist(GetHostFileSystem(), path, &list));
    EXPECT_EQ(list, (std::vector<std::string>{"first.ogg", "second.mid", "last"}));
    unlink(path.c_str());

    ::testing::internal::CaptureStdout();
    // The file was removed just above, so opening it fails and the message goes to the captured
    // output.
    EXPECT_FALSE(ReadPlaylist(GetHostFileSystem(), path, &list));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Could not open playlist file: " + path + "\n");
}

}  // namespace
}  // namespace audio_test
