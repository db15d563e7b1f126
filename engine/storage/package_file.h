// One entry of a package archive, opened for reading: its zlib stream is
// inflated on demand into the caller's buffer. Each open entry has its own
// inflate state and input buffer, so entries can be read side by side.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "engine/storage/file_system.h"
#include "engine/storage/package_archive.h"

class CPackageFile : public IFile {
public:
    // The archive is shared, not owned, and must outlive the file.
    CPackageFile(const PackageArchive& archive, const PackageEntry& entry);
    ~CPackageFile() override;
    CPackageFile(const CPackageFile&) = delete;
    CPackageFile& operator=(const CPackageFile&) = delete;

    // Returns the bytes actually produced: fewer than asked at the end of the
    // entry, and also when its data is damaged or runs out early.
    int Read(void* buffer, int size) override;
    // Entries are never written.
    int Write(const void*, int) override { return 0; }
    int Size() override { return static_cast<int>(uncompressed_size_); }
    int Tell() override { return position_; }
    // Forward by inflating and discarding; backward by starting over.
    void Seek(int position) override;

private:
    void Restart();
    void Skip(int count);

    static constexpr int kInputSize = 4096;

    const PackageArchive& archive_;
    uint32_t data_offset_;
    uint32_t uncompressed_size_;
    uint32_t compressed_size_;
    int position_ = 0;
    uint32_t consumed_ = 0;  // compressed bytes taken from the archive
    bool stream_ready_ = false;
    bool stream_done_ = false;  // ended, or failed: nothing more can come
    z_stream stream_{};
    unsigned char input_[kInputSize];
};
