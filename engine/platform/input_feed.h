// The unattended input feed: a text file named by the environment variable
// TALVEK_INPUT lists timed input events, which PumpMessages pushes into SDL's
// event queue when their time comes, so that they take exactly the path of real
// input. One event per line, blank lines and lines starting with '#' ignored:
//
//   <time> down KEY_NAME        key pressed (KEY_ names of the script constants,
//                               or SDL's name of a key without one: Pause)
//   <time> up KEY_NAME          key released
//   <time> press KEY_NAME       pressed and released at once
//   <time> mouse X Y            pointer moved to window pixel (X, Y)
//   <time> button down|up N     mouse button N: 0 left, 1 middle, 2 right
//   <time> wheel DELTA          wheel turned; 120 per notch, positive = away
//   <time> close                the window's close button
//   <time> attach-pad NAME      plugs in a virtual pad called NAME (the rest
//                               of the line): 6 axes, 16 buttons, one hat,
//                               USB vendor 7a17 and a product id made from
//                               the name; it is read in the standard order
//                               only when a mapping lists its GUID
//   <time> pad-button N B down|up   button B of fed pad N
//   <time> pad-axis N A VALUE   axis A of fed pad N to VALUE (-32768..32767)
//   <time> detach-pad N         unplugs fed pad N
//   <time> text TEXT            TEXT (the rest of the line) typed, as the
//                               text events of real typing
//
// <time> is milliseconds after the feed starts (the first PumpMessages), or
// "+N": N milliseconds after the previous line. Events are sent in time order.
// Keys sent while a fed Shift, Ctrl or Alt is down carry that modifier, so
// "down KEY_ALT" followed by "press KEY_F4" is Alt+F4. A press keeps its key
// down until two frames have been presented after the key went down (at most
// a second), so that every loop reading keys once a frame sees it. Fed pads
// are numbered from 0: attach-pad takes the lowest number not in use.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

enum class FedAction { Event, AttachPad, PadButton, PadAxis, DetachPad };

struct FedEvent {
    uint64_t time_ms;  // after the feed starts
    SDL_Event event;   // windowID is filled in when it is sent
    FedAction action = FedAction::Event;
    bool press_release = false;  // the key-up half of a press
    int pad = 0;                 // the fed pad's number
    int control = 0;             // button or axis
    int value = 0;               // 1/0 for a button, the axis position
    std::string name;            // of an attached pad
};

// The USB vendor id of fed pads, and the SDL GUID a pad of that name gets
// (as SDL writes it in mapping lines); "" when SDL's joysticks are not
// running.
constexpr Uint16 kFedPadVendor = 0x7a17;
std::string FedPadGuid(const std::string& name);

// Parses feed text into events sorted by time. Each line that cannot be read is
// skipped and described in errors as "line N: ...".
std::vector<FedEvent> ParseInputFeed(const std::string& text, std::vector<std::string>* errors);

// Loads TALVEK_INPUT on the first call (when it is set), then pushes every event
// whose time has come into SDL's queue, addressed to window.
void InjectDueFedEvents(SDL_Window* window);

// Milliseconds until the next fed event is due (0 when one is due now), or -1
// when the feed has no event left; it loads the feed like InjectDueFedEvents.
int64_t MsUntilNextFedEvent();
