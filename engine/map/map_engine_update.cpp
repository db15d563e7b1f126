// CMapEngine: the world update (animated tiles, persons, triggers, the colour
// mask fade, delay scripts, edge crossing, the camera, the update script) and
// the input step of the frame loop (keys, bindings, player movement,
// joystick buttons).

#include <climits>
#include <cmath>

#include "engine/devices/input.h"
#include "engine/map/map_engine.h"
#include "engine/services/engine_interface.h"

namespace {

constexpr int kKeyEscape = 1;
constexpr int kKeyF1 = 2;

int TruncToInt(double value) {
    if (std::isnan(value)) return 0;
    return static_cast<int>(std::max<double>(INT_MIN, std::min<double>(INT_MAX, value)));
}

}  // namespace

bool CMapEngine::UpdateWorld(bool in_loop) {
    if (!map_loaded_) return true;
    AnimateTiles();
    if (!UpdatePersons()) return false;
    if (in_loop) {
        // From the last input person to the first; a trigger may detach or
        // destroy persons, so the list is read again for every entry.
        for (size_t i = input_list_.size(); i-- > 0;) {
            if (i >= input_list_.size()) continue;
            if (!CheckTriggers(input_list_[i])) return false;
        }
    }
    StepColorMask();
    if (!RunDelayScripts()) return false;
    if (in_loop && !CrossEdges()) return false;
    if (camera_attached_ && camera_person_ >= 0 && camera_person_ < GetNumPersons()) {
        const CPerson& person = GetPerson(camera_person_);
        camera_x_ = TruncToInt(person.x);
        camera_y_ = TruncToInt(person.y);
        camera_layer_ = person.layer;
    }
    if (update_script_ != nullptr && !engine_->IsScriptRunning(update_script_)) {
        if (!RunScript(update_script_, &script_error_)) return Fail("Could not execute update script\n" + script_error_);
    }
    return true;
}

// Each table entry shows its tile's current animation frame; it moves on
// when its countdown runs out, and stops at the first tile that is not
// animated.
void CMapEngine::AnimateTiles() {
    for (LayerState& state : layer_states_) ++state.frame_counter;
    const CTileset& tileset = map_.tileset;
    const int count = std::min<int>(tileset.GetNumTiles(), static_cast<int>(animation_.size()));
    for (int i = count - 1; i >= 0; --i) {
        if (!tileset.GetTile(i).animated) continue;
        AnimationEntry& entry = animation_[static_cast<size_t>(i)];
        if (!tileset.IsValidTile(entry.current) || !tileset.GetTile(entry.current).animated) continue;
        if (entry.countdown > INT_MIN) --entry.countdown;
        if (entry.countdown >= 0 || !tileset.IsValidTile(entry.next)) continue;
        const CTile& next = tileset.GetTile(entry.next);
        entry.current = entry.next;
        entry.countdown = next.delay;
        entry.next = next.next_tile;
        shown_tiles_[static_cast<size_t>(i)] = entry.current;
    }
}

// --- Colour mask ---------------------------------------------------------------------

void CMapEngine::SetColorMask(PixelRGBA color, int frames) {
    if (frames == 0) {
        mask_current_ = color;
    } else if (mask_current_.alpha == 0) {
        mask_current_ = PixelRGBA{color.red, color.green, color.blue, 0};
    }
    mask_total_ = mask_remaining_ = frames;
    mask_start_ = mask_current_;
    mask_destination_ = color;
}

// The current colour moves from the start to the destination in total
// steps and reaches it on the step after the last.
void CMapEngine::StepColorMask() {
    if (mask_remaining_ > 0 && mask_total_ > 0) {
        const int64_t remaining = mask_remaining_;
        const int64_t done = static_cast<int64_t>(mask_total_) - mask_remaining_;
        auto mix = [&](uint8_t start, uint8_t destination) {
            return static_cast<uint8_t>((remaining * start + done * destination) / mask_total_);
        };
        mask_current_ = PixelRGBA{mix(mask_start_.red, mask_destination_.red),
                                  mix(mask_start_.green, mask_destination_.green),
                                  mix(mask_start_.blue, mask_destination_.blue),
                                  mix(mask_start_.alpha, mask_destination_.alpha)};
        --mask_remaining_;
    } else {
        mask_current_ = mask_destination_;
    }
}

// --- Edge crossing ------------------------------------------------------------------

// The camera of the previous update beyond an edge of its layer runs the
// default edge script and then the map's; a script that changed the map ends
// the crossing.
bool CMapEngine::CrossEdges() {
    const int layer = map_.IsValidLayer(camera_layer_) ? camera_layer_ : 0;
    const int64_t width = static_cast<int64_t>(map_.tileset.GetTileWidth()) * map_.layers[static_cast<size_t>(layer)].GetWidth();
    const int64_t height =
        static_cast<int64_t>(map_.tileset.GetTileHeight()) * map_.layers[static_cast<size_t>(layer)].GetHeight();
    const uint64_t generation = map_generation_;
    auto cross = [&](int which) {
        return RunDefaultMapScript(which) && (generation != map_generation_ || RunMapScript(which));
    };
    if (camera_x_ < 0) {
        if (!cross(SCRIPT_ON_LEAVE_MAP_WEST)) return false;
    } else if (camera_x_ > width) {
        if (!cross(SCRIPT_ON_LEAVE_MAP_EAST)) return false;
    }
    if (generation != map_generation_) return true;
    if (camera_y_ < 0) {
        if (!cross(SCRIPT_ON_LEAVE_MAP_NORTH)) return false;
    } else if (camera_y_ > height) {
        if (!cross(SCRIPT_ON_LEAVE_MAP_SOUTH)) return false;
    }
    return true;
}

