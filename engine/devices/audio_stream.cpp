/*
 * Plays a PcmSource through one OpenAL source with a fixed set of buffers. The main-thread calls
 * record what is wanted in intent_ and pending_seek_, empty or start the queue and wake the
 * device; Refill() then does the seeking, decoding and queueing. Both sides share the mutex. A
 * buffer is either in free_buffers_ or in queued_, whose order mirrors OpenAL's queue, and each
 * queued entry remembers the source position it began at. Refill() also restarts a source that ran
 * dry and notices the end.
 */
#include "engine/devices/audio_stream.h"

#include <algorithm>

std::unique_ptr<StreamPlayer> StreamPlayer::Create(AudioDevice* device, std::unique_ptr<PcmSource> source) {
    if (device == nullptr || source == nullptr || !device->Use()) return nullptr;
    std::unique_ptr<StreamPlayer> player(new StreamPlayer(device, std::move(source)));
    player->al_source_ = NewSource();
    if (player->al_source_ == 0) return nullptr;
    ApplySourceParams(player->al_source_, player->channels_, SourceParams());
    ALuint buffers[kBufferCount] = {};
    alGetError();
    alGenBuffers(kBufferCount, buffers);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    player->free_buffers_.assign(buffers, buffers + kBufferCount);
    if (!device->Attach(player.get())) return nullptr;
    player->attached_ = true;
    // The first buffers are queued at once, so that play starts without delay.
    device->Wake();
    return player;
}

StreamPlayer::StreamPlayer(AudioDevice* device, std::unique_ptr<PcmSource> source)
    : device_(AudioRef<AudioDevice>::Share(device)),
      source_(std::move(source)),
      channels_(source_->Channels()),
      rate_(source_->Rate()),
      scratch_(static_cast<size_t>(kBufferFrames) * source_->Channels()) {
    // -1 means no seek is waiting; 0 or more is the position Refill() moves to.
    pending_seek_ = -1;
}

StreamPlayer::~StreamPlayer() {
    if (attached_) device_->Detach(this);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!closed_ && device_->Use()) OnDeviceClosedLocked();
}

void StreamPlayer::OnDeviceClosed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!closed_) OnDeviceClosedLocked();
}

// Called with the lock held and the context current. The source is deleted first, since OpenAL
// refuses to delete buffers that are still queued; then the queued and free buffers are deleted in
// one call.
void StreamPlayer::OnDeviceClosedLocked() {
    closed_ = true;
    if (al_source_ != 0) {
        alSourceStop(al_source_);
        alSourcei(al_source_, AL_BUFFER, 0);
        alDeleteSources(1, &al_source_);
        al_source_ = 0;
    }
    for (const Queued& queued : queued_) free_buffers_.push_back(queued.buffer);
    queued_.clear();
    if (!free_buffers_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_buffers_.size()), free_buffers_.data());
    free_buffers_.clear();
    intent_ = Intent::kStopped;
}

// --- Refill thread -------------------------------------------------------------------

void StreamPlayer::Refill() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_) return;
    if (pending_seek_ >= 0) {
        // A failed seek falls back to the start, so that read_position_ agrees with where reading
        // goes on.
        read_position_ = source_->Seek(pending_seek_) ? pending_seek_ : 0;
        if (read_position_ == 0 && pending_seek_ != 0) source_->Seek(0);
        pending_seek_ = -1;
        at_end_ = false;
    }
    DropPlayed();
    FillQueue();
    if (intent_ != Intent::kPlaying) return;
    ALint state = AL_INITIAL;
    alGetSourcei(al_source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    // Either a first start or a source that ran dry while decoding was late; the buffers in the
    // queue set it going.
    if (!queued_.empty()) {
        alSourcePlay(al_source_);
    } else if (at_end_) {
        // Played to the end: stopped, and ready to play again from the start.
        intent_ = Intent::kStopped;
        // If the source cannot go back, at_end_ stays true and nothing is queued.
        at_end_ = !source_->Seek(0);
        read_position_ = 0;
        FillQueue();
    }
}

void StreamPlayer::DropPlayed() {
    ALint state = AL_INITIAL;
    alGetSourcei(al_source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        // A stopped source has played its whole queue. Made initial again,
        // it counts the buffers queued next as not yet played.
        alSourcei(al_source_, AL_BUFFER, 0);
        for (const Queued& queued : queued_) free_buffers_.push_back(queued.buffer);
        queued_.clear();
        alSourceRewind(al_source_);
        return;
    }
    ALint played = 0;
    alGetSourcei(al_source_, AL_BUFFERS_PROCESSED, &played);
    for (ALint i = 0; i < played && !queued_.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(al_source_, 1, &buffer);
        free_buffers_.push_back(queued_.front().buffer);
        queued_.pop_front();
    }
}

