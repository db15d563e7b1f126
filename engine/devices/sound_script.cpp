/*
 * Lets scripts play sounds, MIDI music and sound effects by wrapping reference-counted audio
 * streams in script objects. The loading functions convert and check their arguments, have the
 * engine open a file or a block of bytes, and put the resulting stream into a record that becomes
 * the private part of a new object. The method functions fetch that record back from the call,
 * test which stream it holds and pass the request on, scaling volume and pan between script
 * integers and device floats. Nothing can be reached from scripts until RegisterSoundScript has
 * run; it also installs the hook through which other code wraps streams it already holds.
 */
#include "engine/devices/sound_script.h"

#include <cmath>
#include <cstring>

#include "engine/devices/audio.h"
#include "engine/script/binding_script.h"
#include "engine/script/byte_array_script.h"
#include "engine/services/engine_interface.h"
#include "engine/services/resource_hooks.h"
#include "engine/storage/resource_path.h"

namespace {

// A sound object holds an output stream, a MIDI stream, or (never both at
// once) neither; and the memory file its stream reads, when it was made from
// bytes. Clones share all three.
struct SoundRecord : ScriptRecord {
    // The references arrive by value and are moved into place, so the caller decides: LoadSound
    // moves its own in and keeps nothing, while SoundClone passes copies and shares them.
    SoundRecord(AudioRef<CSound> output, AudioRef<CMidiStream> music, AudioRef<IAudioFile> file)
        : ScriptRecord(kKindSound), sound(std::move(output)), midi(std::move(music)), memory(std::move(file)) {}
    AudioRef<CSound> sound;
    // Set for names that IsMidiName accepts, or by a caller of NewSoundObject. Methods test sound
    // and midi separately, so a record with neither does nothing and answers with defaults.
    AudioRef<CMidiStream> midi;
    // Empty for sounds loaded by name and for streams wrapped by NewSoundObject; CreateSound is
    // what fills it.
    AudioRef<IAudioFile> memory;
};

// The same arrangement for effects, without a MIDI side. The memory file is held here because the
// effect was opened from a bare pointer to it.
struct SoundEffectRecord : ScriptRecord {
    SoundEffectRecord(AudioRef<CSoundEffect> held, AudioRef<IAudioFile> file)
        : ScriptRecord(kKindSoundEffect), effect(std::move(held)), memory(std::move(file)) {}
    AudioRef<CSoundEffect> effect;
    AudioRef<IAudioFile> memory;
};

// Declared ahead to break a circle: the class constants need the method tables, the tables need
// the method functions, and SoundClone needs the class to make its new object.
const ScriptClass& SoundClass();
const ScriptClass& SoundEffectClass();

// Volume and pan travel as 0 .. 255 and -255 .. 255 in scripts.
float VolumeFromScript(int volume) { return static_cast<float>(volume < 0 ? 0 : volume > 255 ? 255 : volume) / 255; }
// Truncated as the script expects; a pan of setPan(2147483647) / 255 scales
// back past the integer range in float arithmetic, and ends at its edge.
int ToScript(float value) {
    // The product is formed in double, where a float times 255 is exact. For setPan(2147483647)
    // the float quotient is 8421505, and 8421505 * 255 = 2147483775, which lies above the largest
    // int and is caught by the range test below.
    const double scaled = static_cast<double>(value) * 255;
    // NaN fails both comparisons below and would reach the cast, where converting it to int is
    // undefined.
    if (std::isnan(scaled)) return 0;
    if (scaled >= 2147483647.0) return 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest int cannot be
    // written as a plain negated int literal.
    if (scaled <= -2147483648.0) return -2147483647 - 1;
    // Truncation still gives back each volume from 0 to 255: in float, v / 255 is exact for 0 and
    // 255 and rounds slightly up for the values between. For example, 128 / 255 is stored as about
    // 0.50196081, which scales to about 128.0000076 and truncates to 128. Changing the division or
    // the precision could make values come back one too low.
    return static_cast<int>(scaled);
}

// Final step of the functions that give a sound to the script. When no object could be made it
// returns false, so the call fails instead of returning an empty result.
bool ReturnSound(ScriptCall& call, SoundRecord* record) {
    JSObject* object = SoundClass().New(call.cx, record);
    return object != nullptr && call.ReturnObject(object);
}

bool ReturnSoundEffect(ScriptCall& call, SoundEffectRecord* record) {
    JSObject* object = SoundEffectClass().New(call.cx, record);
    return object != nullptr && call.ReturnObject(object);
}

// --- Sound methods --------------------------------------------------------------------
// Arguments are converted first: converting one may run script code.

bool SoundPlay(ScriptCall& call) {
    bool repeat = false;
    // Whether an argument was passed matters as well as its value: play() keeps the repeat setting
    // made earlier, while play(false) turns repeating off.
    const bool given = call.Count() > 0;
    if (given && !call.Bool(0, &repeat)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    if (self.sound) {
        // Set before Play, so the stream starts with the requested setting.
        if (given) self.sound->SetRepeat(repeat);
        self.sound->Play();
    }
    if (self.midi) {
        if (given) self.midi->SetRepeat(repeat);
        self.midi->Play();
    }
    return call.Done();
}

bool SoundPause(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    if (self.sound) self.sound->Pause();
    if (self.midi) self.midi->Pause();
    return call.Done();
}

bool SoundStop(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    if (self.sound) self.sound->Stop();
    if (self.midi) self.midi->Stop();
    return call.Done();
}

bool SoundReset(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    // Acts on the output stream alone; for MIDI music the call succeeds without doing anything.
    if (self.sound) self.sound->Reset();
    return call.Done();
}

bool SoundSetRepeat(ScriptCall& call) {
    bool repeat = false;
    if (!call.Bool(0, &repeat)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    if (self.sound) self.sound->SetRepeat(repeat);
    if (self.midi) self.midi->SetRepeat(repeat);
    return call.Done();
}

bool SoundGetRepeat(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    // The conditional binds more loosely than &&, so this reads as the output stream's answer if
    // there is one, otherwise the MIDI stream's, and false when there is neither.
    return call.ReturnBool(self.sound ? self.sound->GetRepeat() : self.midi && self.midi->GetRepeat());
}

// Volume, pan and pitch belong to the output stream. On MIDI music the setters still convert their
// argument, and fail if that fails, but change nothing; the getters then answer with the defaults
// 255, 0 and 1.
bool SoundSetVolume(ScriptCall& call) {
    int volume = 0;
    if (!call.Int(0, &volume)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    // Clamping happens before scaling: 300 becomes 255 and then 1.0, and -5 becomes 0.0.
    if (self.sound) self.sound->SetVolume(VolumeFromScript(volume));
    return call.Done();
}

bool SoundGetVolume(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    return call.ReturnInt(self.sound ? ToScript(self.sound->GetVolume()) : 255);
}

bool SoundSetPan(ScriptCall& call) {
    int pan = 0;
    if (!call.Int(0, &pan)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    // Unlike volume, pan is not clamped here: 510 is passed on as 2.0, which ToScript would scale
    // back to 510. The cast must come before the division, since an integer division would turn
    // every pan from -254 to 254 into 0.
    if (self.sound) self.sound->SetPan(static_cast<float>(pan) / 255);
    return call.Done();
}

bool SoundGetPan(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    return call.ReturnInt(self.sound ? ToScript(self.sound->GetPan()) : 0);
}

bool SoundSetPitch(ScriptCall& call) {
    double pitch = 1;
    if (!call.Double(0, &pitch)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    // No range check is made at this level; the value is narrowed to float and handed over as it
    // is, NaN included.
    if (self.sound) self.sound->SetPitch(static_cast<float>(pitch));
    return call.Done();
}

bool SoundGetPitch(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    return call.ReturnDouble(self.sound ? self.sound->GetPitch() : 1.0);
}

bool SoundIsPlaying(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    return call.ReturnBool(self.sound ? self.sound->IsPlaying() : self.midi && self.midi->IsPlaying());
}

bool SoundIsSeekable(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    // Without an output stream the answer is true, in line with SoundSetPosition, which passes
    // positions on to a MIDI stream without a test.
    return call.ReturnBool(self.sound ? self.sound->IsSeekable() : true);
}

bool SoundGetPosition(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    // An output stream that cannot seek is not asked for its position. Control then falls to the
    // line below, where midi is null for such a record, and the result is 0.
    if (self.sound && self.sound->IsSeekable()) return call.ReturnInt(self.sound->GetPosition());
    return call.ReturnInt(self.midi ? self.midi->GetPosition() : 0);
}

bool SoundSetPosition(ScriptCall& call) {
    int position = 0;
    if (!call.Int(0, &position)) return false;
    SoundRecord& self = call.Self<SoundRecord>();
    if (self.sound) self.sound->SetPosition(position);
    if (self.midi) self.midi->SetPosition(position);
    return call.Done();
}

bool SoundGetLength(ScriptCall& call) {
    SoundRecord& self = call.Self<SoundRecord>();
    // The output stream is asked first, then the MIDI stream; a record with neither has length 0.
    return call.ReturnInt(self.sound ? self.sound->GetLength() : self.midi ? self.midi->GetLength() : 0);
}

bool SoundClone(ScriptCall& call) {
    const SoundRecord& self = call.Self<SoundRecord>();
    // Copying the references makes a second record over the same streams, not a second playback:
    // stop or setVolume through one object affects the other too. Each record holds its own
    // references, so the streams outlive the collection of either object.
    return ReturnSound(call, new SoundRecord(self.sound, self.midi, self.memory));
}

// The number in each entry is 1 where the function reads argument 0 without looking at the count,
// and 0 elsewhere. SoundPlay has 0 because its argument is optional and it checks the count
// itself. Keep the number and the function in step.
const ScriptMethod kSoundMethods[] = {
    {"play", "vqSoundPlay", 0, SoundPlay,
     "(repeat?: Flag): void - Plays the sound, repeating it when asked."},
    {"pause", "vqSoundPause", 0, SoundPause,
     "(): void - Stops the sound where it is."},
    {"stop", "vqSoundStop", 0, SoundStop,
     "(): void - Stops the sound and goes back to its start."},
    {"reset", "vqSoundReset", 0, SoundReset,
     "(): void - Goes back to the start."},
    {"setRepeat", "vqSoundSetRepeat", 1, SoundSetRepeat,
     "(repeat: Flag): void - Whether the sound starts again when it ends."},
    {"getRepeat", "vqSoundGetRepeat", 0, SoundGetRepeat,
     "(): boolean - Whether the sound repeats."},
    {"setVolume", "vqSoundSetVolume", 1, SoundSetVolume,
     "(volume: number): void - Loudness from 0 (silent) to 255 (full, the default); a volume outside is "
     "clamped to that range."},
    {"getVolume", "vqSoundGetVolume", 0, SoundGetVolume,
     "(): number - Loudness, 0 to 255."},
    {"setPan", "vqSoundSetPan", 1, SoundSetPan,
     "(pan: number): void - Balance from -255 (left) through 0 (the default, centre) to 255 (right); a pan "
     "outside plays as the nearer end, and getPan gives back what was set."},
    {"getPan", "vqSoundGetPan", 0, SoundGetPan,
     "(): number - The balance last set (0 by default)."},
    {"setPitch", "vqSoundSetPitch", 1, SoundSetPitch,
     "(pitch: number): void - Playback speed, 1 as recorded (the default); clamped to 0.01 to 100, NaN gives "
     "1. Fails with \"Invalid double.\" for a value that is not a number."},
    {"getPitch", "vqSoundGetPitch", 0, SoundGetPitch,
     "(): number - The playback speed, 0.01 to 100."},
    {"isPlaying", "vqSoundIsPlaying", 0, SoundIsPlaying,
     "(): boolean - Whether the sound plays."},
    {"isSeekable", "vqSoundIsSeekable", 0, SoundIsSeekable,
     "(): boolean - Whether setPosition works on the sound."},
    {"getPosition", "vqSoundGetPosition", 0, SoundGetPosition,
     "(): number - Where the sound plays now."},
    {"setPosition", "vqSoundSetPosition", 1, SoundSetPosition,
     "(position: number): void - Moves to a position of the sound."},
    {"getLength", "vqSoundGetLength", 0, SoundGetLength,
     "(): number - The sound's length."},
    {"clone", "vqSoundClone", 0, SoundClone,
     "(): Sound - A second object playing the same stream."},
};

// --- Sound effect methods ---------------------------------------------------------------

bool EffectPlay(ScriptCall& call) {
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    // The reference is tested in every effect method, as NewSoundEffectObject wraps whatever
    // pointer it is given. Without an effect, actions and setters do nothing and getters return
    // 255, 0 and 1.
    if (self.effect) self.effect->Play();
    return call.Done();
}

bool EffectStop(ScriptCall& call) {
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    if (self.effect) self.effect->Stop();
    return call.Done();
}

bool EffectSetVolume(ScriptCall& call) {
    int volume = 0;
    if (!call.Int(0, &volume)) return false;
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    if (self.effect) self.effect->SetVolume(VolumeFromScript(volume));
    return call.Done();
}

bool EffectGetVolume(ScriptCall& call) {
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    return call.ReturnInt(self.effect ? ToScript(self.effect->GetVolume()) : 255);
}

bool EffectSetPan(ScriptCall& call) {
    int pan = 0;
    if (!call.Int(0, &pan)) return false;
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    // Scaled as in SoundSetPan, again without clamping: -255 becomes -1.0 and 100 about 0.39.
    if (self.effect) self.effect->SetPan(static_cast<float>(pan) / 255);
    return call.Done();
}

bool EffectGetPan(ScriptCall& call) {
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    return call.ReturnInt(self.effect ? ToScript(self.effect->GetPan()) : 0);
}

bool EffectSetPitch(ScriptCall& call) {
    double pitch = 1;
    if (!call.Double(0, &pitch)) return false;
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    if (self.effect) self.effect->SetPitch(static_cast<float>(pitch));
    return call.Done();
}

bool EffectGetPitch(ScriptCall& call) {
    SoundEffectRecord& self = call.Self<SoundEffectRecord>();
    return call.ReturnDouble(self.effect ? self.effect->GetPitch() : 1.0);
}

const ScriptMethod kSoundEffectMethods[] = {
    {"play", "vqSoundEffectPlay", 0, EffectPlay,
     "(): void - Plays the effect."},
    {"stop", "vqSoundEffectStop", 0, EffectStop,
     "(): void - Stops the effect."},
    {"setVolume", "vqSoundEffectSetVolume", 1, EffectSetVolume,
     "(volume: number): void - Loudness from 0 (silent) to 255 (full, the default); a volume outside is "
     "clamped to that range."},
    {"getVolume", "vqSoundEffectGetVolume", 0, EffectGetVolume,
     "(): number - Loudness, 0 to 255."},
    {"setPan", "vqSoundEffectSetPan", 1, EffectSetPan,
     "(pan: number): void - Balance from -255 (left) through 0 (the default, centre) to 255 (right); a pan "
     "outside plays as the nearer end, and getPan gives back what was set."},
    {"getPan", "vqSoundEffectGetPan", 0, EffectGetPan,
     "(): number - The balance last set (0 by default)."},
    {"setPitch", "vqSoundEffectSetPitch", 1, EffectSetPitch,
     "(pitch: number): void - Playback speed, 1 as recorded (the default); clamped to 0.01 to 100, NaN gives "
     "1. Fails with \"Invalid double.\" for a value that is not a number."},
    {"getPitch", "vqSoundEffectGetPitch", 0, EffectGetPitch,
     "(): number - The playback speed, 0.01 to 100."},
};

// Classes are constants made before main, so that the script reference
// (which lists the classes made so far) sees them.
const ScriptClass kSoundClass("sound", kKindSound, kSoundMethods);
const ScriptClass kSoundEffectClass("sound effect", kKindSoundEffect, kSoundEffectMethods);

const ScriptClass& SoundClass() { return kSoundClass; }
const ScriptClass& SoundEffectClass() { return kSoundEffectClass; }

// --- Functions ---------------------------------------------------------------------------

bool EndsWith(const std::string& text, const char* suffix) {
    const size_t length = std::strlen(suffix);
    // The size test must come first, because the unsigned subtraction would wrap for a text
    // shorter than the suffix. For "a.mid" and ".mid", 5 - 4 = 1, and the comparison starts at the
    // dot.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

bool IsMidiName(const std::string& name) {
    // The comparison is exact in case, so "theme.mid" is opened as MIDI while "theme.MID" goes to
    // LoadSoundFile. The name alone decides; the file's content is not looked at.
    return EndsWith(name, ".mid") || EndsWith(name, ".midi") || EndsWith(name, ".rmi");
}

bool LoadSound(ScriptCall& call) {
    std::string name;
    bool streaming = true;
    if (!call.String(0, &name)) return false;
    // An omitted second argument leaves streaming on. For a MIDI name the flag is still converted,
    // and can still fail the call, but is not used.
    if (call.Count() > 1 && !call.Bool(1, &streaming)) return false;
    // Checked before the engine sees the name, so a refused name opens nothing.
    if (!IsValidPath(name, false)) return call.Fail("Invalid filename: '%s'", name.c_str());
    AudioRef<CSound> sound;
    AudioRef<CMidiStream> midi;
    if (IsMidiName(name)) midi = AudioRef<CMidiStream>(call.host.engine->OpenMidiFile(name));
    else sound = AudioRef<CSound>(call.host.engine->LoadSoundFile(name, streaming));
    // Just one of the two was attempted above, so both being null means that attempt failed.
    if (!sound && !midi) return call.Fail("Could not load sound '%s'", name.c_str());
    return ReturnSound(call, new SoundRecord(std::move(sound), std::move(midi), AudioRef<IAudioFile>()));
}

bool LoadSoundEffect(ScriptCall& call) {
    std::string name;
    int type = SE_SINGLE;
    if (!call.String(0, &name) || !call.OptionalInt(1, SE_SINGLE, &type)) return false;
    if (!IsValidPath(name, false)) return call.Fail("Invalid filename: '%s'", name.c_str());
    // Any number other than SE_MULTIPLE is treated as SE_SINGLE, so an unknown type is not an
    // error.
    AudioRef<CSoundEffect> effect(call.host.engine->LoadSoundEffectFile(name, type == SE_MULTIPLE ? SE_MULTIPLE : SE_SINGLE));
    if (!effect) return call.Fail("Could not load sound effect '%s'", name.c_str());
    return ReturnSoundEffect(call, new SoundEffectRecord(std::move(effect), AudioRef<IAudioFile>()));
}

// The bytes of argument 0 as a memory file; false after reporting why not.
// Called after every other argument is converted, so the byte array is
// taken as it is now.
bool MemoryFileArgument(ScriptCall& call, AudioRef<IAudioFile>* file) {
    ByteArray* bytes = nullptr;
    if (!ArgByteArray(call, 0, &bytes)) return false;
    // An empty array is refused here, before its data pointer is used.
    if (bytes->Size() <= 0) return call.Fail("Invalid bytearray.");
    *file = AudioRef<IAudioFile>(call.host.engine->CreateMemoryAudioFile(bytes->Data(), bytes->Size()));
    if (!*file) return call.Fail("Could not convert bytearray to memoryfile.");
    return true;
}

bool CreateSound(ScriptCall& call) {
    ByteArray* bytes = nullptr;
    bool streaming = true;
    // This first look at argument 0 serves as a check: a wrong type is reported before argument 1
    // is converted. The pointer is not used afterwards, because that conversion may run script
    // code that changes the array; MemoryFileArgument fetches it afresh.
    if (!ArgByteArray(call, 0, &bytes)) return false;
    if (call.Count() > 1 && !call.Bool(1, &streaming)) return false;
    AudioRef<IAudioFile> file;
    if (!MemoryFileArgument(call, &file)) return false;
    AudioRef<CSound> sound(call.host.engine->OpenSoundFromFile(file.get(), streaming));
    if (!sound) return call.Fail("Could not create sound from bytearray");
    // The file is moved only after the stream has been opened from it, and then stays referenced
    // by the record. On the failure path above, the local reference is dropped on return.
    return ReturnSound(call, new SoundRecord(std::move(sound), AudioRef<CMidiStream>(), std::move(file)));
}

bool CreateSoundEffect(ScriptCall& call) {
    ByteArray* bytes = nullptr;
    int type = SE_SINGLE;
    // As in CreateSound, the array is checked here and fetched again once the type has been
    // converted.
    if (!ArgByteArray(call, 0, &bytes) || !call.OptionalInt(1, SE_SINGLE, &type)) return false;
    AudioRef<IAudioFile> file;
    if (!MemoryFileArgument(call, &file)) return false;
    AudioRef<CSoundEffect> effect(call.host.engine->OpenSoundEffectFromFile(file.get(), type));
    if (!effect) return call.Fail("Could not create sound effect from bytearray");
    if (!ReturnSoundEffect(call, new SoundEffectRecord(std::move(effect), std::move(file)))) return false;
    // Gives the script engine a chance to collect, which can release effects that scripts no
    // longer reach, along with their memory files. It comes after the new object has been handed
    // over as the result; earlier, a collection might find nothing referring to it.
    JS_MaybeGC(call.cx);
    return call.Done();
}

// Each function needs at least one argument and accepts more, so the functions read argument 0
// directly but treat argument 1 as optional.
const ScriptFunction kFunctions[] = {
    {"LoadSound", 1, LoadSound, kMinimumArity,
     "(filename: string, streaming?: Flag): Sound - A sound (or MIDI music) from the game's sounds "
     "folder. Fails with \"Invalid filename: '...'\" or \"Could not load sound '...'\"."},
    {"LoadSoundEffect", 1, LoadSoundEffect, kMinimumArity,
     "(filename: string, type?: number): SoundEffect - A sound effect; SE_MULTIPLE lets it play over itself. "
     "Fails with \"Invalid filename: '...'\" or \"Could not load sound effect '...'\"."},
    {"CreateSound", 1, CreateSound, kMinimumArity,
     "(bytes: ByteArray, streaming?: Flag): Sound - A sound from the bytes of a sound file. Fails with "
     "\"Could not create sound from bytearray\" or \"Invalid bytearray.\" or \"Could not convert bytearray "
     "to memoryfile.\"."},
    {"CreateSoundEffect", 1, CreateSoundEffect, kMinimumArity,
     "(bytes: ByteArray, type?: number): SoundEffect - A sound effect from the bytes of a sound file. Fails "
     "with \"Could not create sound effect from bytearray\" or \"Invalid bytearray.\" or \"Could not convert "
     "bytearray to memoryfile.\"."},
};

const ScriptModule kSoundModule(kFunctions);

}  // namespace

JSObject* NewSoundObject(JSContext* cx, CSound* sound, CMidiStream* midi) {
    // Share takes an additional reference, so the caller keeps its own and both sides release
    // independently. The loading functions use the plain constructor instead, for streams the
    // engine has just opened for them.
    return SoundClass().New(cx, new SoundRecord(AudioRef<CSound>::Share(sound), AudioRef<CMidiStream>::Share(midi),
                                                AudioRef<IAudioFile>()));
}

JSObject* NewSoundEffectObject(JSContext* cx, CSoundEffect* effect) {
    return SoundEffectClass().New(cx, new SoundEffectRecord(AudioRef<CSoundEffect>::Share(effect), AudioRef<IAudioFile>()));
}

void RegisterSoundScript() {
    // The registry receives an address, which is why the module is a constant at namespace level
    // and not a local.
    RegisterScriptModule(&kSoundModule);
    // GetMapMusic hands out the map engine's music as a sound object.
    GetResourceHooks().new_sound_object = NewSoundObject;
}
