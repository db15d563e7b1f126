// The sound, sound effect and sfxr objects as scripts see them: scripts run
// in-process on a real ScriptHost over a CGameEngine in a temporary game
// folder, the audio module rendering into a manual null device. Report(text)
// hands results back; Render(frames) renders and returns the loudness (the
// root mean square of both channels).

#include <cmath>

#include "engine/script/binding_script.h"
#include "engine/script/script_host.h"
#include "tests/audio/audio_test_support.h"
#include "tests/script/temp_game_folder.h"

namespace audio_test {
namespace {

// One string shared by the whole process, because Report is a free function with no access to the
// fixture. SetUp empties it for each test.
std::string& Reported() {
    static std::string text;
    return text;
}

// Ends every report with a newline, so the expected strings below hold one line per call.
bool Report(ScriptCall& call) {
    std::string text;
    if (!call.String(0, &text)) return false;
    Reported() += text + "\n";
    return call.Done();
}

// Renders straight from the installed device, so playback moves on only when a script calls
// Render. Scripts must pass a count that is not negative, as it sizes the buffer.
bool RenderFrames(ScriptCall& call) {
    int frames = 0;
    if (!call.Int(0, &frames)) return false;
    Frames out(static_cast<size_t>(frames) * 2);
    GetAudioDevice()->Render(out.data(), frames);
    return call.ReturnDouble(Rms(out));
}

const ScriptFunction kTestFunctions[] = {
    {"Report", 1, Report},
    {"Render", 1, RenderFrames},
};
const ScriptModule kTestModule(kTestFunctions);

// A tenth of a second at the 44100 that Wav uses by default, short enough for a script to render
// past its end.
constexpr int kToneFrames = 4410;

class SoundScriptTest : public AudioDeviceTest {
protected:
    void SetUp() override {
        // The base installs the null device first, so it is in place before any script loads a
        // sound.
        AudioDeviceTest::SetUp();
        RegisterScriptModule(&kTestModule);
        Reported().clear();
        const std::string wav = Wav(Tone(kToneFrames));
        folder_.Write("sounds/tone.wav", wav);
        folder_.Write("sounds/garbage.wav", std::string(2000, '?'));
        // Thirty bytes stop before any sample data, so this file begins like a WAV but cannot be
        // played.
        folder_.Write("sounds/cut.wav", wav.substr(0, 30));
        folder_.Write("sounds/tune.mid", TinyMidi());
        // The same bytes as tune.mid under an upper-case extension, which LoadSound is expected to
        // refuse.
        folder_.Write("sounds/tune.MID", TinyMidi());
        folder_.Write("other/.keep", "");
    }

    // "" when the script ran to its end, else the message it stopped with.
    std::string Run(const std::string& script) {
        // Each Run has its own host, so script variables do not carry over from one call to the
        // next, while the game folder and Reported do.
        ScriptHost host(&folder_.engine());
        if (host.Evaluate(script, "test.js")) return "";
        const std::string& error = host.GetError();
        // The error is a heading, a blank line and then the message; only the message is kept,
        // without its last newline. An error with no blank line is returned whole.
        const size_t body = error.find("\n\n");
        std::string message = body == std::string::npos ? error : error.substr(body + 2);
        if (!message.empty() && message.back() == '\n') message.pop_back();
        return message;
    }

