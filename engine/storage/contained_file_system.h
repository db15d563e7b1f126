// The one way a game's files are opened: a file system that opens only what
// lies inside the working directory (the game folder during a game, the
// engine directory while a "/common/" name is opened, system/scripts while a
// system script is read). Each name is read as a game written on Windows
// means it and must stay inside, symbolic links included (contained_path.h),
// for reading and for writing alike. The engine services hand this file
// system to every loader, so a name a file holds (a map's tileset, say) is
// contained as well, without the loader doing anything.
#pragma once

#include "engine/storage/file_system.h"

class ContainedFileSystem : public IFileSystem {
public:
    // Opens through inner (not owned), with the name resolved first.
    explicit ContainedFileSystem(IFileSystem& inner) : inner_(inner) {}

    // nullptr for an absolute name or one that leads out of the working
    // directory, by ".." or by a symbolic link (the reason is printed).
    IFile* Open(const char* filename, int mode) override;
    const char* GetKind() const override { return inner_.GetKind(); }
    // False, the file untouched, for a name Open refuses.
    bool ReplaceContents(const char* filename, const void* data, int size) override;

private:
    IFileSystem& inner_;
};

// The host file system behind such a check: for the files a game writes and
// for the host-only files it names (playlists, system scripts).
ContainedFileSystem& GetContainedHostFileSystem();
