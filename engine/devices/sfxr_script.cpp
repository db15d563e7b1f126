// The synthesizer object ("sfxr") of the script interface and CreateSfxr.
#include "engine/devices/sfxr_script.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/devices/audio.h"
#include "engine/devices/sfxr.h"
#include "engine/devices/sound_script.h"
#include "engine/script/binding_script.h"
#include "engine/services/engine_interface.h"
#include "engine/storage/resource_path.h"

namespace {

// The record behind one script object is the sole owner of its synthesizer, and the unique_ptr
// deletes the synthesizer together with the record. Two records must therefore never be given the
// same pointer.
struct SfxrRecord : ScriptRecord {
    explicit SfxrRecord(tSfxr* owned) : ScriptRecord(kKindSfxr), sfxr(owned) {}
    std::unique_ptr<tSfxr> sfxr;
};

// Declared ahead to break a circle: the class needs the method table, the table names Clone, Clone
// calls ReturnSfxr, and ReturnSfxr needs the class.
const ScriptClass& SfxrClass();

// Takes ownership of sfxr: the pointer goes straight into a new record, so the caller must not
// delete it afterwards, whether the result is true or false.
bool ReturnSfxr(ScriptCall& call, tSfxr* sfxr) {
    JSObject* object = SfxrClass().New(call.cx, new SfxrRecord(sfxr));
    return object != nullptr && call.ReturnObject(object);
}

// The setters' refusals, shared with CreateSfxr.
bool FailBitrate(ScriptCall& call, int bits) {
    // The result of Fail is passed on, so a binding can report and leave in one return statement.
    // The text names setBitrate even when CreateSfxr refuses the value.
    return call.Fail("setBitrate: Bitrate must be 8 or 16, received '%i' instead", bits);
}
bool FailSampleRate(ScriptCall& call, int rate) {
    return call.Fail("setSampleRate: SampleRate must be between %d and %d, received '%i' instead", kSfxrMinSampleRate,
                     kSfxrMaxSampleRate, rate);
}
bool FailWaveType(ScriptCall& call, int type) { return call.Fail("Invalid Wavetype: '%d'", type); }

// A script number as a sample rate: truncated, and out of the integer range
// as the nearest end (which the range check then refuses).
int RateFromNumber(double rate) {
    // NaN compares false with both limits below and would reach the cast, which is undefined for
    // it.
    if (std::isnan(rate)) return 0;
    // A double holds each 32-bit integer exactly, so the limits are compared without rounding. For
    // example, 44100.9 passes both and is cut to 44100, while 1e12 ends here as 2147483647.
    if (rate >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the plain negative
    // literal would have a wider type.
    if (rate <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int>(rate);
}

// --- Parameter accessors ------------------------------------------------------------------

template <SfxrParam P>
bool GetFloat(ScriptCall& call) {
    // P is fixed at compile time, so each row of the method table gets a plain function of its own
    // and no parameter index has to be passed at run time.
    return call.ReturnDouble(call.Self<SfxrRecord>().sfxr->Get(P));
}

// Unlike the setters for bitrate, rate and wave type, this one has no refusal: once the argument
// converts to a number, the call succeeds and any limiting is left to Set.
template <SfxrParam P>
bool SetFloat(ScriptCall& call) {
    double value = 0;
    if (!call.Double(0, &value)) return false;
    call.Self<SfxrRecord>().sfxr->Set(P, value);
    return call.Done();
}

bool GetBitrate(ScriptCall& call) { return call.ReturnInt(call.Self<SfxrRecord>().sfxr->GetBitsPerSample()); }

bool SetBitrate(ScriptCall& call) {
    int bits = 0;
    if (!call.Int(0, &bits)) return false;
    // The synthesizer decides which values it takes and answers with false for the others; the
    // refused number is then quoted in the script error.
    if (!call.Self<SfxrRecord>().sfxr->SetBitsPerSample(bits)) return FailBitrate(call, bits);
    return call.Done();
}

bool GetSampleRate(ScriptCall& call) { return call.ReturnInt(call.Self<SfxrRecord>().sfxr->GetSampleRate()); }

// Takes an integer argument, whereas CreateSfxr reads the rate as a double and cuts it with
// RateFromNumber. Both end in the same refusal message.
bool SetSampleRate(ScriptCall& call) {
    int rate = 0;
    if (!call.Int(0, &rate)) return false;
    if (!call.Self<SfxrRecord>().sfxr->SetSampleRate(rate)) return FailSampleRate(call, rate);
    return call.Done();
}

bool GetWaveType(ScriptCall& call) { return call.ReturnInt(call.Self<SfxrRecord>().sfxr->GetWaveType()); }

// An unknown wave type is an error here, while CreateSfxr moves it to the nearest known one.
bool SetWaveType(ScriptCall& call) {
    int type = 0;
    if (!call.Int(0, &type)) return false;
    if (!call.Self<SfxrRecord>().sfxr->SetWaveType(type)) return FailWaveType(call, type);
    return call.Done();
}

bool GetFilter(ScriptCall& call) { return call.ReturnBool(call.Self<SfxrRecord>().sfxr->GetFilter()); }

bool SetFilter(ScriptCall& call) {
    bool on = false;
    if (!call.Bool(0, &on)) return false;
    call.Self<SfxrRecord>().sfxr->SetFilter(on);
    return call.Done();
}

// --- Other methods ----------------------------------------------------------------------------

bool SaveWav(ScriptCall& call) {
    std::string name;
    if (!call.String(0, &name)) return false;
    // The name is checked as the script gave it, before the folder is put in front. Only this
    // check and a failed conversion end the call with an error; a path that does not resolve or a
    // file that cannot be written gives the script false.
    if (!IsValidPath(name, false)) return call.Fail("Invalid path: '%s'", name.c_str());
    // Read as every game path is (backslashes separate folders, folders in
    // any letter case) and kept inside the game: a link in the sounds
    // folder must not lead the file out of it.
    std::string path;
    if (!ResolveGamePath("sounds/" + name, &path)) return call.ReturnBool(false);
    return call.ReturnBool(call.Self<SfxrRecord>().sfxr->ExportWav(path));
}

bool Reset(ScriptCall& call) {
    call.Self<SfxrRecord>().sfxr->ResetParams();
    return call.ReturnBool(true);
}

// The sound is rendered during this call, so the effect holds the parameters of this moment and
// later setter calls on the synthesizer do not reach it. Any type other than SE_MULTIPLE counts as
// SE_SINGLE.
bool GetSoundEffect(ScriptCall& call) {
    int type = SE_SINGLE;
    if (!call.Int(0, &type)) return false;
    AudioRef<CSoundEffect> effect(call.Self<SfxrRecord>().sfxr->MakeSoundEffect(type == SE_MULTIPLE ? SE_MULTIPLE
                                                                                                     : SE_SINGLE));
    if (!effect) return call.Fail("Sfxr could not export sound effect. ");
    // The new object takes its own share of the effect. The local reference is dropped on return,
    // and the object's share then keeps the effect alive.
    JSObject* object = NewSoundEffectObject(call.cx, effect.get());
    return object != nullptr && call.ReturnObject(object);
}

bool GetSampleSize(ScriptCall& call) { return call.ReturnInt(call.Self<SfxrRecord>().sfxr->GetSampleSize()); }

// Copies the synthesizer itself, since each record deletes the one it holds. This differs from the
// clone of a sound object, which shares its stream.
bool Clone(ScriptCall& call) {
    tSfxr* copy = new tSfxr(*call.Self<SfxrRecord>().sfxr);
    return ReturnSfxr(call, copy);
}

bool ToJson(ScriptCall& call) {
    const tSfxr& s = *call.Self<SfxrRecord>().sfxr;
    char text[1024];
    std::snprintf(text, sizeof text,
                  "CreateSfxr(%d,%d,%g,%d,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g,%d,%g,%g,%g,%g,%g,%g,%g,%g,%g,%g)",
                  s.GetBitsPerSample(), s.GetSampleRate(), s.Get(kSfxrSoundVolume), s.GetWaveType(),
                  s.Get(kSfxrBaseFrequency), s.Get(kSfxrMinFrequency), s.Get(kSfxrFrequencySlide),
                  s.Get(kSfxrFrequencySlideDelta), s.Get(kSfxrSquareDuty), s.Get(kSfxrSquareDutySweep),
                  s.Get(kSfxrVibratoDepth), s.Get(kSfxrVibratoSpeed), s.Get(kSfxrVibratoDelay), s.Get(kSfxrAttack),
                  s.Get(kSfxrSustain), s.Get(kSfxrDecay), s.Get(kSfxrRelease), s.GetFilter() ? 1 : 0,
                  s.Get(kSfxrLowPassFilterCutoff), s.Get(kSfxrLowPassFilterCutoffSweep), s.Get(kSfxrFilterResonance),
                  s.Get(kSfxrHighPassFilterCutoff), s.Get(kSfxrHighPassFilterCutoffSweep), s.Get(kSfxrPhaserOffset),
                  s.Get(kSfxrPhaserOffsetSweep), s.Get(kSfxrRepeatSpeed), s.Get(kSfxrArpeggio),
                  s.Get(kSfxrArpeggioSpeed));
    return call.ReturnString(text);
}

// A parameter's getter and setter rows: its range, default and meaning.
#define SFXR_FLOAT(Name, Param, Range, Default, Meaning)                                                  \
    {"get" #Name, "vqSfxrGet" #Name, 0, GetFloat<Param>,                                                  \
     "(): number - The " #Name " parameter, from " Range " (" Default " by default). " Meaning},          \
    {"set" #Name, "vqSfxrSet" #Name, 1, SetFloat<Param>,                                                  \
     "(value: number): void - Sets " #Name ", " Range "; a value outside the range is clamped to its "   \
     "nearer end. " Meaning " Fails with \"Invalid double.\" for a value that is not a number."}

const ScriptMethod kMethods[] = {
    {"saveWav", "vqSfxrSaveWav", 1, SaveWav,
     "(filename: string): boolean - Writes the sound as a WAV file into the game's sounds folder; false when "
     "the file cannot be written or the name leads out of the game. Fails with \"Invalid path: '...'\" for a "
     "name with \"..\" or an absolute path."},
    {"reset", "vqSfxrReset", 0, Reset,
     "(): boolean - Back to the default parameters (master volume, bits and rate kept); true."},
    {"getSoundEffect", "vqSfxrGetSoundEffect", 1, GetSoundEffect,
     "(type: number): SoundEffect - The sound as a sound effect: SE_SINGLE, or SE_MULTIPLE to let it play "
     "over itself (any other number gives SE_SINGLE). Fails with \"Sfxr could not export sound effect. \" "
     "when audio cannot take it."},
    {"getSampleSize", "vqSfxrGetSampleSize", 0, GetSampleSize,
     "(): number - How many samples the sound lasts at its sample rate."},
    {"clone", "vqSfxrClone", 0, Clone, "(): Sfxr - A copy with the same parameters."},
    {"toJSON", "vqSfxrToJSON", 0, ToJson,
     "(): string - The CreateSfxr call with all 28 arguments that makes this sound."},
    {"getBitrate", "vqSfxrGetBitrate", 0, GetBitrate, "(): number - Bits per sample, 8 or 16."},
    {"setBitrate", "vqSfxrSetBitrate", 1, SetBitrate,
     "(bits: number): void - Bits per sample, 8 or 16. Fails with \"setBitrate: Bitrate must be 8 or 16, "
     "received '...' instead\" for any other number."},
    {"getSampleRate", "vqSfxrGetSampleRate", 0, GetSampleRate, "(): number - Samples a second."},
    {"setSampleRate", "vqSfxrSetSampleRate", 1, SetSampleRate,
     "(rate: number): void - Samples a second, from 8000 to 192000: 44100 keeps every sample, others half of "
     "them. Fails with \"setSampleRate: SampleRate must be between 8000 and 192000, received '...' instead\" "
     "for a rate outside."},
    {"getWaveType", "vqSfxrGetWaveType", 0, GetWaveType,
     "(): number - SQUAREWAVE (0), SAWTOOTH, SINEWAVE or NOISE (3)."},
    {"setWaveType", "vqSfxrSetWaveType", 1, SetWaveType,
     "(wave: number): void - SQUAREWAVE (0), SAWTOOTH, SINEWAVE or NOISE (3). Fails with \"Invalid Wavetype: "
     "'...'\" for any other number."},
    {"getFilter", "vqSfxrGetFilter", 0, GetFilter,
     "(): boolean - The filter flag (kept with the sound and in toJSON)."},
    {"setFilter", "vqSfxrSetFilter", 1, SetFilter,
     "(filter: Flag): void - The filter flag (kept with the sound and in toJSON)."},
    SFXR_FLOAT(MasterVolume, kSfxrMasterVolume, "0 to 1", "0.05",
               "The overall volume, applied after the sound volume."),
    SFXR_FLOAT(SoundVolume, kSfxrSoundVolume, "0 to 1", "0.5",
               "The volume of the sound."),
    SFXR_FLOAT(BaseFrequency, kSfxrBaseFrequency, "0 to 1", "0.3",
               "The starting pitch; lowering it below the minimum frequency lowers that too."),
    SFXR_FLOAT(MinFrequency, kSfxrMinFrequency, "0 to 1", "0",
               "The pitch at which a falling slide ends the sound (0: none); never above the base frequency."),
    SFXR_FLOAT(FrequencySlide, kSfxrFrequencySlide, "-1 to 1", "0",
               "How fast the pitch slides up (above 0) or down."),
    SFXR_FLOAT(FrequencySlideDelta, kSfxrFrequencySlideDelta, "-1 to 1", "0",
               "How the slide itself speeds up or slows down."),
    SFXR_FLOAT(SquareDuty, kSfxrSquareDuty, "0 to 1", "0",
               "The share of each square wave spent high (0: half)."),
    SFXR_FLOAT(SquareDutySweep, kSfxrSquareDutySweep, "-1 to 1", "0",
               "How the square duty changes over time."),
    SFXR_FLOAT(VibratoDepth, kSfxrVibratoDepth, "0 to 1", "0",
               "How far the vibrato moves the pitch."),
    SFXR_FLOAT(VibratoSpeed, kSfxrVibratoSpeed, "0 to 1", "0",
               "How fast the vibrato swings."),
    SFXR_FLOAT(VibratoDelay, kSfxrVibratoDelay, "0 to 1", "0",
               "Kept with the sound; the synthesizer does not use it."),
    SFXR_FLOAT(Attack, kSfxrAttack, "0 to 1", "0",
               "How long the sound takes to rise to full volume."),
    SFXR_FLOAT(Sustain, kSfxrSustain, "0 to 1", "0.3",
               "How long it stays at full volume."),
    SFXR_FLOAT(Decay, kSfxrDecay, "0 to 1", "0.4",
               "How long it takes to fade out."),
    SFXR_FLOAT(Release, kSfxrRelease, "0 to 1", "0",
               "How much louder the sustain begins (a punch that falls to full volume)."),
    SFXR_FLOAT(LowPassFilterCutoff, kSfxrLowPassFilterCutoff, "0 to 1", "1",
               "The low-pass cutoff (1: the filter is open)."),
    SFXR_FLOAT(LowPassFilterCutoffSweep, kSfxrLowPassFilterCutoffSweep, "-1 to 1", "0",
               "How the low-pass cutoff moves over time."),
    SFXR_FLOAT(FilterResonance, kSfxrFilterResonance, "0 to 1", "0",
               "The low-pass filter's resonance."),
    SFXR_FLOAT(HighPassFilterCutoff, kSfxrHighPassFilterCutoff, "0 to 1", "0",
               "The high-pass cutoff (0: the filter is open)."),
    SFXR_FLOAT(HighPassFilterCutoffSweep, kSfxrHighPassFilterCutoffSweep, "-1 to 1", "0",
               "How the high-pass cutoff moves over time."),
    SFXR_FLOAT(PhaserOffset, kSfxrPhaserOffset, "-1 to 1", "0",
               "The phaser's delay (0: no phaser)."),
    SFXR_FLOAT(PhaserOffsetSweep, kSfxrPhaserOffsetSweep, "-1 to 1", "0",
               "How the phaser's delay moves over time."),
    SFXR_FLOAT(RepeatSpeed, kSfxrRepeatSpeed, "0 to 1", "0",
               "How often the pitch settings start over (0: never)."),
    SFXR_FLOAT(Arpeggio, kSfxrArpeggio, "0 to 1", "0",
               "How soon the pitch jump comes (1: never)."),
    SFXR_FLOAT(ArpeggioSpeed, kSfxrArpeggioSpeed, "-1 to 1", "0",
               "The size of the pitch jump: above 0 up, below 0 down."),
};

#undef SFXR_FLOAT

// A constant made before main, so that the script reference (which lists
// the classes made so far) sees it.
const ScriptClass kSfxrClass("sfxr", kKindSfxr, kMethods);

const ScriptClass& SfxrClass() { return kSfxrClass; }

// --- CreateSfxr --------------------------------------------------------------------------------

// The float parameters CreateSfxr takes after bits, rate, sound volume and
// wave type, in its order (the filter flag comes between decay's release and
// the low-pass cutoff).
constexpr SfxrParam kFirstFloats[] = {
    kSfxrBaseFrequency, kSfxrMinFrequency, kSfxrFrequencySlide, kSfxrFrequencySlideDelta, kSfxrSquareDuty,
    kSfxrSquareDutySweep, kSfxrVibratoDepth, kSfxrVibratoSpeed, kSfxrVibratoDelay, kSfxrAttack,
    kSfxrSustain, kSfxrDecay, kSfxrRelease,
};
// The floats after the filter flag. The position in the array is the position in the call, so a
// reordering here must be repeated in ToJson.
constexpr SfxrParam kLastFloats[] = {
    kSfxrLowPassFilterCutoff, kSfxrLowPassFilterCutoffSweep, kSfxrFilterResonance, kSfxrHighPassFilterCutoff,
    kSfxrHighPassFilterCutoffSweep, kSfxrPhaserOffset, kSfxrPhaserOffsetSweep, kSfxrRepeatSpeed,
    kSfxrArpeggio, kSfxrArpeggioSpeed,
};
// The positions follow from the array sizes: the first floats are arguments 4 to 16, the filter
// flag is 17, and the last floats are 18 to 27.
constexpr unsigned kFirstFloatArg = 4;
constexpr unsigned kFilterArg = kFirstFloatArg + sizeof kFirstFloats / sizeof kFirstFloats[0];
constexpr unsigned kLastFloatArg = kFilterArg + 1;

bool CreateSfxr(ScriptCall& call) {
    // Every argument is converted before anything is made.
    const unsigned count = call.Count();
    // These values stand in for missing arguments. Bits, rate, wave type and filter are applied
    // below even when the script leaves them out.
    int bits = 16, wave_type = kSfxrSquareWave;
    double rate = 44100, sound_volume = 0.5;
    bool filter = false;
    // Both arrays start without values. An entry is read further down only under the same count
    // test that filled it here, so the two tests must stay alike.
    double first[sizeof kFirstFloats / sizeof kFirstFloats[0]];
    double last[sizeof kLastFloats / sizeof kLastFloats[0]];
    if (count > 0 && !call.Int(0, &bits)) return false;
    if (count > 1 && !call.Double(1, &rate)) return false;
    if (count > 2 && !call.Double(2, &sound_volume)) return false;
    if (count > 3 && !call.Int(3, &wave_type)) return false;
    // With 6 arguments, i = 0 and 1 convert arguments 4 and 5; from i = 2 on the test 6 > 4 + i
    // fails and the rest is skipped.
    for (unsigned i = 0; i < sizeof first / sizeof first[0]; ++i)
        if (count > kFirstFloatArg + i && !call.Double(kFirstFloatArg + i, &first[i])) return false;
    if (count > kFilterArg && !call.Bool(kFilterArg, &filter)) return false;
    for (unsigned i = 0; i < sizeof last / sizeof last[0]; ++i)
        if (count > kLastFloatArg + i && !call.Double(kLastFloatArg + i, &last[i])) return false;

    // Bits and rate the synthesizer cannot write are refused as their setters
    // refuse them.
    if (bits != 8 && bits != 16) return FailBitrate(call, bits);
    const int whole_rate = RateFromNumber(rate);
    if (whole_rate < kSfxrMinSampleRate || whole_rate > kSfxrMaxSampleRate) return FailSampleRate(call, whole_rate);

    // The unique_ptr deletes the synthesizer if the function is left before release() hands it
    // over.
    std::unique_ptr<tSfxr> sfxr(call.host.engine->CreateSynthesizer());
    if (sfxr == nullptr) return call.Fail("Could not create sound effect from sfxr");
    // The results of these two setters are not looked at, because both values have passed the
    // checks above.
    sfxr->SetBitsPerSample(bits);
    sfxr->SetSampleRate(whole_rate);
    // Without a third argument the synthesizer keeps the volume it was created with; the local
    // default is not applied. The floats below follow the same rule.
    if (count > 2) sfxr->Set(kSfxrSoundVolume, sound_volume);
    // Brings the wave type into the range from kSfxrSquareWave to kSfxrNoise, so a value outside
    // it is no error here.
    sfxr->SetWaveType(wave_type < kSfxrSquareWave ? kSfxrSquareWave : wave_type > kSfxrNoise ? kSfxrNoise : wave_type);
    for (unsigned i = 0; i < sizeof first / sizeof first[0]; ++i)
        if (count > kFirstFloatArg + i) sfxr->Set(kFirstFloats[i], first[i]);
    sfxr->SetFilter(filter);
    for (unsigned i = 0; i < sizeof last / sizeof last[0]; ++i)
        if (count > kLastFloatArg + i) sfxr->Set(kLastFloats[i], last[i]);
    return ReturnSfxr(call, sfxr.release());
}

const ScriptFunction kFunctions[] = {
    {"CreateSfxr", 0, CreateSfxr, kMinimumArity,
     "(bits?: number, rate?: number, soundVolume?: number, waveType?: number, baseFrequency?: number, "
     "minFrequency?: number, frequencySlide?: number, frequencySlideDelta?: number, squareDuty?: number, "
     "squareDutySweep?: number, vibratoDepth?: number, vibratoSpeed?: number, vibratoDelay?: number, "
     "attack?: number, sustain?: number, decay?: number, release?: number, filter?: Flag, "
     "lowPassFilterCutoff?: number, lowPassFilterCutoffSweep?: number, filterResonance?: number, "
     "highPassFilterCutoff?: number, highPassFilterCutoffSweep?: number, phaserOffset?: number, "
     "phaserOffsetSweep?: number, repeatSpeed?: number, arpeggio?: number, arpeggioSpeed?: number): Sfxr - A "
     "synthesizer of retro sound effects. Its 28 arguments, in this order, may be left out from any point "
     "on: bits (8 or 16, default 16), rate (8000 to 192000, default 44100), soundVolume (0 to 1), waveType "
     "(SQUAREWAVE to NOISE; others become the nearer end; default SQUAREWAVE), then baseFrequency (0 to 1), "
     "minFrequency (0 to 1), frequencySlide (-1 to 1), frequencySlideDelta (-1 to 1), squareDuty (0 to 1), "
     "squareDutySweep (-1 to 1), vibratoDepth (0 to 1), vibratoSpeed (0 to 1), vibratoDelay (0 to 1), attack "
     "(0 to 1), sustain (0 to 1), decay (0 to 1), release (0 to 1), filter (true or false), "
     "lowPassFilterCutoff (0 to 1), lowPassFilterCutoffSweep (-1 to 1), filterResonance (0 to 1), "
     "highPassFilterCutoff (0 to 1), highPassFilterCutoffSweep (-1 to 1), phaserOffset (-1 to 1), "
     "phaserOffsetSweep (-1 to 1), repeatSpeed (0 to 1), arpeggio (0 to 1), arpeggioSpeed (-1 to 1). "
     "soundVolume and the numbers after waveType are clamped to their ranges as their setters "
     "(setSoundVolume ...) clamp them, and left out they keep their defaults. Fails with \"setBitrate: "
     "Bitrate must be 8 or 16, received '...' instead\" for other bits, \"setSampleRate: SampleRate must be "
     "between 8000 and 192000, received '...' instead\" for a rate outside, \"Invalid double.\" for rate, "
     "soundVolume or a later number that is not a number, or \"Could not create sound effect from sfxr\" "
     "when audio cannot make it."},
};

const ScriptModule kSfxrModule(kFunctions);

}  // namespace

// The module is registered by address, which stays valid because kSfxrModule lives as long as the
// program.
void RegisterSfxrScript() { RegisterScriptModule(&kSfxrModule); }