void StreamPlayer::FillQueue() {
    // Guards against a source that gives nothing even from the start: after one rewind without a
    // frame the loop returns instead of rewinding forever.
    bool looped = false;
    while (!free_buffers_.empty()) {
        if (at_end_) {
            if (!repeat_ || source_->HandlesRepeat() || looped || !source_->Seek(0)) return;
            // Repeats: on from the start.
            looped = true;
            at_end_ = false;
            read_position_ = 0;
        }
        const int got = source_->Read(scratch_.data(), kBufferFrames);
        if (got < kBufferFrames) at_end_ = true;
        if (got <= 0) continue;
        looped = false;
        const ALuint buffer = free_buffers_.back();
        if (!FillBuffer(buffer, channels_, rate_, scratch_.data(), got)) {
            at_end_ = true;
            return;
        }
        alSourceQueueBuffers(al_source_, 1, &buffer);
        free_buffers_.pop_back();
        queued_.push_back({buffer, read_position_, got});
        read_position_ += got;
    }
}

// --- Main thread -----------------------------------------------------------------------

void StreamPlayer::Flush() {
    // Stopping leaves an initial source initial, with its buffers pending;
    // detaching them all works in either state.
    alSourceStop(al_source_);
    alSourcei(al_source_, AL_BUFFER, 0);
    for (const Queued& queued : queued_) free_buffers_.push_back(queued.buffer);
    queued_.clear();
    alSourceRewind(al_source_);
    // The PCM source itself still stands where decoding stopped; callers set pending_seek_ so that
    // Refill() moves it.
    at_end_ = false;
}

void StreamPlayer::Play() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || intent_ == Intent::kPlaying || !device_->Use()) return;
    intent_ = Intent::kPlaying;
    // A source that ran through its queue would play the old buffers again, so they are taken off
    // first.
    DropPlayed();
    // Filled buffers start at once here; otherwise Refill() starts the source after queueing some.
    if (!queued_.empty() && pending_seek_ < 0) alSourcePlay(al_source_);
    else device_->Wake();
}

void StreamPlayer::Pause() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || intent_ != Intent::kPlaying || !device_->Use()) return;
    // Has to change along with the OpenAL source, as Refill() restarts a source that is not
    // playing while intent_ is kPlaying.
    intent_ = Intent::kPaused;
    alSourcePause(al_source_);
}

void StreamPlayer::Stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || !device_->Use()) return;
    intent_ = Intent::kStopped;
    Flush();
    pending_seek_ = 0;
    device_->Wake();
}

void StreamPlayer::Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || !device_->Use()) return;
    // A paused stream at the start is simply a stopped one.
    if (intent_ == Intent::kPaused) intent_ = Intent::kStopped;
    // A playing stream keeps its intent, so Refill() goes on from the start without another
    // Play().
    Flush();
    pending_seek_ = 0;
    device_->Wake();
}

void StreamPlayer::SetPosition(int64_t position) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (closed_ || !source_->Seekable() || !device_->Use()) return;
    const int64_t length = source_->Length();
    if (position < 0) position = 0;
    // Length 0 means unknown and sets no upper limit; with 1000, a position of 1000 becomes 999.
    if (length > 0 && position >= length) position = length - 1;
    Flush();
    pending_seek_ = position;
    device_->Wake();
}

void StreamPlayer::SetRepeat(bool repeat) {
    std::lock_guard<std::mutex> lock(mutex_);
    repeat_ = repeat;
    // For sources that repeat by themselves; for others FillQueue() acts on repeat_.
    source_->SetRepeat(repeat);
    if (!closed_) device_->Wake();
}

bool StreamPlayer::GetRepeat() {
    std::lock_guard<std::mutex> lock(mutex_);
    return repeat_;
}

void StreamPlayer::SetParams(const SourceParams& params) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!closed_ && device_->Use()) ApplySourceParams(al_source_, channels_, params);
}

bool StreamPlayer::IsPlaying() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Tells the intent, not OpenAL's state, so a source that briefly ran dry still counts as
    // playing.
    return intent_ == Intent::kPlaying;
}

bool StreamPlayer::IsSeekable() {
    std::lock_guard<std::mutex> lock(mutex_);
    return source_->Seekable();
}

int64_t StreamPlayer::GetLength() {
    std::lock_guard<std::mutex> lock(mutex_);
    return source_->Length();
}

int64_t StreamPlayer::GetPosition() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pending_seek_ >= 0) return pending_seek_;
    // This is where the source has rendered to, ahead of what is heard by the buffers still
    // queued.
    if (source_->ReportsPosition()) return source_->Position();
    if (closed_ || queued_.empty() || !device_->Use()) return read_position_;
    ALint state = AL_INITIAL;
    alGetSourcei(al_source_, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) return read_position_;
    ALint offset = 0;
    if (state == AL_PLAYING || state == AL_PAUSED) alGetSourcei(al_source_, AL_SAMPLE_OFFSET, &offset);
    // The offset counts from the first queued buffer, played ones included.
    for (const Queued& queued : queued_) {
        // With buffers of 1000 frames starting at 5000 and 6000, an offset of 1300 is 300 frames
        // into the second: 6300.
        if (offset < queued.frames) return queued.start + offset;
        offset -= queued.frames;
    }
    return read_position_;
}
