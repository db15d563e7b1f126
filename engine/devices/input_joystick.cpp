/*
 * Keeps a list of the joysticks seen since the last OpenJoysticks and answers queries from values
 * copied out of SDL. OpenJoysticks starts SDL's layer, empties the list and refills it through
 * FollowDevices; PollJoysticks follows the devices again and then copies the axes, buttons and
 * d-pad of each present pad, through the controller layer or the raw interface. The queries read
 * those copies, which change with a poll or when FollowDevices releases or opens a pad. Everything
 * shares the one State() object, which has no lock.
 */
#include "engine/devices/input_joystick.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/devices/input.h"

namespace {

constexpr int kMaxAxes = JOYSTICK_MAX_AXIS + 1;
constexpr int kMaxButtons = 32;  // the width of the button mask
// Mapped pads have at least the buttons of the standard order up to the
// d-pad; further ones (misc, paddles, touchpad) count when the pad has them.
constexpr int kStandardButtons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
constexpr const char* kMappingFile = "system/gamecontrollerdb.txt";

// The guid and both counts outlive the device: Release leaves them, so an absent pad can be
// matched again and still reports how many axes and buttons it had. There is no destructor; an
// entry must go through Release before it is dropped, or its SDL handle stays open.
struct Joystick {
    SDL_JoystickGUID guid;
    SDL_JoystickID instance;  // -1 while the device is away
    SDL_Joystick* device;     // nullptr while away
    SDL_GameController* controller;  // set for pads read in the standard order
    int num_axes;
    int num_buttons;
    float axes[kMaxAxes];
    uint32_t buttons;
    int dpad_x, dpad_y;  // raw pads: the first hat
};

struct JoystickState {
    // Stays false when SDL's layer could not be started; FollowDevices then does nothing and the
    // next OpenJoysticks tries again.
    bool started = false;
    JoystickLayout layout = JOYSTICK_LAYOUT_STANDARD;
    std::vector<Joystick> list;
};

JoystickState& State() {
    static JoystickState state;
    return state;
}

// The pointer goes into the vector and holds only until the list grows or is cleared, so callers
// read from it at once and do not keep it.
const Joystick* Find(int joystick) {
    const std::vector<Joystick>& all = State().list;
    if (joystick < 0 || joystick >= static_cast<int>(all.size())) return nullptr;
    return &all[static_cast<size_t>(joystick)];
}

// A negative count, SDL's error answer, becomes 0, and a large one is cut: a raw device with 8
// axes and 40 buttons is read as 6 and 32.
int Limit(int count, int most) { return count < 0 ? 0 : (count > most ? most : count); }

void Release(Joystick& joystick) {
    // SDL_GameControllerClose also closes the joystick beneath it, and for a mapped pad device is
    // that same joystick, so closing both would close it twice.
    if (joystick.controller != nullptr) {
        SDL_GameControllerClose(joystick.controller);
    } else if (joystick.device != nullptr) {
        SDL_JoystickClose(joystick.device);
    }
    joystick.controller = nullptr;
    joystick.device = nullptr;
    joystick.instance = -1;
    // Away: nothing held, every axis centred.
    for (float& axis : joystick.axes) axis = 0.0f;
    joystick.buttons = 0;
    joystick.dpad_x = joystick.dpad_y = 0;
}

// Gives the highest present button plus one, so that button numbers stay valid across gaps: a pad
// with the touchpad (20) but no paddles counts 21.
int MappedButtonCount(SDL_GameController* controller) {
    int count = kStandardButtons;
    for (int button = kStandardButtons; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        if (SDL_GameControllerHasButton(controller, static_cast<SDL_GameControllerButton>(button))) {
            count = button + 1;
        }
    }
    return count;
}

// Opens device index into joystick (whose place is already chosen).
bool Open(int index, Joystick* joystick) {
    joystick->controller = nullptr;
    joystick->device = nullptr;
    // SDL_IsGameController depends on the mappings known at this moment, which is why Start loads
    // the file before FollowDevices opens anything. A controller that will not open falls through
    // to the raw branch.
    if (State().layout == JOYSTICK_LAYOUT_STANDARD && SDL_IsGameController(index)) {
        joystick->controller = SDL_GameControllerOpen(index);
    }
    if (joystick->controller != nullptr) {
        joystick->device = SDL_GameControllerGetJoystick(joystick->controller);
        joystick->num_axes = kMaxAxes;
        joystick->num_buttons = MappedButtonCount(joystick->controller);
    } else {
        joystick->device = SDL_JoystickOpen(index);
        if (joystick->device == nullptr) return false;
        joystick->num_axes = Limit(SDL_JoystickNumAxes(joystick->device), kMaxAxes);
        joystick->num_buttons = Limit(SDL_JoystickNumButtons(joystick->device), kMaxButtons);
    }
    joystick->instance = SDL_JoystickInstanceID(joystick->device);
    return true;
}

bool IsPresent(SDL_JoystickID instance) {
    for (const Joystick& joystick : State().list) {
        if (joystick.device != nullptr && joystick.instance == instance) return true;
    }
    return false;
}

// Where a newly arrived device goes: the first empty place of a device of
// the same kind, or -1 for a new place at the end.
int VacantPlaceOf(const SDL_JoystickGUID& guid) {
    const std::vector<Joystick>& all = State().list;
    for (size_t i = 0; i < all.size(); ++i) {
        // Two pads of one model can share a guid, so the first to return takes the lower empty
        // place, whichever it had before.
        if (all[i].device == nullptr && std::memcmp(&all[i].guid, &guid, sizeof guid) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Lets go of devices that went away and opens those that arrived.
void FollowDevices() {
    JoystickState& state = State();
    if (!state.started) return;
    // Finds arrivals and removals (SDL's event loop does not: joystick
    // events are switched off, see Start).
    SDL_JoystickUpdate();
    // Removals come before arrivals, so a pad replugged between two refreshes finds its old place
    // already empty.
    for (Joystick& joystick : state.list) {
        if (joystick.device != nullptr && !SDL_JoystickGetAttached(joystick.device)) Release(joystick);
    }
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        const SDL_JoystickID instance = SDL_JoystickGetDeviceInstanceID(index);
        // Device indices shift as pads come and go, so the instance id is what tells whether a
        // listed device is already open.
        if (instance < 0 || IsPresent(instance)) continue;
        Joystick arrived{};
        arrived.guid = SDL_JoystickGetDeviceGUID(index);
        // A device that cannot be opened takes no place.
        if (!Open(index, &arrived)) continue;
        const int place = VacantPlaceOf(arrived.guid);
        if (place < 0) {
            state.list.push_back(arrived);
        } else {
            state.list[static_cast<size_t>(place)] = arrived;
        }
    }
}

std::string ReadFileText(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::string();
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

void Start() {
    JoystickState& state = State();
    if (state.started) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    state.started = true;
    // Joysticks are read by polling; their events would only crowd the key
    // and mouse events out of the few that each message pump takes.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    const std::string mappings = ReadFileText(kMappingFile);
    if (!mappings.empty()) AddJoystickMappings(mappings);
}

float AxisOf(SDL_GameController* controller, SDL_GameControllerAxis axis) {
    const Sint16 value = SDL_GameControllerGetAxis(controller, axis);
    // Triggers rest at 0 and go to 32767.
    if (axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        // The shared scaling gives -1 .. 1, which is halved and shifted: a trigger at 0 gives -1
        // and then 0, one at 32767 gives 1 and then 1.
        return NormalizeJoystickAxis(value, 0, 32767) * 0.5f + 0.5f;
    }
    return NormalizeJoystickAxis(value, -32768, 32767);
}

void ReadMapped(Joystick& joystick) {
    for (int axis = 0; axis < kMaxAxes; ++axis) {
        joystick.axes[axis] = AxisOf(joystick.controller, static_cast<SDL_GameControllerAxis>(axis));
    }
    uint32_t buttons = 0;
    // num_buttons is at least 15 here, so the d-pad bits 11 to 14 used below are filled in on
    // every mapped pad.
    for (int button = 0; button < joystick.num_buttons; ++button) {
        if (SDL_GameControllerGetButton(joystick.controller, static_cast<SDL_GameControllerButton>(button))) {
            buttons |= 1u << button;
        }
    }
    joystick.buttons = buttons;
    auto held = [&](SDL_GameControllerButton button) { return (buttons >> button) & 1u ? 1 : 0; };
    joystick.dpad_x = held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) - held(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    joystick.dpad_y = held(SDL_CONTROLLER_BUTTON_DPAD_DOWN) - held(SDL_CONTROLLER_BUTTON_DPAD_UP);
}

void ReadRaw(Joystick& joystick) {
    for (int axis = 0; axis < joystick.num_axes; ++axis) {
        // SDL reports -32768 .. 32767.
        joystick.axes[axis] = NormalizeJoystickAxis(SDL_JoystickGetAxis(joystick.device, axis), -32768, 32767);
    }
    uint32_t buttons = 0;
    for (int button = 0; button < joystick.num_buttons; ++button) {
        if (SDL_JoystickGetButton(joystick.device, button)) buttons |= 1u << button;
    }
    joystick.buttons = buttons;
    const Uint8 hat = SDL_JoystickNumHats(joystick.device) > 0 ? SDL_JoystickGetHat(joystick.device, 0) : 0;
    joystick.dpad_x = ((hat & SDL_HAT_RIGHT) ? 1 : 0) - ((hat & SDL_HAT_LEFT) ? 1 : 0);
    joystick.dpad_y = ((hat & SDL_HAT_DOWN) ? 1 : 0) - ((hat & SDL_HAT_UP) ? 1 : 0);
}

}  // namespace

float NormalizeJoystickAxis(int64_t position, int64_t minimum, int64_t maximum) {
    if (maximum <= minimum) return 0.0f;
    // A raw 0 in the range -32768 .. 32767 gives 32768 / 65535 * 2 - 1, about 0.000015 and not
    // exactly 0, because the range has no whole number at its middle.
    double value = static_cast<double>(position - minimum) / static_cast<double>(maximum - minimum) * 2.0 - 1.0;
    if (value < -1.0) value = -1.0;
    if (value > 1.0) value = 1.0;
    return static_cast<float>(value);
}

int AddJoystickMappings(const std::string& text) {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return 0;
    int added = 0;
    if (!text.empty()) {
        // The stream reads the text in place, and the final 1 makes SDL free the stream itself.
        added = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
        if (added < 0) added = 0;
    }
    // SDL read the user's variable when it started; read again it wins over
    // what was just added.
    if (const char* own = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG)) {
        const std::string user(own);
        if (!user.empty()) {
            SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(user.data(), static_cast<int>(user.size())), 1);
        }
    }
    return added;
}

void SetJoystickLayout(JoystickLayout layout) { State().layout = layout; }
JoystickLayout GetJoystickLayout() { return State().layout; }

void OpenJoysticks() {
    Start();
    JoystickState& state = State();
    for (Joystick& joystick : state.list) Release(joystick);
    state.list.clear();
    FollowDevices();
}

void PollJoysticks() {
    FollowDevices();
    for (Joystick& joystick : State().list) {
        // An absent pad keeps the zeros Release gave it. For the others FollowDevices has just
        // updated SDL's state, so the reads need no update of their own.
        if (joystick.device == nullptr) continue;
        if (joystick.controller != nullptr) {
            ReadMapped(joystick);
        } else {
            ReadRaw(joystick);
        }
    }
}

int GetNumJoysticks() {
    // May open or release pads but reads no axes: a pad that has just arrived shows centred axes
    // and no buttons until the next PollJoysticks.
    FollowDevices();
    return static_cast<int>(State().list.size());
}

bool IsJoystickMapped(int joystick) {
    const Joystick* found = Find(joystick);
    // An absent pad answers false even if it was mapped, since Release clears its controller.
    return found != nullptr && found->controller != nullptr;
}

int GetNumJoystickAxes(int joystick) {
    const Joystick* found = Find(joystick);
    return found ? found->num_axes : 0;
}

int GetNumJoystickButtons(int joystick) {
    const Joystick* found = Find(joystick);
    return found ? found->num_buttons : 0;
}

float GetJoystickAxis(int joystick, int axis) {
    const Joystick* found = Find(joystick);
    // The limit is the array size, not num_axes: an axis the pad lacks reads the 0 its slot was
    // created with.
    if (found == nullptr || axis < 0 || axis >= kMaxAxes) return 0.0f;
    return found->axes[axis];
}

bool IsJoystickButtonPressed(int joystick, int button) {
    const Joystick* found = Find(joystick);
    if (found == nullptr || button < 0 || button >= kMaxButtons) return false;
    return (found->buttons >> button) & 1u;
}

void GetJoystickDpad(int joystick, int* dx, int* dy) {
    const Joystick* found = Find(joystick);
    *dx = found ? found->dpad_x : 0;
    *dy = found ? found->dpad_y : 0;
}
