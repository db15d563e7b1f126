/*
 * Joins the fed pad's GUID, its name and fixed bindings into one mapping line, or gives an empty
 * string when SDL's joysticks or the GUID are unavailable.
 */
#include "tests/support/test_pad.h"

#include <SDL.h>

#include "engine/platform/input_feed.h"

// The joystick subsystem stays initialised after the call.
std::string TestPadMapping() {
    // The GUID is SDL's, made from the pad's name and ids.
    if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return std::string();
    const std::string guid = FedPadGuid(kTestPadName);
    if (guid.empty()) return std::string();
    return guid + "," + kTestPadName +
           ",a:b3,b:b2,x:b1,y:b0,back:b8,guide:b10,start:b9,leftstick:b11,leftshoulder:b4,rightshoulder:b5,"
           "dpup:b12,dpdown:b13,dpleft:b14,dpright:b15,leftx:a1,lefty:a0,rightx:a3,righty:a2,lefttrigger:a5,"
           "righttrigger:a4,platform:Linux,\n";
}
