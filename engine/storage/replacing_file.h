// Writing a host file all at once. The bytes go into a temporary file beside
// the target (temporary_files.h), which is flushed to the disk and renamed
// over the target when the file is committed; until then the target keeps
// its old content, and a process killed meanwhile leaves the target as it
// was. The temporary file is open for reading too, so a writer can read
// back what it wrote.
//
// A file is committed by Commit, by deletion, and, when it is still open
// then, as the process ends through std::exit or a return from main, so
// that a game ended by the window's close button keeps what it wrote.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "engine/storage/default_file_system.h"

class ReplacingFile : public IFile {
public:
    // Removes the stale temporary files of the target's folder and opens a
    // new temporary file for target (relative to the working directory or
    // absolute; through a symbolic link, the file it points to is replaced).
    // The target is fixed as an absolute path now, so a later change of the
    // working directory does not move the commit.
    // nullptr when the target is a folder, exists but may not be written, or
    // the temporary file cannot be made; *write_in_place is then set when
    // the file can only be written where it is (its folder does not let us
    // create files, or it is no plain file).
    static ReplacingFile* Open(const std::string& target, bool* write_in_place);

    // Commits unless Commit or Abandon came first; a failed commit is
    // printed to standard output, as nobody is left to report it.
    ~ReplacingFile() override;

    int Read(void* buffer, int size) override;
    int Write(const void* buffer, int size) override;
    int Size() override;
    int Tell() override;
    void Seek(int position) override;

    // Flushes the temporary file to the disk and renames it over the target.
    // Refused (false, target unchanged) when a write fell short: a file
    // missing some of its bytes is never put in place. Only the first call
    // does anything.
    bool Commit() override;
    // Removes the temporary file; the target stays as it was.
    void Abandon() override;

    const std::string& GetTarget() const { return target_; }
    const std::string& GetTemporaryPath() const { return temporary_; }

private:
    ReplacingFile(std::unique_ptr<DefaultFile> file, std::string target, std::string temporary);

    std::unique_ptr<DefaultFile> file_;
    std::string target_;
    std::string temporary_;
    bool pending_ = true;
};

// Commits every replacing file of this process that is still open. Runs by
// itself at a normal exit; a process made by fork without exec never
// commits the files it inherited.
void CommitOpenReplacingFiles();
