// The host file system: files relative to the working directory, opened as
// C-library streams in binary mode.
#pragma once

#include "engine/storage/file_system.h"

#include <cstdio>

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

private:
    std::FILE* stream_;
};

class DefaultFileSystem : public IFileSystem {
public:
    // FILE_READ alone opens an existing file whose name matches the stored name
    // of the file byte for byte (letter case included, whatever the host's
    // rules); any mode with FILE_WRITE creates or truncates the file, with no
    // case check. Folders cannot be opened. nullptr on failure.
    IFile* Open(const char* filename, int mode) override;
    const char* GetKind() const override { return "default"; }
    // Writes a temporary file beside the target, flushes it to the disk and
    // renames it over the target, so the target is never half written.
    bool ReplaceContents(const char* filename, const void* data, int size) override;
};

// The one host file system of the process.
DefaultFileSystem& GetHostFileSystem();