    // Being a member, the folder outlives TearDown, so the audio device is shut down before the
    // files are removed.
    TempGameFolder folder_;
};

struct ErrorCase {
    const char* script;
    const char* message;
};

// Messages are compared whole. Methods report under their internal names, such as vqSoundSetVolume
// for setVolume, and refuse a this of another type when borrowed through call. Numbers are not
// converted from strings or booleans, and CreateSfxr reports a bad bitrate or rate in the words of
// the setters.
TEST_F(SoundScriptTest, BadCallsStopWithTheirMessages) {
    const ErrorCase cases[] = {
        {"LoadSound()", "LoadSound called with less than 1 parameters"},
        {"LoadSound('../../x.wav')", "Invalid filename: '../../x.wav'"},
        {"LoadSound('missing.wav')", "Could not load sound 'missing.wav'"},
        {"LoadSound('garbage.wav')", "Could not load sound 'garbage.wav'"},
        {"LoadSound('cut.wav', false)", "Could not load sound 'cut.wav'"},
        {"LoadSound('tune.MID')", "Could not load sound 'tune.MID'"},
        {"LoadSoundEffect('~/../x.wav')", "Invalid filename: '~/../x.wav'"},
        {"LoadSoundEffect('cut.wav', SE_MULTIPLE)", "Could not load sound effect 'cut.wav'"},
        {"CreateSound(5)", "CreateSound - Argument 0, invalid ByteArray...\n\"5\""},
        {"CreateSound(CreateByteArray(0))", "Invalid bytearray."},
        {"CreateSound(CreateByteArrayFromString('no sound'))", "Could not create sound from bytearray"},
        {"CreateSoundEffect()", "CreateSoundEffect called with less than 1 parameters"},
        {"CreateSoundEffect(CreateByteArrayFromString('no sound'))", "Could not create sound effect from bytearray"},
        {"LoadSound('tone.wav').setVolume()", "vqSoundSetVolume called with less than 1 parameters"},
        {"LoadSound('tone.wav').setPitch('x')", "vqSoundSetPitch - Argument 0, invalid double...\n\"x\""},
        {"LoadSound('tone.wav').setRepeat({})", "vqSoundSetRepeat - Argument 0, invalid boolean...\n\"[object Object]\""},
        {"LoadSoundEffect('tone.wav').setPitch(true)", "vqSoundEffectSetPitch - Argument 0, invalid double...\n\"true\""},
        {"var s = LoadSound('tone.wav'); s.play.call(LoadSoundEffect('tone.wav'))", "vqSoundPlay called on invalid object"},
        {"var e = LoadSoundEffect('tone.wav'); e.stop.call(CreateSfxr())", "vqSoundEffectStop called on invalid object"},
        {"CreateSfxr(12)", "setBitrate: Bitrate must be 8 or 16, received '12' instead"},
        {"CreateSfxr(8, 7999)", "setSampleRate: SampleRate must be between 8000 and 192000, received '7999' instead"},
        {"CreateSfxr(16, '44100')", "CreateSfxr - Argument 1, invalid double...\n\"44100\""},
        {"CreateSfxr().setBitrate(12)", "setBitrate: Bitrate must be 8 or 16, received '12' instead"},
        {"CreateSfxr().setSampleRate(200000)",
         "setSampleRate: SampleRate must be between 8000 and 192000, received '200000' instead"},
        {"CreateSfxr().setWaveType(4)", "Invalid Wavetype: '4'"},
        {"CreateSfxr().setAttack()", "vqSfxrSetAttack called with less than 1 parameters"},
        {"CreateSfxr().setDecay('x')", "vqSfxrSetDecay - Argument 0, invalid double...\n\"x\""},
        {"CreateSfxr().setFilter({})", "vqSfxrSetFilter - Argument 0, invalid boolean...\n\"[object Object]\""},
        {"CreateSfxr().saveWav('../../x.wav')", "Invalid path: '../../x.wav'"},
        {"CreateSfxr().getBitrate.call(LoadSound('tone.wav'))", "vqSfxrGetBitrate called on invalid object"},
    };
    // The script is added to the failure text because it is the only thing that tells the cases
    // apart.
    for (const ErrorCase& test : cases) EXPECT_EQ(Run(test.script), test.message) << test.script;
}

TEST_F(SoundScriptTest, SoundsReportTheirSettingsWithinTheirRanges) {
    // Adjacent literals join without line breaks, so each script reaches the host as a single
    // line: statements need their semicolons, and a script comment would swallow the rest.
    EXPECT_EQ(Run("var s = LoadSound('tone.wav', false);"
                  "Report([s.getVolume(), s.getPan(), s.getPitch(), s.getRepeat(), s.isPlaying(), s.isSeekable(),"
                  "        s.getLength(), s.getPosition()].join(' '));"
                  "s.setVolume(300); var high = s.getVolume(); s.setVolume(-5); var low = s.getVolume();"
                  "s.setVolume(128); Report(high + ' ' + low + ' ' + s.getVolume());"
                  "s.setPan(-255); var left = s.getPan(); s.setPan(100); Report(left + ' ' + s.getPan());"
                  "s.setPitch(1.5); s.setRepeat(true); Report(s.getPitch() + ' ' + s.getRepeat());"
                  "var e = LoadSoundEffect('tone.wav');"
                  "Report(e.getVolume() + ' ' + e.getPan() + ' ' + e.getPitch());"
                  "e.setVolume(999); e.setPan(255); e.setPitch(0.5);"
                  "Report(e.getVolume() + ' ' + e.getPan() + ' ' + e.getPitch());"
                  // Pans at the ends of the integer range come back at those ends.
                  "s.setPan(2147483647); e.setPan(-2147483648);"
                  "Report((s.getPan() > 2147483000) + ' ' + (e.getPan() < -2147483000));"),
              "");
    // Volume is held to 0 through 255, so 300 reads back as 255 and -5 as 0. Pan is not cut to 255
    // either way, as the last line shows. The length of 4410 is in sample frames.
    EXPECT_EQ(Reported(),
              "255 0 1 false false true 4410 0\n255 0 128\n-255 100\n1.5 true\n255 0 1\n255 255 0.5\ntrue true\n");
}

TEST_F(SoundScriptTest, SoundsPlayPauseAndStop) {
    // Position counts rendered frames: pausing holds it at 1000, playing on reaches 1500, and
    // stopping rewinds to 0. The last render covers the tone three times over, so only a repeating
    // sound is still playing afterwards.
    EXPECT_EQ(Run("var kFrames = " + std::to_string(kToneFrames) + ";"
                  "var s = LoadSound('tone.wav');"
                  "s.play(); var loud = Render(1000) > 0.05; var at = s.getPosition();"
                  "s.pause(); var paused = Render(500) == 0 && !s.isPlaying() && s.getPosition() == at;"
                  "s.play(); Render(500); var on = s.getPosition();"
                  "s.stop(); var stopped = Render(500) == 0 && s.getPosition() == 0;"
                  "s.play(true); Render(kFrames * 3); var repeating = s.isPlaying();"
                  "Report([loud, at, paused, on, stopped, repeating].join(' '));"),
              "");
    EXPECT_EQ(Reported(), "true 1000 true 1500 true true\n");
}

TEST_F(SoundScriptTest, AClonePlaysTheSameStream) {
    // Both objects steer one stream: the clone sees the original's position and can stop it.
    // Dropping the original and collecting garbage must leave the stream alive for as long as the
    // clone holds it.
    EXPECT_EQ(Run("var s = LoadSound('tone.wav'); var c = s.clone();"
                  "s.play(); Render(1000);"
                  "Report(c.isPlaying() + ' ' + c.getPosition());"
                  "c.stop(); Report(s.isPlaying() + ' ' + Render(500));"
                  "c.play(); s = null; GarbageCollect(); Render(200);"
                  "Report(c.isPlaying() + ' ' + (Render(200) > 0));"),
              "");
    EXPECT_EQ(Reported(), "true 1000\nfalse 0\ntrue true\n");
}

TEST_F(SoundScriptTest, SoundsAndEffectsFromByteArrays) {
    // Two plays of a SE_MULTIPLE effect start together, so their waves add in step and double the
    // loudness; the sound is stopped first to keep it out of that sum. Clearing byte 100, which
    // lies among the samples, must not change the second playback, so the sound cannot be reading
    // from the script's array. Stopping also rewinds, which lets the two renders match exactly.
    EXPECT_EQ(Run("var file = OpenRawFile('../sounds/tone.wav'); var bytes = file.read(file.getSize()); file.close();"
                  "var s = CreateSound(bytes, false); var e = CreateSoundEffect(bytes, SE_MULTIPLE);"
                  "s.play(); var one = Render(1000); s.stop();"
                  "e.play(); e.play(); var two = Render(1000); e.stop();"
                  "bytes[100] = 0; s.play(); var again = Render(1000);"
                  "Report(s.getLength() + ' ' + (Math.abs(two / one - 2) < 1e-3) + ' ' + (again == one));"),
              "");
    EXPECT_EQ(Reported(), "4410 true true\n");
}

TEST_F(SoundScriptTest, MidiSoundsPlayThroughTheSynthesizer) {
    // Without a soundfont there is nothing to render the notes with, so the test is skipped, not
    // failed.
    if (!HasMidiSynthesizer()) GTEST_SKIP() << "no General MIDI soundfont installed";
    EXPECT_EQ(Run("var m = LoadSound('tune.mid');"
                  "Report(m.isSeekable() + ' ' + m.getVolume() + ' ' + m.getPan() + ' ' + m.getPitch());"
                  "m.play(); Report(m.isPlaying() + ' ' + (Render(22050) > 0.001) + ' ' + m.getLength());"
                  "m.stop(); Report(m.isPlaying() + ' ' + m.getPosition());"),
              "");
    // The length of 96 is not a count of sample frames, unlike the 4410 of the WAV tone.
    EXPECT_EQ(Reported(), "true 255 0 1\ntrue true 96\nfalse 0\n");
}

TEST_F(SoundScriptTest, SynthesizerObjects) {
    folder_.Write("sounds/.keep", "");
    // The master volume is missing from toJSON, so the clone's is checked separately. The reset
    // restores the attack but keeps the bitrate, sample rate and master volume, so blip.wav holds
    // the default sound at 8 bits and 22050. A missing folder makes saveWav return false instead
    // of stopping the script.
    EXPECT_EQ(Run("var s = CreateSfxr(); Report(s.toJSON()); Report(s.getSampleSize());"
                  "s.setMinFrequency(0.25); s.setBaseFrequency(0.2); Report(s.getMinFrequency().toFixed(6));"
                  "s.setAttack(7); s.setFrequencySlide(-3); s.setBitrate(8); s.setSampleRate(22050);"
                  "s.setWaveType(SINEWAVE); s.setFilter(true); s.setMasterVolume(0.25);"
                  "Report([s.getAttack(), s.getFrequencySlide(), s.getBitrate(), s.getSampleRate(),"
                  "        s.getWaveType(), s.getFilter()].join(' '));"
                  "var c = s.clone(); Report(c.toJSON() == s.toJSON() && c.getMasterVolume() == 0.25);"
                  "Report(s.reset() + ' ' + s.getAttack() + ' ' + s.getBitrate() + ' ' + s.getMasterVolume());"
                  "Report(s.saveWav('blip.wav') + ' ' + s.saveWav('missing/blip.wav'));"
                  "var e = s.getSoundEffect(SE_MULTIPLE); e.setPan(-255); e.play(); Report(Render(2000) > 0);"
                  "Report(CreateSfxr(8, 22050.9, 5, 9, 0.5).toJSON());"),
              "");
    // The last line shows the constructor adjusting values: the rate 22050.9 is cut to 22050, the
    // volume 5 becomes 1 and wave type 9 becomes 3, whereas setWaveType(4) stops the script.
    EXPECT_EQ(Reported(),
              "CreateSfxr(16,44100,0.5,0,0.3,0,0,0,0,0,0,0,0,0,0.3,0.4,0,0,1,0,0,0,0,0,0,0,0,0)\n"
              "25003\n"
              "0.200000\n"
              "1 -1 8 22050 2 true\n"
              "true\n"
              "true 0 8 0.25\n"
              "true false\n"
              "true\n"
              "CreateSfxr(8,22050,1,3,0.5,0,0,0,0,0,0,0,0,0,0.3,0.4,0,0,1,0,0,0,0,0,0,0,0,0)\n");
    const std::string wav = folder_.Read("sounds/blip.wav");
    // Stops the test here if the file is too short to hold a header.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // 8 bits at 22050: one byte for each pair of the 25003 steps.
    EXPECT_EQ(wav.size(), 44u + 12501u);
}

// saveWav writes only inside the game: through a link that leads out of
// the sounds folder nothing is written, and a backslash separates folders as
// it does for every other name a script gives.
TEST_F(SoundScriptTest, SavedWavesStayInsideTheGame) {
    // A sibling of the game folder and not part of it, so the test has to remove it itself at the
    // end.
    const std::string outside = folder_.path() + "-outside";
    std::filesystem::create_directories(outside);
    folder_.Write("sounds/deep/.keep", "");
    std::filesystem::create_symlink(outside, folder_.path() + "/sounds/out");
    // Four backslashes here are two in the script and one in the name it passes. DEEP has to find
    // the existing deep folder, as the reads below show.
    EXPECT_EQ(Run("var s = CreateSfxr();"
                  "Report(s.saveWav('out/escape.wav') + ' ' + s.saveWav('deep\\\\a.wav') + ' ' + s.saveWav('DEEP/b.wav'));"),
              "");
    EXPECT_EQ(Reported(), "false true true\n");
    // A false result alone would not rule out a file created through the link, so the target
    // folder is checked as well.
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(folder_.Read("sounds/deep/a.wav").substr(0, 4), "RIFF");
    EXPECT_EQ(folder_.Read("sounds/deep/b.wav").substr(0, 4), "RIFF");
    std::filesystem::remove_all(outside);
}

}  // namespace
}  // namespace audio_test

