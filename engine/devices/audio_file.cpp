// The files the decoders read: an open file of the game's file system, or a
// copy of bytes in memory.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "engine/devices/audio.h"
#include "engine/storage/file_system.h"

namespace {

// The file's position is shared by every reader, so each read seeks first
// under a lock.
class FileAudioFile : public IAudioFile {
public:
    explicit FileAudioFile(IFile* file) : file_(file), size_(file->Size()) {}

    int64_t Size() override { return size_ > 0 ? size_ : 0; }

    int ReadAt(int64_t offset, void* buffer, int size) override {
        if (offset < 0 || size <= 0 || offset >= size_) return 0;
        std::lock_guard<std::mutex> lock(mutex_);
        file_->Seek(static_cast<int>(offset));
        if (file_->Tell() != offset) return 0;
        return file_->Read(buffer, size);
    }

private:
    std::mutex mutex_;
    std::unique_ptr<IFile> file_;
    int64_t size_;
};

class MemoryAudioFile : public IAudioFile {
public:
    MemoryAudioFile(uint8_t* data, int size) : data_(data), size_(size) {}
    ~MemoryAudioFile() override { std::free(data_); }

    int64_t Size() override { return size_; }

    int ReadAt(int64_t offset, void* buffer, int size) override {
        if (offset < 0 || size <= 0 || offset >= size_) return 0;
        const int count = static_cast<int>(std::min<int64_t>(size, size_ - offset));
        std::memcpy(buffer, data_ + offset, static_cast<size_t>(count));
        return count;
    }

private:
    uint8_t* data_;
    int size_;
};

}  // namespace

IAudioFile* CreateAudioFile(IFile* file) { return file != nullptr ? new FileAudioFile(file) : nullptr; }

IAudioFile* CreateMemoryAudioFile(const void* data, int size) {
    if (data == nullptr || size < 1) return nullptr;
    uint8_t* copy = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
    if (copy == nullptr) return nullptr;
    std::memcpy(copy, data, static_cast<size_t>(size));
    return new MemoryAudioFile(copy, size);
}
