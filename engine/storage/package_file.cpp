/*
 * Serves one compressed archive entry by inflating it strictly forwards. Read refills a small
 * input buffer from the archive whenever zlib has drained it, while position_ counts the inflated
 * bytes handed out. Seek builds on this: going back resets the stream, going forward reads into a
 * throwaway buffer.
 */
#include "engine/storage/package_file.h"

#include <algorithm>

CPackageFile::CPackageFile(const PackageArchive& archive, const PackageEntry& entry)
    : archive_(archive),
      data_offset_(entry.data_offset),
      uncompressed_size_(entry.uncompressed_size),
      compressed_size_(entry.compressed_size) {
    // inflateInit reads the allocator and input fields, so stream_ must already be zeroed, as its
    // member initializer does.
    stream_ready_ = inflateInit(&stream_) == Z_OK;
    stream_done_ = !stream_ready_;
}

CPackageFile::~CPackageFile() {
    if (stream_ready_) inflateEnd(&stream_);
}

int CPackageFile::Read(void* buffer, int size) {
    int left = static_cast<int>(uncompressed_size_) - position_;
    int wanted = std::min(size, left);
    if (wanted <= 0 || stream_done_) return 0;
    stream_.next_out = static_cast<Bytef*>(buffer);
    stream_.avail_out = static_cast<uInt>(wanted);
    bool input_left = true;
    while (stream_.avail_out > 0) {
        if (stream_.avail_in == 0 && input_left) {
            // With 5000 compressed bytes the chunks are at most 4096, then 904, then 0, which ends
            // the input.
            uint32_t remaining = compressed_size_ - consumed_;
            int chunk = static_cast<int>(std::min<uint32_t>(remaining, kInputSize));
            int got = chunk > 0 ? archive_.ReadAt(static_cast<uint64_t>(data_offset_) + consumed_, input_, chunk) : 0;
            if (got > 0) {
                consumed_ += static_cast<uint32_t>(got);
                stream_.next_in = input_;
                stream_.avail_in = static_cast<uInt>(got);
            } else {
                // The entry's data is used up (or unreadable) before the
                // stream's end: inflate may still hold output of what it
                // read, which comes out only when it is asked again.
                input_left = false;
            }
        }
        const uInt room = stream_.avail_out;
        int result = inflate(&stream_, Z_NO_FLUSH);
        const bool stuck = stream_.avail_in == 0 && !input_left && stream_.avail_out == room;
        // Z_BUF_ERROR with the input drained only means a refill is due; with input left, no
        // progress is possible.
        if ((result != Z_OK && result != Z_BUF_ERROR) || stuck || (result == Z_BUF_ERROR && stream_.avail_in > 0)) {
            stream_done_ = true;
            break;
        }
    }
    int produced = wanted - static_cast<int>(stream_.avail_out);
    position_ += produced;
    return produced;
}

void CPackageFile::Seek(int position) {
    // From 500, Seek(200) restarts at 0 and then skips 200; a negative target stops at 0.
    if (position < position_) Restart();
    if (position > position_) Skip(position - position_);
}

void CPackageFile::Restart() {
    position_ = 0;
    consumed_ = 0;
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    // A successful reset also revives a stream that had ended or failed.
    if (stream_ready_) stream_done_ = inflateReset(&stream_) != Z_OK;
}

void CPackageFile::Skip(int count) {
    unsigned char discard[kInputSize];
    while (count > 0) {
        int got = Read(discard, std::min(count, kInputSize));
        // Ends a seek past the entry's end, which would otherwise loop forever.
        if (got <= 0) break;
        count -= got;
    }
}
