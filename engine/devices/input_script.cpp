// The keyboard, mouse and joystick functions of the script interface. Key
// and mouse queries pump window messages first, or take a full refresh
// (messages, lock states, key snapshot, joysticks), as each function needs.

#include "engine/devices/input_script.h"

#include "engine/devices/input.h"
#include "engine/platform/message_pump.h"
#include "engine/script/binding_script.h"

namespace {

// The wrappers here share names with the engine functions they call, so the :: is needed: without
// it the name would mean the wrapper itself. The pump lets key presses still waiting as messages
// count.
bool AreKeysLeft(ScriptCall& call) {
    PumpMessages();
    return call.ReturnBool(::AreKeysLeft());
}

// Holds the script until a key arrives; WaitForKey pumps messages itself, so no pump is needed
// before it.
bool GetKey(ScriptCall& call) { return call.ReturnInt(WaitForKey()); }

bool GetToggleState(ScriptCall& call) {
    int key = 0;
    // An argument that cannot be read ends the call before the refresh, so nothing is pumped or
    // snapshotted for it.
    if (!call.Int(0, &key)) return false;
    RefreshInput();
    return call.ReturnBool(::GetToggleState(key));
}

bool IsKeyPressed(ScriptCall& call) {
    int key = 0;
    if (!call.Int(0, &key)) return false;
    // The query reads the snapshot of the last refresh; without a new one here, a script looping
    // on this function would see the same answer until something else refreshed.
    RefreshInput();
    return call.ReturnBool(::IsKeyPressed(key));
}

bool IsAnyKeyPressed(ScriptCall& call) {
    RefreshInput();
    return call.ReturnBool(::IsAnyKeyPressed());
}

bool GetKeyString(ScriptCall& call) {
    int key = 0;
    bool shift = false;
    if (!call.Int(0, &key) || !call.Bool(1, &shift)) return false;
    return call.ReturnString(::GetKeyString(key, shift));
}

bool GetPlayerKey(ScriptCall& call) {
    int player = 0, key = 0;
    if (!call.Int(0, &player) || !call.Int(1, &key)) return false;
    const PlayerKeys* keys = GetPlayerKeys(player);
    if (keys == nullptr) return call.Fail("GetPlayerKey() failed: Invalid player");
    // Get would answer -1 for a number outside 4 .. 12, the same as for a key that is not
    // assigned. The check keeps the two apart.
    if (key < PLAYER_KEY_MENU || key > PLAYER_KEY_Y) return call.Fail("GetPlayerKey() failed: Invalid key");
    return call.ReturnInt(keys->Get(key));
}

bool SetMousePosition(ScriptCall& call) {
    int x = 0, y = 0;
    if (!call.Int(0, &x) || !call.Int(1, &y)) return false;
    ::SetMousePosition(x, y);
    return call.Done();
}

bool GetMouseX(ScriptCall& call) {
    PumpMessages();
    return call.ReturnInt(::GetMouseX());
}

bool GetMouseY(ScriptCall& call) {
    // Pumps separately from GetMouseX, so motion arriving between the two calls shows in y but not
    // in the x already returned.
    PumpMessages();
    return call.ReturnInt(::GetMouseY());
}

// The number 1 or 0, as games have always compared it.
bool IsMouseButtonPressed(ScriptCall& call) {
    int button = 0;
    if (!call.Int(0, &button)) return false;
    // The range test relies on the buttons being numbered 0 to 2 without a gap. The engine
    // function would answer false for other numbers; failing here tells the script instead.
    if (button < MOUSE_LEFT || button > MOUSE_RIGHT) return call.Fail("Invalid mouse button");
    return call.ReturnInt(::IsMouseButtonPressed(button) ? 1 : 0);
}

// Waits as GetKey does; a script that must not stop asks GetNumMouseWheelEvents first.
bool GetMouseWheelEvent(ScriptCall& call) { return call.ReturnInt(WaitForMouseWheelEvent()); }

bool GetNumMouseWheelEvents(ScriptCall& call) {
    PumpMessages();
    return call.ReturnInt(::GetNumMouseWheelEvents());
}

// Needs no refresh, because the engine function follows arrivals and removals itself.
bool GetNumJoysticks(ScriptCall& call) { return call.ReturnInt(::GetNumJoysticks()); }

bool GetNumJoystickAxes(ScriptCall& call) {
    int joystick = 0;
    if (!call.Int(0, &joystick)) return false;
    // The count was stored when the pad was opened and stays while the pad is away.
    return call.ReturnInt(::GetNumJoystickAxes(joystick));
}

bool GetJoystickAxis(ScriptCall& call) {
    int joystick = 0, axis = 0;
    if (!call.Int(0, &joystick) || !call.Int(1, &axis)) return false;
    // Polls the pads so that the axis is current; the same call also pumps messages and replaces
    // the key snapshot.
    RefreshInput();
    return call.ReturnNumber(::GetJoystickAxis(joystick, axis));
}

bool GetNumJoystickButtons(ScriptCall& call) {
    int joystick = 0;
    if (!call.Int(0, &joystick)) return false;
    // The refresh follows the devices first, so a pad just plugged in is already listed when its
    // buttons are counted.
    RefreshInput();
    return call.ReturnInt(::GetNumJoystickButtons(joystick));
}

bool IsJoystickButtonPressed(ScriptCall& call) {
    int joystick = 0, button = 0;
    if (!call.Int(0, &joystick) || !call.Int(1, &button)) return false;
    RefreshInput();
    // Numbers out of range need no check here, since the engine function answers false for them.
    return call.ReturnBool(::IsJoystickButtonPressed(joystick, button));
}

// The number in each row is the count of arguments its wrapper reads, so the two must change
// together. The bare function names mean the wrappers above, not the engine functions.
const ScriptFunction kFunctions[] = {
    {"AreKeysLeft", 0, AreKeysLeft, kMinimumArity,
     "(): boolean - Whether key presses wait in the key queue."},
    {"GetKey", 0, GetKey, kMinimumArity,
     "(): Key - The next key press of the queue (a KEY_ constant); waits for one when the queue is empty."},
    {"GetToggleState", 1, GetToggleState, kMinimumArity,
     "(key: Key): boolean - Whether Caps Lock, Num Lock or Scroll Lock is on."},
    {"IsKeyPressed", 1, IsKeyPressed, kMinimumArity,
     "(key: Key): boolean - Whether the key is held down now."},
    {"IsAnyKeyPressed", 0, IsAnyKeyPressed, kMinimumArity,
     "(): boolean - Whether any key is held down now."},
    {"GetKeyString", 2, GetKeyString, kMinimumArity,
     "(key: Key, shift: Flag): string - The character the key types (US layout), with or without Shift; \"\" "
     "for keys that type none."},
    {"GetPlayerKey", 2, GetPlayerKey, kMinimumArity,
     "(player: number, which: number): Key - The key a player (PLAYER_1 to PLAYER_4) uses for "
     "PLAYER_KEY_MENU, PLAYER_KEY_UP, ... PLAYER_KEY_Y, as set in engine.ini. Fails with \"GetPlayerKey() "
     "failed: Invalid player\" or \"GetPlayerKey() failed: Invalid key\" for other numbers."},
    {"SetMousePosition", 2, SetMousePosition, kMinimumArity,
     "(x: number, y: number): void - Moves the mouse pointer to a screen pixel."},
    {"GetMouseX", 0, GetMouseX, kMinimumArity,
     "(): number - The mouse pointer's x on the screen."},
    {"GetMouseY", 0, GetMouseY, kMinimumArity,
     "(): number - The mouse pointer's y on the screen."},
    {"IsMouseButtonPressed", 1, IsMouseButtonPressed, kMinimumArity,
     "(button: number): number - 1 or 0: Whether MOUSE_LEFT, MOUSE_MIDDLE or MOUSE_RIGHT is held. Fails with "
     "\"Invalid mouse button\"."},
    {"GetMouseWheelEvent", 0, GetMouseWheelEvent, kMinimumArity,
     "(): number - The next wheel turn of the queue: MOUSE_WHEEL_UP or MOUSE_WHEEL_DOWN."},
    {"GetNumMouseWheelEvents", 0, GetNumMouseWheelEvents, kMinimumArity,
     "(): number - How many wheel turns wait in the queue."},
    {"GetNumJoysticks", 0, GetNumJoysticks, kMinimumArity,
     "(): number - How many gamepads the run has seen; one pulled out keeps its number."},
    {"GetNumJoystickAxes", 1, GetNumJoystickAxes, kMinimumArity,
     "(joystick: number): number - How many axes a gamepad has."},
    {"GetJoystickAxis", 2, GetJoystickAxis, kMinimumArity,
     "(joystick: number, axis: number): number - An axis (JOYSTICK_AXIS_X ...) of a gamepad (from 0), from "
     "-1 to 1 (the triggers of a mapped pad from 0 to 1); 0 for a gamepad or axis that does not exist."},
    {"GetNumJoystickButtons", 1, GetNumJoystickButtons, kMinimumArity,
     "(joystick: number): number - How many buttons a gamepad has."},
    {"IsJoystickButtonPressed", 2, IsJoystickButtonPressed, kMinimumArity,
     "(joystick: number, button: number): boolean - Whether a gamepad button is held; false for a gamepad or "
     "button that does not exist."},
};

// RegisterInputScript hands over the address of this object, so it has static lifetime, like the
// table it is built from.
const ScriptModule kInputModule(kFunctions);

}  // namespace

void RegisterInputScript() { RegisterScriptModule(&kInputModule); }
