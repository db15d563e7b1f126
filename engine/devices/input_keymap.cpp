// SDL keys to the engine's key codes: the inverse of the shared SDL key table,
// plus the right-hand twins of the keys that have one code for both sides.
#include "engine/devices/input.h"

#include <unordered_map>

#include "engine/platform/sdl_keys.h"

namespace {

std::unordered_map<int, int> BuildKeyMap() {
    std::unordered_map<int, int> map;
    size_t count = 0;
    const SdlKeyBinding* bindings = GetSdlKeyBindings(&count);
    for (size_t i = 0; i < count; ++i) map[bindings[i].key] = bindings[i].code;
    // One code for Shift, Ctrl and Alt whichever side is pressed, and the
    // keypad's Enter is Enter.
    const int twins[][2] = {{SDLK_RSHIFT, SDLK_LSHIFT},
                            {SDLK_RCTRL, SDLK_LCTRL},
                            {SDLK_RALT, SDLK_LALT},
                            {SDLK_KP_ENTER, SDLK_RETURN}};
    for (const auto& twin : twins) {
        auto found = map.find(twin[1]);
        if (found != map.end()) map.emplace(twin[0], found->second);
    }
    return map;
}

}  // namespace

int KeyCodeFromSdl(int sdl_keycode) {
    static const std::unordered_map<int, int> map = BuildKeyMap();
    auto found = map.find(sdl_keycode);
    return found == map.end() ? 0 : found->second;
}
