// Little-endian field writer for the map, tileset and spriteset formats.
// A value that does not fit its field is refused, never truncated: the writer
// then fails and writes nothing more. Without a file the writer only checks,
// which lets a save find every refusal before it creates or truncates the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/storage/file_system.h"

inline void PutU16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value);
    p[1] = static_cast<uint8_t>(value >> 8);
}

class BinaryWriter {
public:
    // file == nullptr: a checking pass that writes nothing.
    explicit BinaryWriter(IFile* file);
    ~BinaryWriter();

    bool IsOk() const { return ok_; }
    // Why the writer failed (empty while it has not).
    const std::string& GetError() const { return error_; }
    // Stops the writer with a reason; later writes do nothing.
    void Fail(const std::string& reason);

    void Bytes(const void* data, size_t size);
    void Zeros(size_t size);
    void U8(int64_t value);
    void U16(int64_t value);
    void U32(int64_t value);
    void I32(int64_t value);
    void F32(float value);
    // A string field: 16-bit length and the bytes up to the first zero byte.
    void String16(const std::string& text);

    // Writes out what is buffered; true when every write succeeded.
    bool Finish();

private:
    bool Fits(int64_t value, int64_t low, int64_t high, const char* field);
    void Flush();

    IFile* file_;
    bool ok_ = true;
    std::string error_;
    std::vector<uint8_t> buffer_;
};

// Length of text up to its first zero byte: what a string field stores.
size_t StoredLength(const std::string& text);

// Runs encode(writer) onto file, or only checks it when file is nullptr.
// False, with the reason in *error, when a value is refused or a write fails.
template <typename Encode>
bool RunEncoder(IFile* file, Encode& encode, std::string* error) {
    BinaryWriter writer(file);
    encode(writer);
    if (writer.Finish()) return true;
    *error = writer.GetError();
    return false;
}

// Saves through encode(writer): a checking pass first, so a refused value
// leaves any existing file untouched, then the real write, committed only
// when it succeeded (on the host a failed or interrupted save leaves the old
// file as it was). Prints the reason of a failure to standard output with
// the path.
template <typename Encode>
bool SaveWithWriter(IFileSystem& file_system, const char* path, Encode encode) {
    std::unique_ptr<IFile> file;
    try {
        std::string error;
        if (!RunEncoder(nullptr, encode, &error)) {
            printf("Could not save file %s: %s\n", path, error.c_str());
            return false;
        }
        file.reset(file_system.Open(path, FILE_WRITE));
        if (!file) {
            printf("Could not open file for writing: %s\n", path);
            return false;
        }
        // The file replaces the old one only when all of it was written.
        if (RunEncoder(file.get(), encode, &error)) {
            if (file->Commit()) return true;
            error = "the file could not be written to the disk";
        } else {
            file->Abandon();
        }
        printf("Could not save file %s: %s\n", path, error.c_str());
        return false;
    } catch (const std::bad_alloc&) {
        if (file) file->Abandon();
        printf("Out of memory writing file: %s\n", path);
        return false;
    }
}
