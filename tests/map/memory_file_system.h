// An in-memory IFileSystem for loader tests and fuzz targets: files are byte
// vectors by name. A file opened for writing replaces the stored bytes when
// it is closed; a write limit makes writes fail after that many bytes, as on
// a full disk.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/storage/file_system.h"

class MemoryFileSystem : public IFileSystem {
public:
    std::map<std::string, std::vector<uint8_t>> files;
    // Total bytes that writes may still accept; negative means no limit.
    long write_limit = -1;
    // Names opened for writing, in order.
    std::vector<std::string> opened_for_writing;

    IFile* Open(const char* filename, int mode) override {
        if (mode == FILE_READ) {
            auto it = files.find(filename);
            if (it == files.end()) return nullptr;
            return new File(this, filename, it->second, false);
        }
        if ((mode & FILE_WRITE) == 0) return nullptr;
        opened_for_writing.push_back(filename);
        return new File(this, filename, {}, true);
    }
    const char* GetKind() const override { return "default"; }

private:
    class File : public IFile {
    public:
        File(MemoryFileSystem* owner, std::string name, std::vector<uint8_t> bytes, bool writing)
            : owner_(owner), name_(std::move(name)), bytes_(std::move(bytes)), writing_(writing) {}
        ~File() override {
            if (writing_) owner_->files[name_] = bytes_;
        }
        int Read(void* buffer, int size) override {
            if (size <= 0 || position_ >= bytes_.size()) return 0;
            const size_t count = std::min(static_cast<size_t>(size), bytes_.size() - position_);
            std::memcpy(buffer, bytes_.data() + position_, count);
            position_ += count;
            return static_cast<int>(count);
        }
        int Write(const void* buffer, int size) override {
            if (!writing_ || size <= 0) return 0;
            int count = size;
            if (owner_->write_limit >= 0) {
                count = static_cast<int>(std::min<long>(count, owner_->write_limit));
                owner_->write_limit -= count;
            }
            if (count == 0) return 0;
            if (bytes_.size() < position_ + count) bytes_.resize(position_ + count);
            std::memcpy(bytes_.data() + position_, buffer, static_cast<size_t>(count));
            position_ += static_cast<size_t>(count);
            return count;
        }
        int Size() override { return static_cast<int>(bytes_.size()); }
        int Tell() override { return static_cast<int>(position_); }
        void Seek(int position) override { position_ = position < 0 ? 0 : static_cast<size_t>(position); }

    private:
        MemoryFileSystem* owner_;
        std::string name_;
        std::vector<uint8_t> bytes_;
        bool writing_;
        size_t position_ = 0;
    };
};
