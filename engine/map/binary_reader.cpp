/*
 * Decodes little-endian fields from an open file, with the field readers all ending in ReadBytes,
 * which asks Has for room before it touches the file. The position is kept by the file alone and
 * asked for anew each time, so other code may read from the same file between calls.
 */
#include "engine/map/binary_reader.h"

#include <cstring>
#include <limits>

BinaryReader::BinaryReader(IFile& file) : file_(file), size_(file.Size()) {}

uint64_t BinaryReader::Remaining() const {
    const int64_t position = file_.Tell();
    // A failed Tell or a position past the end counts as nothing left; otherwise a negative
    // difference would turn into a huge unsigned number.
    return (position < 0 || position >= size_) ? 0 : static_cast<uint64_t>(size_ - position);
}

bool BinaryReader::Has(uint64_t count, uint64_t unit) const {
    // Dividing first keeps the product from wrapping: with a unit of 16, a count of 2^60 would
    // multiply to 0 and seem to fit.
    if (unit != 0 && count > std::numeric_limits<uint64_t>::max() / unit) return false;
    return count * unit <= Remaining();
}

bool BinaryReader::ReadBytes(void* buffer, uint64_t size) {
    if (size == 0) return true;
    if (!Has(size)) return false;
    // Remaining() never exceeds the 32-bit file size, so the count fits Read.
    return file_.Read(buffer, static_cast<int>(size)) == static_cast<int>(size);
}

bool BinaryReader::ReadU8(uint8_t& value) { return ReadBytes(&value, 1); }

bool BinaryReader::ReadU16(uint16_t& value) {
    uint8_t bytes[2];
    if (!ReadBytes(bytes, 2)) return false;
    value = GetU16(bytes);
    return true;
}

bool BinaryReader::ReadU32(uint32_t& value) {
    uint8_t bytes[4];
    if (!ReadBytes(bytes, 4)) return false;
    value = GetU32(bytes);
    return true;
}

bool BinaryReader::ReadF32(float& value) {
    uint32_t bits;
    if (!ReadU32(bits)) return false;
    static_assert(sizeof(float) == 4, "float must be IEEE-754 single precision");
    std::memcpy(&value, &bits, 4);
    return true;
}

bool BinaryReader::ReadString16(std::string& value) {
    uint16_t length;
    return ReadU16(length) && ReadText(length, value);
}

bool BinaryReader::ReadText(uint64_t size, std::string& value) {
    if (!Has(size)) return false;
    value.resize(static_cast<size_t>(size));
    return ReadBytes(value.data(), size);
}

bool BinaryReader::Skip(uint64_t size) {
    if (!Has(size)) return false;
    file_.Seek(static_cast<int>(file_.Tell() + static_cast<int64_t>(size)));
    return true;
}
