/*
 * Turns values into little-endian bytes, gathers them in a buffer and passes them to a file. The
 * numeric fields are range-checked by Fits or copied bit for bit, then go to Bytes, which holds
 * small pieces back and sends large ones straight on. The first failure clears ok_, after which
 * writes have no effect, so an encoder can run to its end and have the result tested once, in
 * Finish.
 */
#include "engine/map/binary_writer.h"

#include <cstdio>
#include <cstring>

namespace {
// Buffered bytes are handed to the file in pieces of about this size.
constexpr size_t kFlushSize = 1 << 16;
}  // namespace

BinaryWriter::BinaryWriter(IFile* file) : file_(file) {
    if (file_ != nullptr) buffer_.reserve(kFlushSize);
}

// A failure of this last flush cannot be reported from a destructor, so code that needs the result
// calls Finish itself.
BinaryWriter::~BinaryWriter() { Finish(); }

void BinaryWriter::Fail(const std::string& reason) {
    // The first reason is the one kept.
    if (!ok_) return;
    ok_ = false;
    error_ = reason;
    buffer_.clear();
}

void BinaryWriter::Flush() {
    if (!ok_ || file_ == nullptr || buffer_.empty()) return;
    // The cast cannot overflow: at most 65535 bytes wait here when a piece of at most 65535 is
    // added, 131070 in all.
    const int size = static_cast<int>(buffer_.size());
    if (file_->Write(buffer_.data(), size) != size) {
        Fail("write failed");
        return;
    }
    buffer_.clear();
}

void BinaryWriter::Bytes(const void* data, size_t size) {
    if (!ok_ || file_ == nullptr || size == 0) return;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (size >= kFlushSize) {
        // The buffered bytes must go first, or the large block would overtake them in the file.
        Flush();
        // Large blocks (pixels) go to the file in bounded pieces.
        while (ok_ && size > 0) {
            const int piece = static_cast<int>(size < (1u << 30) ? size : (1u << 30));
            if (file_->Write(bytes, piece) != piece) Fail("write failed");
            bytes += piece;
            size -= static_cast<size_t>(piece);
        }
        return;
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    if (buffer_.size() >= kFlushSize) Flush();
}

void BinaryWriter::Zeros(size_t size) {
    static const uint8_t zeros[64] = {};
    while (ok_ && size > 0) {
        const size_t piece = size < sizeof(zeros) ? size : sizeof(zeros);
        Bytes(zeros, piece);
        size -= piece;
    }
}

bool BinaryWriter::Fits(int64_t value, int64_t low, int64_t high, const char* field) {
    if (!ok_) return false;
    if (value >= low && value <= high) return true;
    Fail("the value " + std::to_string(value) + " does not fit a " + field + " field");
    return false;
}

void BinaryWriter::U8(int64_t value) {
    // The value arrives as 64 bits so that it is tested before narrowing: 300 is refused, not
    // stored as 44.
    if (!Fits(value, 0, 0xFF, "8-bit")) return;
    const uint8_t byte = static_cast<uint8_t>(value);
    Bytes(&byte, 1);
}

void BinaryWriter::U16(int64_t value) {
    if (!Fits(value, 0, 0xFFFF, "16-bit")) return;
    uint8_t bytes[2];
    PutU16(bytes, static_cast<uint16_t>(value));
    Bytes(bytes, 2);
}

void BinaryWriter::U32(int64_t value) {
    if (!Fits(value, 0, 0xFFFFFFFFLL, "32-bit")) return;
    const uint32_t v = static_cast<uint32_t>(value);
    const uint8_t bytes[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 24)};
    Bytes(bytes, 4);
}

void BinaryWriter::I32(int64_t value) {
    if (!Fits(value, INT32_MIN, INT32_MAX, "signed 32-bit")) return;
    // The bits are reinterpreted so that a negative value passes U32's range check: -1 goes out as
    // 0xFFFFFFFF.
    U32(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

void BinaryWriter::F32(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

size_t StoredLength(const std::string& text) {
    const size_t zero = text.find('\0');
    return zero == std::string::npos ? text.size() : zero;
}

void BinaryWriter::String16(const std::string& text) {
    const size_t length = StoredLength(text);
    if (length > 0xFFFF) {
        Fail("a text of " + std::to_string(length) + " bytes does not fit a 16-bit length field");
        return;
    }
    U16(static_cast<int64_t>(length));
    Bytes(text.data(), length);
}

bool BinaryWriter::Finish() {
    Flush();
    return ok_;
}
