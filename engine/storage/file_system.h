// Byte-level file access shared by every loader: an open file (IFile) and a
// file system that opens files by name (IFileSystem). The host file system and
// package archives implement them, so resources load the same way from both.
#pragma once

#include <cstdint>

enum FileMode { FILE_READ = 1, FILE_WRITE = 2 };

class IFile {
public:
    // Deleting the object closes the file; a file opened for writing is
    // committed first (see Commit), as if Commit had been called.
    virtual ~IFile() = default;
    // Returns the number of bytes actually read (0 at or past the end).
    virtual int Read(void* buffer, int size) = 0;
    virtual int Write(const void* buffer, int size) = 0;
    // Total size in bytes; does not move the position.
    virtual int Size() = 0;
    virtual int Tell() = 0;
    // Absolute position from the start.
    virtual void Seek(int position) = 0;

    // Ends the writing: everything written becomes the content of the file
    // on the disk, and the file is closed. True when every byte that was
    // written got there. On file systems that replace files whole, the file
    // keeps its old content until this point and holds the new content all
    // at once afterwards. Afterwards the object only needs deleting.
    virtual bool Commit() { return true; }
    // Ends the writing without a commit: where the file system can do so,
    // the file keeps the content it had before it was opened. Afterwards the
    // object only needs deleting.
    virtual void Abandon() {}
};

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // A new file owned by the caller, or nullptr. mode is a set of FileMode bits.
    // A file opened with FILE_WRITE starts empty; its content reaches the
    // named file when it is committed or deleted (IFile::Commit).
    virtual IFile* Open(const char* filename, int mode) = 0;
    // "default" for the host file system, "package" for package archives.
    virtual const char* GetKind() const = 0;
    // Replaces the whole content of a file (created when missing) with size
    // bytes of data; true when every byte was written. File systems that can
    // do so make it all-or-nothing: afterwards the file holds either its old
    // content or all of the new one, even if the process dies meanwhile.
    virtual bool ReplaceContents(const char* filename, const void* data, int size) {
        if (size < 0) return false;
        IFile* file = Open(filename, FILE_WRITE);
        if (file == nullptr) return false;
        bool complete = size == 0 || file->Write(data, size) == size;
        if (complete) {
            complete = file->Commit();
        } else {
            file->Abandon();
        }
        delete file;
        return complete;
    }
};
