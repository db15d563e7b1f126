/*
 * Builds, joins and cuts byte blocks that pair a malloc'd buffer with an int length. All the
 * factory functions end in Adopt, directly or through Create or FromBytes, so a buffer has one
 * owner from then on and the destructor frees it. Callers own the arrays they receive and must be
 * ready for nullptr.
 */
#include "engine/storage/byte_array.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "engine/storage/file_system.h"

namespace {

// malloc(0) may return nullptr; one spare byte keeps "empty" distinct from
// "out of memory".
uint8_t* AllocateBytes(int size, bool zeroed) {
    // Widened before the addition, so the largest int does not overflow. The size must not be
    // negative; callers check that first.
    size_t bytes = static_cast<size_t>(size) + 1;
    return static_cast<uint8_t*>(zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
}

std::string Format(const char* format, int value) {
    // The format must take exactly one int; longer text is cut to fit the buffer.
    char text[96];
    std::snprintf(text, sizeof(text), format, value);
    return text;
}

}  // namespace

ByteArray* ByteArray::Adopt(uint8_t* data, int size) {
    ByteArray* array = new (std::nothrow) ByteArray(data, size);
    if (array == nullptr) std::free(data);
    return array;
}

ByteArray* ByteArray::Create(int size) {
    if (size < 0) return nullptr;
    uint8_t* data = AllocateBytes(size, true);
    if (data == nullptr) return nullptr;
    return Adopt(data, size);
}

ByteArray* ByteArray::FromBytes(const void* bytes, int size) {
    if (size < 0) return nullptr;
    uint8_t* data = AllocateBytes(size, false);
    if (data == nullptr) return nullptr;
    // For size 0 the source is not read.
    if (size > 0) std::memcpy(data, bytes, static_cast<size_t>(size));
    return Adopt(data, size);
}

ByteArray* ByteArray::FromString(const std::string& text) {
    size_t length = std::strlen(text.c_str());
    // Checked before the cast, which could otherwise turn a huge length into a negative or wrong
    // one.
    if (length > static_cast<size_t>(std::numeric_limits<int>::max())) return nullptr;
    return FromBytes(text.data(), static_cast<int>(length));
}

ByteArray* ByteArray::ReadFrom(IFile& file, int count) {
    if (count < 0) return nullptr;
    // Never reserve more than the file can still deliver: a game reading a
    // small file with a huge count gets its bytes, not a failed allocation.
    int left = file.Size() - file.Tell();
    int wanted = count;
    // With 10 bytes left and a count of 1000, 10 are reserved. A negative remainder leaves the
    // count as it was.
    if (left >= 0 && left < wanted) wanted = left;
    ByteArray* array = Create(wanted);
    if (array == nullptr) return nullptr;
    int read = wanted > 0 ? file.Read(array->data_, wanted) : 0;
    // A short read shrinks the array to what arrived; a failed one, reported as negative, gives an
    // empty array rather than nullptr.
    array->Truncate(read < 0 ? 0 : read);
    return array;
}

ByteArray::~ByteArray() { std::free(data_); }

std::string ByteArray::ToString() const {
    return std::string(reinterpret_cast<const char*>(data_), static_cast<size_t>(size_));
}

ByteArray* ByteArray::Concat(const ByteArray& other) const {
    // Added in 64 bits, because two int lengths can exceed the int range.
    int64_t joined = static_cast<int64_t>(size_) + other.size_;
    if (joined > std::numeric_limits<int>::max()) return nullptr;
    uint8_t* data = AllocateBytes(static_cast<int>(joined), false);
    if (data == nullptr) return nullptr;
    if (size_ > 0) std::memcpy(data, data_, static_cast<size_t>(size_));
    if (other.size_ > 0) std::memcpy(data + size_, other.data_, static_cast<size_t>(other.size_));
    return Adopt(data, static_cast<int>(joined));
}

ByteArray* ByteArray::Slice(int start, int end, std::string* error) const {
    error->clear();
    // A start equal to the length is rejected as well, so an empty array has no valid slice.
    if (start < 0 || start >= size_) {
        *error = Format("Invalid start position in bytearray.slice call\n%d", start);
        return nullptr;
    }
    // For 10 bytes, start 2 and end -1 give stop 9 and a count of 7. An end of -11 gives -1 and is
    // refused.
    int stop = end < 0 ? static_cast<int>(static_cast<int64_t>(size_) + end) : end;
    if (stop < 0 || stop > size_) {
        *error = Format("Invalid end position in bytearray.slice call\n%d", end);
        return nullptr;
    }
    int count = stop - start;
    // Start 5 with end 3 gives -2 and an error, while equal positions give an empty array.
    if (count < 0) {
        *error = Format("Invalid size generated in bytearray.slice call\n%d", count);
        return nullptr;
    }
    return FromBytes(data_ + start, count);
}

void ByteArray::Truncate(int size) {
    // Requests to grow or to keep the length are ignored.
    if (size < 0 || size >= size_) return;
    size_ = size;
    // Give the rest back when the allocator can; keeping it is harmless.
    void* smaller = std::realloc(data_, static_cast<size_t>(size) + 1);
    // If realloc fails, the old block stays valid and data_ still owns it. On success the block
    // may have moved, so pointers taken from Data() earlier must not be used.
    if (smaller != nullptr) data_ = static_cast<uint8_t*>(smaller);
}
