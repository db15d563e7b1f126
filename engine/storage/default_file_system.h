// The host file system: files relative to the working directory, opened as
// C-library streams in binary mode. Files opened for writing replace their
// target all at once (replacing_file.h).
#pragma once

#include "engine/storage/file_system.h"

#include <cstdio>

// Once committed or abandoned, the stream is closed and every operation
// does nothing (reads and writes transfer 0 bytes).
class DefaultFile : public IFile {
public:
    // Takes ownership of the stream.
    explicit DefaultFile(std::FILE* stream);
    ~DefaultFile() override;

    int Read(void* buffer, int size) override;
    int Write(const void* buffer, int size) override;
    int Size() override;
    int Tell() override;
    void Seek(int position) override;

    // Flushes what was written to the disk and closes the stream; false when
    // a write fell short or the flush failed. The file is written in place,
    // so what was written stays either way.
    bool Commit() override;
    // Closes the stream without waiting for the disk.
    void Abandon() override;

private:
    enum class Use { kNone, kRead, kWrite };
    // A stream that is both read and written needs a seek between the two.
    void SwitchTo(Use use);

    std::FILE* stream_;
    Use last_use_ = Use::kNone;
    bool wrote_ = false;
    bool failed_ = false;
};

class DefaultFileSystem : public IFileSystem {
public:
    // FILE_READ alone opens an existing file whose name matches the stored name
    // of the file byte for byte (letter case included, whatever the host's
    // rules). Any mode with FILE_WRITE, with no case check, opens an empty
    // file for writing and reading that replaces the named one when it is
    // committed or deleted (a ReplacingFile); where no file can be created
    // beside it, or it is a device or pipe, the file is truncated and written
    // in place instead. Folders cannot be opened, nor can pipes and devices
    // be read. nullptr on failure.
    IFile* Open(const char* filename, int mode) override;
    const char* GetKind() const override { return "default"; }
};

// The one host file system of the process.
DefaultFileSystem& GetHostFileSystem();
