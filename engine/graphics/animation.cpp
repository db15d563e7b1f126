// The animation factory: the reader is chosen by the file's extension.
#include "engine/graphics/animation.h"

#include <cstring>
#include <memory>

#include "engine/graphics/flic_animation.h"
#include "engine/graphics/mng_animation.h"
#include "engine/services/resource_hooks.h"

namespace {

// Compares bytes, so ".MNG" does not match, and a path that is nothing but the extension is
// refused.
bool EndsWith(const std::string& path, const char* extension) {
    const size_t length = std::strlen(extension);
    return path.size() > length && path.compare(path.size() - length, length, extension) == 0;
}

template <class Reader>
IAnimation* OpenWith(IFileSystem& file_system, const std::string& path) {
    // The unique_ptr frees the reader when Open fails; on success release hands ownership to the
    // caller.
    std::unique_ptr<Reader> reader(new Reader());
    if (!reader->Open(file_system, path)) return nullptr;
    return reader.release();
}

// The hook passes a C string, so this wrapper converts it to the std::string that OpenAnimation
// takes.
IAnimation* LoadAnimationHook(IFileSystem& file_system, const char* path) { return OpenAnimation(file_system, path); }

}  // namespace

IAnimation* OpenAnimation(IFileSystem& file_system, const std::string& path) {
    if (EndsWith(path, ".mng") || EndsWith(path, ".jng")) return OpenWith<CMNGAnimation>(file_system, path);
    if (EndsWith(path, ".flic") || EndsWith(path, ".flc") || EndsWith(path, ".fli"))
        return OpenWith<CFLICAnimation>(file_system, path);
    // The extension alone decides; the file's contents are not looked at to find a reader.
    return nullptr;
}

void InstallAnimationHooks() { GetResourceHooks().load_animation = LoadAnimationHook; }