// --- Input ----------------------------------------------------------------------------

bool CMapEngine::ProcessInput() {
    RefreshInput();
    std::array<uint8_t, 256> keys;
    for (int key = 0; key < 256; ++key) keys[static_cast<size_t>(key)] = IsKeyPressed(key) ? 1 : 0;
    ClearKeyQueue();

    for (int key = 255; key >= 0; --key) {
        const size_t k = static_cast<size_t>(key);
        if (keys[k] == previous_keys_[k]) continue;
        if (keys[k] != 0) {
            if (IsKeyBound(key)) {
                if (!RunKeyBinding(key, true)) return false;
            } else if (key == kKeyEscape) {
                exit_requested_ = true;
            } else if (key == kKeyF1) {
                frame_skipping_ = !frame_skipping_;
                ResyncClock();
            }
        } else if (IsKeyBound(key)) {
            if (!RunKeyBinding(key, false)) return false;
        }
    }
    // A script above that refreshed the input decides what the next frame
    // compares against.
    for (int key = 0; key < 256; ++key) previous_keys_[static_cast<size_t>(key)] = IsKeyPressed(key) ? 1 : 0;

    QueuePlayerMovement();
    return RunJoystickBindings();
}

// Input persons with nothing left to do walk by their player's keys and
// joystick; keys (and their joystick axes) that are bound are left to the
// bindings.
void CMapEngine::QueuePlayerMovement() {
    for (int index : input_list_) {
        if (index < 0 || index >= GetNumPersons()) continue;
        CPerson& person = GetPerson(index);
        if (!person.commands.empty()) continue;
        const PlayerKeys& keys = person.player_keys;
        const int up = keys.Get(PLAYER_KEY_UP);
        const int down = keys.Get(PLAYER_KEY_DOWN);
        const int left = keys.Get(PLAYER_KEY_LEFT);
        const int right = keys.Get(PLAYER_KEY_RIGHT);
        auto held = [this](int key) { return IsKeyPressed(key) && !IsKeyBound(key); };
        int dx = 0, dy = 0;
        if (keys.allow_keyboard) {
            if (held(up)) dy = -1;
            if (held(right)) dx = 1;
            if (held(down)) dy += 1;
            if (held(left)) dx -= 1;
        }
        // The player's pad: its left stick and its d-pad.
        const int pad = keys.joypad;
        if (keys.allow_joypad && person.player >= 0 && pad >= 0 && pad < GetNumJoysticks()) {
            int pad_dx = 0, pad_dy = 0;
            GetJoystickDpad(pad, &pad_dx, &pad_dy);
            if (!IsKeyBound(left) && !IsKeyBound(right))
                dx += static_cast<int>(std::floor(GetJoystickAxis(pad, JOYSTICK_AXIS_X) + 0.5)) + pad_dx;
            if (!IsKeyBound(up) && !IsKeyBound(down))
                dy += static_cast<int>(std::floor(GetJoystickAxis(pad, JOYSTICK_AXIS_Y) + 0.5)) + pad_dy;
        }
        const int sx = (dx > 0) - (dx < 0);
        const int sy = (dy > 0) - (dy < 0);
        if (sx == 0 && sy == 0) continue;
        auto queue = [&person](int command, bool immediate) { person.commands.push_back({command, immediate, {}}); };
        if (sy != 0) queue(sy < 0 ? COMMAND_MOVE_NORTH : COMMAND_MOVE_SOUTH, true);
        if (sx != 0) queue(sx < 0 ? COMMAND_MOVE_WEST : COMMAND_MOVE_EAST, true);
        static const int kFaces[3][3] = {
            {COMMAND_FACE_NORTHWEST, COMMAND_FACE_NORTH, COMMAND_FACE_NORTHEAST},
            {COMMAND_FACE_WEST, COMMAND_WAIT, COMMAND_FACE_EAST},
            {COMMAND_FACE_SOUTHWEST, COMMAND_FACE_SOUTH, COMMAND_FACE_SOUTHEAST},
        };
        queue(kFaces[sy + 1][sx + 1], false);
    }
}

// Buttons of bound joysticks that went down or up since the last check run
// their binding's scripts. Bindings may change in those scripts, so each is
// looked up again for every button.
bool CMapEngine::RunJoystickBindings() {
    // Only the input step serves bindings, and no script can start it again,
    // so one list serves every frame.
    std::vector<int>& joysticks = bound_joysticks_;
    joysticks.clear();
    for (const auto& entry : joystick_bindings_) joysticks.push_back(entry.first);
    const int available = GetNumJoysticks();
    for (int joystick : joysticks) {
        if (joystick < 0 || joystick >= available) continue;
        const int buttons = GetNumJoystickButtons(joystick);
        for (int button = 0; button < buttons; ++button) {
            auto joy = joystick_bindings_.find(joystick);
            if (joy == joystick_bindings_.end()) break;
            std::vector<bool>& pressed = joy->second.pressed;
            if (pressed.size() < static_cast<size_t>(buttons)) pressed.resize(static_cast<size_t>(buttons), false);
            const bool now = IsJoystickButtonPressed(joystick, button);
            if (now == pressed[static_cast<size_t>(button)]) continue;
            pressed[static_cast<size_t>(button)] = now;
            auto bound = joy->second.buttons.find(button);
            if (bound == joy->second.buttons.end()) continue;
            ScriptHandle* handle = now ? bound->second.down : bound->second.up;
            std::string error;
            const bool ok = RunScript(handle, &error);
            ResyncClock();
            if (!ok)
                return Fail(std::string(now ? "Could not execute button down script\n"
                                            : "Could not execute button up script\n") +
                            error);
        }
    }
    return true;
}
