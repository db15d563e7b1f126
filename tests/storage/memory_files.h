// An in-memory file system for reading and writing settings files in tests.
#pragma once

#include "engine/storage/file_system.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

// Works directly on a string owned elsewhere, so a write shows in MemoryFileSystem::files at once
// and the string must outlive this object.
class MemoryFile : public IFile {
public:
    MemoryFile(std::string* data, bool writable) : data_(data), writable_(writable) {}
    int Read(void* buffer, int size) override {
        // Clamps to what is left: at position 8 of 10 bytes, a request for 16 gives 2, and at the
        // end it gives 0.
        int count = std::max(0, std::min(size, static_cast<int>(data_->size()) - position_));
        std::memcpy(buffer, data_->data() + position_, static_cast<size_t>(count));
        position_ += count;
        return count;
    }
    int Write(const void* buffer, int size) override {
        if (!writable_ || size <= 0) return 0;
        // replace cuts the replaced range off at the end, so 5 bytes written at position 8 of 10
        // overwrite 2 and grow the string to 13.
        data_->replace(static_cast<size_t>(position_), static_cast<size_t>(size),
                       static_cast<const char*>(buffer), static_cast<size_t>(size));
        position_ += size;
        return size;
    }
    int Size() override { return static_cast<int>(data_->size()); }
    int Tell() override { return position_; }
    void Seek(int position) override { position_ = position; }

private:
    std::string* data_;
    bool writable_;
    int position_ = 0;
};

class MemoryFileSystem : public IFileSystem {
public:
    IFile* Open(const char* filename, int mode) override {
        if (mode & FILE_WRITE) {
            // Map entries keep their address when others are added, so files already open stay
            // valid.
            std::string& data = files[filename];
            data.clear();
            return new MemoryFile(&data, true);
        }
        auto found = files.find(filename);
        if (mode != FILE_READ || found == files.end()) return nullptr;
        return new MemoryFile(&found->second, false);
    }
    const char* GetKind() const override { return "memory"; }

    std::map<std::string, std::string> files;
};
