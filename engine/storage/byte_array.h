// A length-prefixed block of bytes: the record behind a script byte array, and
// the unit that compression, hashing, raw files and sockets hand around.
//
// Nothing here throws. Every allocation is tried with the C allocator and a
// size that memory cannot hold (or a negative size) gives nullptr, so a game
// asking for a huge array gets null instead of bringing the engine down.
#pragma once

#include <cstdint>
#include <string>

class IFile;

class ByteArray {
public:
    // `size` zero bytes; nullptr when size < 0 or the memory cannot be had.
    static ByteArray* Create(int size);
    // A copy of `size` bytes; nullptr as for Create.
    static ByteArray* FromBytes(const void* bytes, int size);
    // The bytes of an 8-bit text up to (not including) its first zero byte.
    static ByteArray* FromString(const std::string& text);
    // Takes ownership of a malloc'd block (freed with free). nullptr when the
    // record itself cannot be allocated; the block is freed then.
    static ByteArray* Adopt(uint8_t* data, int size);
    // Reads up to `count` bytes from the file's position; the array holds
    // exactly the bytes read (empty at the end of the file). nullptr when
    // count < 0 or the memory cannot be had.
    static ByteArray* ReadFrom(IFile& file, int count);

    ~ByteArray();
    ByteArray(const ByteArray&) = delete;
    ByteArray& operator=(const ByteArray&) = delete;

    int Size() const { return size_; }
    uint8_t* Data() { return data_; }
    const uint8_t* Data() const { return data_; }

    // One character per byte, zero bytes included.
    std::string ToString() const;

    // Indexed access; false (and nothing touched) when index is outside
    // 0 .. Size() - 1. Set stores the low 8 bits of value.
    bool Get(int index, int* value) const {
        if (index < 0 || index >= size_) return false;
        *value = data_[index];
        return true;
    }
    bool Set(int index, int value) {
        if (index < 0 || index >= size_) return false;
        data_[index] = static_cast<uint8_t>(value);
        return true;
    }

    // This array's bytes followed by other's; nullptr when the memory cannot
    // be had or the joined length does not fit the 32-bit length.
    ByteArray* Concat(const ByteArray& other) const;

    // The bytes from start up to, not including, end. end -1 means Size() - 1
    // and every negative end counts back from the length (Size() + end).
    // Bad positions give nullptr with the script message in *error; nullptr
    // with an empty *error means the memory could not be had.
    ByteArray* Slice(int start, int end, std::string* error) const;

    // Drops the bytes from `size` on (0 <= size <= Size()); never fails.
    void Truncate(int size);

private:
    ByteArray(uint8_t* data, int size) : data_(data), size_(size) {}

    uint8_t* data_;
    int size_;
};
