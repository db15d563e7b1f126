// The integer constants of the global object: read-only, permanent and not
// enumerable. The KEY_ names come from the key table of the input module.

#include "drivers/common/video_driver.h"
#include "engine/devices/input.h"
#include "engine/devices/key_codes.h"
#include "engine/graphics/color.h"
#include "engine/script/binding_script.h"

namespace {

// Puts fixed names and numbers on the global object: this table is wrapped in a module that the
// ScriptHost constructor defines through DefineHostModules, and DefineKeyConstants then adds the
// key names in a loop of its own. Some values come from C++ names of the drivers and devices,
// others are written out here. Values are unique only within a group at best: SCRIPT_ON_CREATE and
// SCRIPT_ON_ENTER_MAP are both 0, so a number means something only to the function that takes it.
const ScriptConstant kConstants[] = {
    // Blend modes.
    {"BLEND", BLEND}, {"REPLACE", REPLACE}, {"RGB_ONLY", RGB_ONLY}, {"ALPHA_ONLY", ALPHA_ONLY}, {"ADD", ADD},
    {"SUBTRACT", SUBTRACT}, {"MULTIPLY", MULTIPLY}, {"AVERAGE", AVERAGE}, {"INVERT", INVERT},
    // Line series.
    {"LINE_MULTIPLE", LINE_MULTIPLE}, {"LINE_STRIP", LINE_STRIP}, {"LINE_LOOP", LINE_LOOP},
    // Sound effects.
    {"SE_SINGLE", 0}, {"SE_MULTIPLE", 1},
    // Wave forms of the synthesizer.
    {"SQUAREWAVE", 0}, {"SAWTOOTH", 1}, {"SINEWAVE", 2}, {"NOISE", 3},
    // Window style edges (their bitmap indices).
    {"EDGE_LEFT", 7}, {"EDGE_TOP", 1}, {"EDGE_RIGHT", 3}, {"EDGE_BOTTOM", 5},
    // Particle systems.
    {"PS_PARENT", 0}, {"PS_CHILD", 1},
    {"PS_SHAPE_NULL", 0}, {"PS_SHAPE_RECTANGLE", 1}, {"PS_SHAPE_ELLIPSE", 2},
    {"PS_ORIENTATION_EXPLICIT", 0}, {"PS_ORIENTATION_IMPLICIT", 1},
    // Mouse.
    {"MOUSE_LEFT", MOUSE_LEFT}, {"MOUSE_MIDDLE", MOUSE_MIDDLE}, {"MOUSE_RIGHT", MOUSE_RIGHT},
    {"MOUSE_WHEEL_UP", MOUSE_WHEEL_UP}, {"MOUSE_WHEEL_DOWN", MOUSE_WHEEL_DOWN},
    // Joystick axes.
    {"JOYSTICK_AXIS_X", JOYSTICK_AXIS_X}, {"JOYSTICK_AXIS_Y", JOYSTICK_AXIS_Y},
    {"JOYSTICK_AXIS_Z", JOYSTICK_AXIS_Z}, {"JOYSTICK_AXIS_R", JOYSTICK_AXIS_R},
    {"JOYSTICK_AXIS_U", JOYSTICK_AXIS_U}, {"JOYSTICK_AXIS_V", JOYSTICK_AXIS_V},
    {"JOYSTICK_MAX_AXIS", JOYSTICK_MAX_AXIS},
    // Players and player keys.
    {"PLAYER_1", PLAYER_1}, {"PLAYER_2", PLAYER_2}, {"PLAYER_3", PLAYER_3}, {"PLAYER_4", PLAYER_4},
    {"PLAYER_KEY_MENU", PLAYER_KEY_MENU}, {"PLAYER_KEY_UP", PLAYER_KEY_UP}, {"PLAYER_KEY_DOWN", PLAYER_KEY_DOWN},
    {"PLAYER_KEY_LEFT", PLAYER_KEY_LEFT}, {"PLAYER_KEY_RIGHT", PLAYER_KEY_RIGHT}, {"PLAYER_KEY_A", PLAYER_KEY_A},
    {"PLAYER_KEY_B", PLAYER_KEY_B}, {"PLAYER_KEY_X", PLAYER_KEY_X}, {"PLAYER_KEY_Y", PLAYER_KEY_Y},
    // Person commands.
    {"COMMAND_WAIT", 0}, {"COMMAND_ANIMATE", 1}, {"COMMAND_FACE_NORTH", 2}, {"COMMAND_FACE_NORTHEAST", 3},
    {"COMMAND_FACE_EAST", 4}, {"COMMAND_FACE_SOUTHEAST", 5}, {"COMMAND_FACE_SOUTH", 6},
    {"COMMAND_FACE_SOUTHWEST", 7}, {"COMMAND_FACE_WEST", 8}, {"COMMAND_FACE_NORTHWEST", 9},
    {"COMMAND_MOVE_NORTH", 10}, {"COMMAND_MOVE_EAST", 11}, {"COMMAND_MOVE_SOUTH", 12}, {"COMMAND_MOVE_WEST", 13},
    // Person scripts.
    {"SCRIPT_ON_CREATE", 0}, {"SCRIPT_ON_DESTROY", 1}, {"SCRIPT_ON_ACTIVATE_TOUCH", 2},
    {"SCRIPT_ON_ACTIVATE_TALK", 3}, {"SCRIPT_COMMAND_GENERATOR", 4},
    // Map scripts.
    {"SCRIPT_ON_ENTER_MAP", 0}, {"SCRIPT_ON_LEAVE_MAP", 1}, {"SCRIPT_ON_LEAVE_MAP_NORTH", 2},
    {"SCRIPT_ON_LEAVE_MAP_EAST", 3}, {"SCRIPT_ON_LEAVE_MAP_SOUTH", 4}, {"SCRIPT_ON_LEAVE_MAP_WEST", 5},
};

}  // namespace

// Stands outside the unnamed namespace because GetBuiltInScriptModules in host_script.cpp takes
// its address. A const object is local to its source file unless an earlier declaration makes it
// extern.
const ScriptModule kConstantsScriptModule(kConstants);

// Runs after the built-in modules and before the registered ones. A false result makes the
// ScriptHost constructor drop the whole context, so names defined before the failure need no
// undoing.
bool DefineKeyConstants(JSContext* cx, JS::HandleObject global) {
    size_t count = 0;
    const KeyName* names = GetKeyNames(&count);
    // The properties are permanent, so a name listed twice with two different codes would fail at
    // its second definition and stop the host from starting.
    for (size_t i = 0; i < count; ++i)
        if (!JS_DefineProperty(cx, global, names[i].name, names[i].code, JSPROP_READONLY | JSPROP_PERMANENT))
            return false;
    return true;
}
