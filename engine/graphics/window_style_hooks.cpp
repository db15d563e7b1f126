// How the engine services reach window styles.
#include <new>

#include "engine/graphics/window_style.h"
#include "engine/services/resource_hooks.h"

namespace {

// The style is handed out only after a complete load: a failed Load deletes the half-filled
// object, and nothrow new turns exhausted memory into the same null result, so callers have one
// condition to test.
CWindowStyle* LoadWindowStyleHook(IFileSystem& file_system, const char* path) {
    CWindowStyle* style = new (std::nothrow) CWindowStyle;
    if (style != nullptr && !style->Load(file_system, path)) {
        delete style;
        return nullptr;
    }
    return style;
}

void DestroyWindowStyleHook(CWindowStyle* style) { delete style; }

}  // namespace

void InstallWindowStyleHooks() {
    ResourceHooks& hooks = GetResourceHooks();
    hooks.load_window_style = LoadWindowStyleHook;
    hooks.destroy_window_style = DestroyWindowStyleHook;
}
