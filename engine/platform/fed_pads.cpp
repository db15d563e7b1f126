/*
 * Drives SDL virtual joysticks that are addressed by small numbers. A pad is attached as a virtual
 * device, opened, and its handle put into the first empty slot of one process-wide table; the
 * slot's index is the number by which the button, axis and detach calls find it again. Detaching
 * empties the slot without shrinking the table, so the other pads keep their numbers. SDL's
 * joystick subsystem has to be running before a pad is attached.
 */
#include "engine/platform/fed_pads.h"

#include <SDL.h>

#include <vector>

#include "engine/platform/input_feed.h"

namespace {

constexpr int kAxes = 6;
constexpr int kButtons = 16;
constexpr int kHats = 1;

// Indexed by fed pad number; nullptr where no pad is plugged in.
std::vector<SDL_Joystick*>& Pads() {
    static std::vector<SDL_Joystick*> pads;
    return pads;
}

// SDL tells pads of one vendor and product apart by little more than those
// ids, so each name gets a product id of its own (never 0, which would make
// SDL build the GUID from the name instead).
Uint16 ProductOf(const std::string& name) {
    // A 32-bit FNV-1a hash, folded to 16 bits by mixing its upper half into the lower. It depends
    // on the name alone, so a name has the same id in every run.
    uint32_t hash = 2166136261u;
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    const Uint16 product = static_cast<Uint16>(hash ^ (hash >> 16));
    return product != 0 ? product : 1;
}

SDL_VirtualJoystickDesc Description(const std::string& name) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;  // no mapping of its own
    desc.naxes = kAxes;
    desc.nbuttons = kButtons;
    desc.nhats = kHats;
    desc.vendor_id = kFedPadVendor;
    desc.product_id = ProductOf(name);
    // The description holds a pointer into name, so name has to stay alive and unchanged until the
    // attach call has used it.
    desc.name = name.c_str();
    return desc;
}

// Device indices shift as devices come and go while an instance id stays with its device, so the
// index is looked up right before use. -1 when the device is gone.
int DeviceIndexOf(SDL_JoystickID instance) {
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        if (SDL_JoystickGetDeviceInstanceID(index) == instance) return index;
    }
    return -1;
}

SDL_Joystick* Find(int number, std::string* error) {
    std::vector<SDL_Joystick*>& pads = Pads();
    if (number >= 0 && number < static_cast<int>(pads.size()) && pads[static_cast<size_t>(number)] != nullptr) {
        return pads[static_cast<size_t>(number)];
    }
    *error = "no fed pad " + std::to_string(number);
    return nullptr;
}

bool Running(std::string* error) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) != 0) return true;
    *error = "joysticks are not running";
    return false;
}

}  // namespace

bool AttachFedPad(const std::string& name, int* number, std::string* error) {
    if (!Running(error)) return false;
    const SDL_VirtualJoystickDesc desc = Description(name);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (pad == nullptr) {
        *error = std::string("cannot attach a pad: ") + SDL_GetError();
        // The device exists even though it could not be opened. It is removed after the message is
        // built, so that this call cannot replace SDL's error text.
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        return false;
    }
    std::vector<SDL_Joystick*>& pads = Pads();
    // With pads 0, 1 and 2 plugged in and 1 detached, the next pad becomes 1; with no gap the
    // table grows by one.
    size_t free = 0;
    while (free < pads.size() && pads[free] != nullptr) ++free;
    if (free == pads.size()) pads.push_back(nullptr);
    pads[free] = pad;
    *number = static_cast<int>(free);
    return true;
}

bool SetFedPadButton(int number, int button, bool down, std::string* error) {
    SDL_Joystick* pad = Find(number, error);
    if (pad == nullptr) return false;
    if (SDL_JoystickSetVirtualButton(pad, button, down ? SDL_PRESSED : SDL_RELEASED) != 0) {
        *error = "pad " + std::to_string(number) + " has no button " + std::to_string(button);
        return false;
    }
    return true;
}

bool SetFedPadAxis(int number, int axis, int value, std::string* error) {
    SDL_Joystick* pad = Find(number, error);
    if (pad == nullptr) return false;
    // The cast keeps 16 bits, so value has to lie within -32768 .. 32767; the feed's parser checks
    // that.
    if (SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value)) != 0) {
        *error = "pad " + std::to_string(number) + " has no axis " + std::to_string(axis);
        return false;
    }
    return true;
}

bool DetachFedPad(int number, std::string* error) {
    SDL_Joystick* pad = Find(number, error);
    if (pad == nullptr) return false;
    // The instance id is read from the open handle, so this has to come before the close.
    const int index = DeviceIndexOf(SDL_JoystickInstanceID(pad));
    if (index >= 0) SDL_JoystickDetachVirtual(index);
    SDL_JoystickClose(pad);
    Pads()[static_cast<size_t>(number)] = nullptr;
    return true;
}

// Attaches a pad for a moment to have SDL work out the GUID from the same description that
// AttachFedPad uses. Empty when joysticks are not running or the attach fails.
std::string FedPadGuid(const std::string& name) {
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) return std::string();
    const SDL_VirtualJoystickDesc desc = Description(name);
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    if (index < 0) return std::string();
    char text[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), text, sizeof text);
    SDL_JoystickDetachVirtual(index);
    return text;
}
