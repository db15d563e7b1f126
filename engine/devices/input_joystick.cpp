/*
 * Keeps one process-wide list of open SDL joysticks together with the axis and button values last
 * read from each. OpenJoysticks builds the list, PollJoysticks overwrites the values, and the
 * query functions only read what is stored, so a query shows no change until the next poll. The
 * joystick number that queries take is a position in this list, which Find checks before any
 * access.
 */
#include "engine/devices/input_joystick.h"

#include <SDL.h>

#include <vector>

#include "engine/devices/input.h"

namespace {

// JOYSTICK_MAX_AXIS is the highest axis number, 5, not a count, so six slots are needed.
constexpr int kMaxAxes = JOYSTICK_MAX_AXIS + 1;
constexpr int kMaxButtons = 32;  // the width of the button mask

// The struct has no destructor, so clearing the list does not close the device; OpenJoysticks does
// that by hand first.
struct Joystick {
    SDL_Joystick* device;
    int num_axes;
    int num_buttons;
    float axes[kMaxAxes];
    uint32_t buttons;
};

std::vector<Joystick>& Joysticks() {
    static std::vector<Joystick> joysticks;
    return joysticks;
}

// The pointer refers into the vector and goes stale once OpenJoysticks rebuilds it, so callers use
// it at once and don't keep it.
const Joystick* Find(int joystick) {
    const std::vector<Joystick>& all = Joysticks();
    if (joystick < 0 || joystick >= static_cast<int>(all.size())) return nullptr;
    return &all[static_cast<size_t>(joystick)];
}

// SDL reports a failed count as a negative number, which becomes 0 here; the upper limit keeps the
// polling loops inside the axis array and the 32-bit mask.
int Limit(int count, int most) { return count < 0 ? 0 : (count > most ? most : count); }

}  // namespace

// With the range -32768 .. 32767, a position of 0 gives 32768 / 65535 * 2 - 1, about 0.000015, so
// a centred stick is not exactly 0.
float NormalizeJoystickAxis(int64_t position, int64_t minimum, int64_t maximum) {
    if (maximum <= minimum) return 0.0f;
    double value = static_cast<double>(position - minimum) / static_cast<double>(maximum - minimum) * 2.0 - 1.0;
    if (value < -1.0) value = -1.0;
    if (value > 1.0) value = 1.0;
    return static_cast<float>(value);
}

void OpenJoysticks() {
    std::vector<Joystick>& all = Joysticks();
    for (Joystick& joystick : all) SDL_JoystickClose(joystick.device);
    all.clear();
    // Once per process, so that reopening does not pile up SDL's count.
    static const bool initialised = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!initialised) return;
    int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        SDL_Joystick* device = SDL_JoystickOpen(index);
        // A device that fails to open takes no slot: if SDL's device 0 fails, its device 1 becomes
        // joystick 0.
        if (device == nullptr) continue;
        Joystick joystick{};
        joystick.device = device;
        joystick.num_axes = Limit(SDL_JoystickNumAxes(device), kMaxAxes);
        joystick.num_buttons = Limit(SDL_JoystickNumButtons(device), kMaxButtons);
        all.push_back(joystick);
    }
}

void PollJoysticks() {
    std::vector<Joystick>& all = Joysticks();
    if (all.empty()) return;
    // The SDL getters below return the state cached by this update, so it has to come first.
    SDL_JoystickUpdate();
    for (Joystick& joystick : all) {
        if (!SDL_JoystickGetAttached(joystick.device)) continue;
        for (int axis = 0; axis < joystick.num_axes; ++axis) {
            // SDL reports -32768 .. 32767.
            joystick.axes[axis] =
                NormalizeJoystickAxis(SDL_JoystickGetAxis(joystick.device, axis), -32768, 32767);
        }
        uint32_t buttons = 0;
        for (int button = 0; button < joystick.num_buttons; ++button) {
            if (SDL_JoystickGetButton(joystick.device, button)) buttons |= 1u << button;
        }
        joystick.buttons = buttons;
    }
}

int GetNumJoysticks() { return static_cast<int>(Joysticks().size()); }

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
    // An axis the device lacks but below 6 passes this check and reads the 0 its slot was
    // initialised with.
    if (found == nullptr || axis < 0 || axis >= kMaxAxes) return 0.0f;
    return found->axes[axis];
}

bool IsJoystickButtonPressed(int joystick, int button) {
    const Joystick* found = Find(joystick);
    if (found == nullptr || button < 0 || button >= kMaxButtons) return false;
    return (found->buttons >> button) & 1u;
}
