// The audio module: the output device and the MIDI device, sounds (streamed
// or held whole), sound effects, MIDI music, files read by the decoders and
// playlists. Output, mixing, volume, pan and pitch are OpenAL Soft's;
// libsndfile (WAV, FLAC, Ogg Vorbis, Opus, MP3) and libopenmpt (MOD, S3M, XM,
// IT) decode, the format found by content; FluidSynth renders MIDI.
//
// Everything handed out is reference-counted: the creator holds the first
// reference, AddRef adds one (a clone, a map's music slot), Release drops one
// and the last frees the object. Sounds keep working however long they are
// held, also after CloseAudio (they are silent then).
//
// All calls come from the main thread. Streams are refilled by the module's
// own thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class IFile;
class IFileSystem;

class AudioObject {
public:
    AudioObject() = default;
    AudioObject(const AudioObject&) = delete;
    AudioObject& operator=(const AudioObject&) = delete;

    void AddRef() { references_.fetch_add(1, std::memory_order_relaxed); }
    void Release() {
        if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
    }

protected:
    virtual ~AudioObject() = default;

private:
    std::atomic<int> references_{1};
};

// Holds one reference. AudioRef(p) adopts the reference the caller has;
// AudioRef<T>::Share(p) takes a new one.
template <class T>
class AudioRef {
public:
    AudioRef() = default;
    explicit AudioRef(T* adopted) : object_(adopted) {}
    static AudioRef Share(T* object) {
        if (object != nullptr) object->AddRef();
        return AudioRef(object);
    }
    AudioRef(const AudioRef& other) : object_(other.object_) {
        if (object_ != nullptr) object_->AddRef();
    }
    AudioRef(AudioRef&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
    AudioRef& operator=(AudioRef other) noexcept {
        std::swap(object_, other.object_);
        return *this;
    }
    ~AudioRef() {
        if (object_ != nullptr) object_->Release();
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // Gives the reference to the caller.
    T* release() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    void reset() { AudioRef().swap(*this); }
    void swap(AudioRef& other) noexcept { std::swap(object_, other.object_); }

private:
    T* object_ = nullptr;
};

// --- Files the decoders read --------------------------------------------------------

// Bytes read by position, so that several decoders may share one file; safe
// to use from any thread.
class IAudioFile : public AudioObject {
public:
    virtual int64_t Size() = 0;
    // Up to size bytes from offset; the number read (0 at or past the end).
    virtual int ReadAt(int64_t offset, void* buffer, int size) = 0;
};

// Over an open file of a file system; owns it (the last release deletes it).
IAudioFile* CreateAudioFile(IFile* file);
// A copy of size bytes. nullptr when size < 1 or the memory cannot be had.
IAudioFile* CreateMemoryAudioFile(const void* data, int size);

// --- Sounds -------------------------------------------------------------------------

// Volume 0 .. 1, pan -1 (left) .. 1 (right), pitch a factor of the speed.
// Positions and lengths are in frames of the sound's own sample rate.
class CSound : public AudioObject {
public:
    virtual void Play() = 0;
    // Stops, keeping the position.
    virtual void Pause() = 0;
    // Stops and goes back to the start.
    virtual void Stop() = 0;
    // Back to the start, playing on if it was playing.
    virtual void Reset() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    // The pan is kept as given; output uses it clamped to -1 .. 1.
    virtual void SetPan(float pan) = 0;
    virtual float GetPan() = 0;
    // Clamped to kMinPitch .. kMaxPitch (NaN counts as 1).
    virtual void SetPitch(float pitch) = 0;
    virtual float GetPitch() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsSeekable() = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int position) = 0;
    // 0 when the length is not known.
    virtual int GetLength() = 0;
};

enum SoundEffectType { SE_SINGLE = 0, SE_MULTIPLE = 1 };

// A short sound held whole. SE_SINGLE plays one instance at a time (play
// starts it again from the start); SE_MULTIPLE starts another instance at
// every play, up to kMaxEffectInstances at once (then the oldest restarts).
class CSoundEffect : public AudioObject {
public:
    virtual void Play() = 0;
    // Stops every instance.
    virtual void Stop() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual float GetVolume() = 0;
    virtual void SetPan(float pan) = 0;
    virtual float GetPan() = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetPitch() = 0;
};

// MIDI music rendered by FluidSynth. Positions and lengths are MIDI ticks.
class CMidiStream : public AudioObject {
public:
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void SetRepeat(bool repeat) = 0;
    virtual bool GetRepeat() = 0;
    virtual bool IsPlaying() = 0;
    virtual int GetPosition() = 0;
    virtual void SetPosition(int position) = 0;
    virtual int GetLength() = 0;
};

constexpr float kMinPitch = 0.01f;
constexpr float kMaxPitch = 100.0f;
constexpr int kMaxEffectInstances = 32;

// --- The devices ----------------------------------------------------------------------

// Opens the output and MIDI devices (engine.ini's Audio Preference and Driver):
//   0: the device named driver ("directsound" means the system's default
//      output), else the null device; the default MIDI device (FluidSynth
//      with an installed General MIDI soundfont), else the null MIDI device;
//   1: the same without the fallbacks;
//   2: the null device and the null MIDI device (silence);
//   anything else: nothing.
// The null device plays into nowhere at real-time pace, so sounds advance,
// report positions and end as on a sound card. True when both are open.
bool OpenAudio(int preference, const std::string& driver);
// Releases both devices (each only if open). Idempotent.
void CloseAudio();

// The name of the open output device ("null" for the null device), or "".
std::string GetAudioDeviceName();
// Whether FluidSynth with a soundfont serves MIDI (not the null MIDI device).
bool HasMidiSynthesizer();

// --- Opening ----------------------------------------------------------------------------

// A sound of the file's content (the file gets a reference of its own).
// Streaming decodes while playing; otherwise the sound is decoded whole at
// once unless it is too long to hold, in which case it streams. nullptr when
// no device is open or no decoder accepts the file.
CSound* OpenSound(IAudioFile* file, bool streaming);
// nullptr also when the sound is too long to hold whole.
CSoundEffect* OpenSoundEffect(IAudioFile* file, int type);
// A MIDI file by its path on the host file system. nullptr when the MIDI
// device is absent or null, or the file cannot be read.
CMidiStream* OpenMidi(const std::string& path);

// Reads a playlist (.m3u) through file_system: every line that is not empty
// and does not start with "#" is a file name (a line's final carriage return
// is dropped). Prints "Could not open playlist file: %s\n" and returns false
// when the file cannot be opened. The map engine's playlists are read from
// the host with their names contained in the game folder (the read_playlist
// hook).
bool ReadPlaylist(IFileSystem& file_system, const std::string& path, std::vector<std::string>* list);

// Fills the engine services' sound hooks.
void InstallAudioHooks();
