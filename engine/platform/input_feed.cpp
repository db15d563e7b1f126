/*
 * Plays a script of timed input into SDL's event queue. The file named by TALVEK_INPUT is read
 * once, by whichever of InjectDueFedEvents and MsUntilNextFedEvent is called first, and parsed
 * into a list sorted by time. InjectDueFedEvents has to be called again and again: each call sends
 * what has come due, hands pad entries to the fed pads and holds back the key-up of a press until
 * enough frames were presented. MsUntilNextFedEvent tells a waiting loop how long it may sleep.
 * Both share one state without a lock, so they belong on the same thread.
 */
#include "engine/platform/input_feed.h"

#include "engine/platform/clock.h"
#include "engine/platform/fed_pads.h"
#include "engine/platform/frame_count.h"
#include "engine/platform/sdl_keys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr int kWheelNotch = 120;

// Accepts a word only if all of it is a decimal number: "12ms" fails because strtoll stops at the
// m. errno is cleared first since strtoll sets it on overflow but does not reset it. On failure
// *value is left alone.
bool ParseNumber(const std::string& word, long long* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

// Fills in the key and its state; ApplyHeldState adds the modifiers later, and Send the scancode
// and the window.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = key;
    return event;
}

SDL_Event ButtonEvent(Uint32 type, int button) {
    SDL_Event event{};
    event.type = type;
    // The feed counts buttons from 0 and SDL from 1, so 0, 1 and 2 become left, middle and right.
    event.button.button = static_cast<Uint8>(SDL_BUTTON_LEFT + button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    return event;
}

FedEvent Fed(const SDL_Event& event) {
    // The empty value has to leave action at FedAction::Event, or InjectDueFedEvents would take
    // the entry for a pad action.
    FedEvent fed{};
    fed.event = event;
    return fed;
}

// The SDL event inside stays zeroed, so its type matches no case in ApplyHeldState, which passes
// over pad entries.
FedEvent PadAction(FedAction action, long long pad, long long control = 0, long long value = 0) {
    FedEvent fed{};
    fed.action = action;
    fed.pad = static_cast<int>(pad);
    fed.control = static_cast<int>(control);
    fed.value = static_cast<int>(value);
    return fed;
}

// The pad lines; false with a reason when the line is not one of them or
// cannot be read.
bool ParsePadAction(const std::string& action, const std::vector<std::string>& args, const std::string& rest,
                    std::vector<FedEvent>* out, std::string* reason) {
    long long pad = 0, control = 0, value = 0;
    // Checks the form of the number and leaves it in pad. Whether such a pad is plugged in shows
    // when the line is played, since that depends on the lines before it.
    auto pad_number = [&](const std::string& word) {
        if (ParseNumber(word, &pad) && pad >= 0 && pad < 64) return true;
        *reason = "'" + word + "' is not a pad number";
        return false;
    };
    if (action == "attach-pad") {
        if (rest.empty()) {
            *reason = "attach-pad needs a name";
            return false;
        }
        // The 0 is a filler: AttachFedPad picks the number when the entry is played. The name is
        // the whole rest of the line, so it may contain blanks.
        FedEvent fed = PadAction(FedAction::AttachPad, 0);
        fed.name = rest;
        out->push_back(fed);
        return true;
    }
    if (action == "detach-pad") {
        if (args.size() != 1) {
            *reason = "detach-pad takes a pad number";
            return false;
        }
        if (!pad_number(args[0])) return false;
        out->push_back(PadAction(FedAction::DetachPad, pad));
        return true;
    }
    if (action == "pad-button") {
        if (args.size() != 3 || (args[2] != "down" && args[2] != "up")) {
            *reason = "pad-button takes a pad, a button and down or up";
            return false;
        }
        if (!pad_number(args[0])) return false;
        // This range is wider than what a fed pad has. Button 16 is accepted here but refused when
        // played, as a pad has buttons 0 to 15.
        if (!ParseNumber(args[1], &control) || control < 0 || control > 255) {
            *reason = "'" + args[1] + "' is not a button number";
            return false;
        }
        out->push_back(PadAction(FedAction::PadButton, pad, control, args[2] == "down" ? 1 : 0));
        return true;
    }
    // What is left is pad-axis, because ParseAction passes on just the four pad actions.
    if (args.size() != 3) {
        *reason = "pad-axis takes a pad, an axis and a value";
        return false;
    }
    if (!pad_number(args[0])) return false;
    if (!ParseNumber(args[1], &control) || control < 0 || control > 255) {
        *reason = "'" + args[1] + "' is not an axis number";
        return false;
    }
    if (!ParseNumber(args[2], &value) || value < -32768 || value > 32767) {
        *reason = "'" + args[2] + "' is not an axis value (-32768 .. 32767)";
        return false;
    }
    out->push_back(PadAction(FedAction::PadAxis, pad, control, value));
    return true;
}

// Reads the action words of one line into events; false with a reason when the
// line is not understood.
bool ParseAction(std::istringstream& words, std::vector<FedEvent>* out, std::string* reason) {
    std::string action;
    words >> action;
    if (action == "text") {
        // The rest of the line after one blank, as typed text, in pieces that
        // fit a text event.
        std::string text;
        std::getline(words, text);
        if (!text.empty() && text[0] == ' ') text.erase(0, 1);
        if (text.empty()) {
            *reason = "'text' needs something to type";
            return false;
        }
        // One byte of the field is kept for the terminator. With SDL2's 32-byte field, 70 bytes of
        // text become events of 31, 31 and 8 bytes.
        constexpr size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
        for (size_t at = 0; at < text.size(); at += kPiece) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            // copy writes no terminator; the zeroed event provides it.
            text.copy(event.text.text, kPiece, at);
            out->push_back(Fed(event));
        }
        return true;
    }
    std::string rest;
    std::getline(words, rest);
    // A '#' after a blank starts a comment (text lines type everything).
    for (size_t at = rest.find('#'); at != std::string::npos; at = rest.find('#', at + 1)) {
        // A '#' inside a word is kept: "attach-pad Pad#2 # left one" names the pad "Pad#2".
        if (at == 0 || rest[at - 1] == ' ' || rest[at - 1] == '\t') {
            rest.erase(at);
            break;
        }
    }
    rest.erase(0, rest.find_first_not_of(" \t"));
    // For an empty rest the search gives npos, and npos + 1 wraps to 0, so this erases from the
    // start and does no harm.
    rest.erase(rest.find_last_not_of(" \t") + 1);
    std::vector<std::string> args;
    std::istringstream rest_words(rest);
    for (std::string word; rest_words >> word;) args.push_back(word);
    if (action == "attach-pad" || action == "detach-pad" || action == "pad-button" || action == "pad-axis") {
        return ParsePadAction(action, args, rest, out, reason);
    }
    auto wants = [&](size_t count) {
        if (args.size() == count) return true;
        *reason = "'" + action + "' takes " + std::to_string(count) + " value(s)";
        return false;
    };

    if (action == "down" || action == "up" || action == "press") {
        if (!wants(1)) return false;
        const SdlKeyBinding* binding = FindSdlKeyBinding(args[0].c_str());
        // Keys without a KEY_ code go by their SDL name ("Pause", "F13").
        SDL_Keycode key = binding != nullptr ? binding->key : SDL_GetKeyFromName(args[0].c_str());
        if (key == SDLK_UNKNOWN) {
            *reason = "unknown key '" + args[0] + "'";
            return false;
        }
        // "press" passes both conditions and yields a key-down and a key-up with the same time.
        // Its key-up is marked, so that InjectDueFedEvents holds it back instead of sending both
        // in one go.
        if (action != "up") out->push_back(Fed(KeyEvent(SDL_KEYDOWN, key)));
        if (action != "down") {
            FedEvent up = Fed(KeyEvent(SDL_KEYUP, key));
            up.press_release = action == "press";
            out->push_back(up);
        }
        return true;
    }
    if (action == "mouse") {
        long long x, y;
        if (!wants(2)) return false;
        if (!ParseNumber(args[0], &x) || !ParseNumber(args[1], &y)) {
            *reason = "mouse needs two whole numbers";
            return false;
        }
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Sint32>(x);
        event.motion.y = static_cast<Sint32>(y);
        out->push_back(Fed(event));
        return true;
    }
    if (action == "button") {
        long long button;
        if (!wants(2)) return false;
        if ((args[0] != "down" && args[0] != "up") || !ParseNumber(args[1], &button) ||
            button < 0 || button > 2) {
            *reason = "button needs down or up and a button 0, 1 or 2";
            return false;
        }
        out->push_back(Fed(ButtonEvent(args[0] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                                       static_cast<int>(button))));
        return true;
    }
    if (action == "wheel") {
        long long delta;
        if (!wants(1)) return false;
        if (!ParseNumber(args[0], &delta) || delta == 0) {
            *reason = "wheel needs a non-zero whole number";
            return false;
        }
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        // Whole notches are cut towards zero but amount to at least one in the direction of delta,
        // while preciseY keeps the fraction: 240 gives 2 and 2.0, 60 gives 1 and 0.5, -180 gives
        // -1 and -1.5.
        long long notches = delta / kWheelNotch;
        if (notches == 0) notches = delta > 0 ? 1 : -1;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.preciseY = static_cast<float>(delta) / kWheelNotch;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        out->push_back(Fed(event));
        return true;
    }
    if (action == "close") {
        if (!wants(0)) return false;
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        out->push_back(Fed(event));
        return true;
    }
    *reason = "unknown action '" + action + "'";
    return false;
}

// Only these three keys count as held modifiers. For other keys the result is 0, which leaves the
// caller's mask as it was.
Uint16 ModifierOf(SDL_Keycode key) {
    switch (key) {
        case SDLK_LSHIFT: return KMOD_LSHIFT;
        case SDLK_LCTRL: return KMOD_LCTRL;
        case SDLK_LALT: return KMOD_LALT;
        default: return 0;
    }
}

// Gives each key event the modifiers that fed keys hold at its time, and each
// mouse event the fed pointer position and buttons.
void ApplyHeldState(std::vector<FedEvent>* events) {
    Uint16 modifiers = 0;
    Sint32 x = 0, y = 0;
    Uint32 buttons = 0;
    for (FedEvent& fed : *events) {
        SDL_Event& event = fed.event;
        switch (event.type) {
            case SDL_KEYDOWN:
                // A modifier's own key-down already carries its bit, and its key-up no longer
                // does.
                modifiers |= ModifierOf(event.key.keysym.sym);
                event.key.keysym.mod = modifiers;
                break;
            case SDL_KEYUP:
                modifiers &= ~ModifierOf(event.key.keysym.sym);
                event.key.keysym.mod = modifiers;
                break;
            case SDL_MOUSEMOTION:
                // The pointer is taken to start at 0, 0. A first move to 300, 200 is therefore
                // relative by 300 and 200, and a second one to 310, 190 by 10 and -10.
                event.motion.xrel = event.motion.x - x;
                event.motion.yrel = event.motion.y - y;
                x = event.motion.x;
                y = event.motion.y;
                event.motion.state = buttons;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    buttons |= SDL_BUTTON(event.button.button);
                } else {
                    buttons &= ~SDL_BUTTON(event.button.button);
                }
                event.button.x = x;
                event.button.y = y;
                break;
            case SDL_MOUSEWHEEL:
                event.wheel.mouseX = x;
                event.wheel.mouseY = y;
                break;
        }
    }
}

// A press's key stays down until this many frames have been presented after
// it went down, or this long at most (a loop that presents no frames).
constexpr uint64_t kPressFrames = 2;
constexpr uint64_t kLongestPressMs = 1000;

// The key-up of a press whose entry has been played but which has not been sent. Whichever limit
// is reached first lets it go.
struct PendingRelease {
    SDL_Event event;
    uint64_t frames;       // sent once this many frames have been presented
    uint64_t deadline_ms;  // or at this time
};

// Entries of events before next have been played. Their times count from start_ms, the moment the
// feed was loaded, not from the start of the program.
struct FeedState {
    bool loaded = false;
    uint64_t start_ms = 0;
    std::vector<FedEvent> events;
    size_t next = 0;
    std::vector<PendingRelease> releases;
    uint64_t press_frames = 0;  // when the last key that went down may go up
};

FeedState& Feed() {
    static FeedState feed;
    return feed;
}

// Takes a copy of the event, because the window is known only now and the entry in the feed stays
// as it was parsed.
void Send(SDL_Event event, Uint32 window_id) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            event.key.windowID = window_id;
            // The scancode depends on the current keyboard layout, so it is looked up when the
            // event is sent rather than when the feed is parsed.
            event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
            break;
        case SDL_MOUSEMOTION: event.motion.windowID = window_id; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: event.button.windowID = window_id; break;
        case SDL_MOUSEWHEEL: event.wheel.windowID = window_id; break;
        case SDL_WINDOWEVENT: event.window.windowID = window_id; break;
        case SDL_TEXTINPUT: event.text.windowID = window_id; break;
    }
    // A result of 0 means that an event filter dropped the event, which is not reported as a
    // failure.
    if (SDL_PushEvent(&event) < 0) {
        std::fprintf(stderr, "TALVEK_INPUT: event not sent: %s\n", SDL_GetError());
    }
}

// Sends the held presses whose frames or time have come, in the order they were held.
void SendReleasesDue(FeedState* feed, uint64_t now, Uint32 window_id) {
    const uint64_t frames = GetPresentedFrames();
    std::vector<PendingRelease>& releases = feed->releases;
    for (size_t i = 0; i < releases.size();) {
        if (frames >= releases[i].frames || now >= releases[i].deadline_ms) {
            // Copied before the erase, which destroys the element. The next one then moves to
            // index i, so i stays as it is.
            const SDL_Event event = releases[i].event;
            releases.erase(releases.begin() + static_cast<std::ptrdiff_t>(i));
            Send(event, window_id);
        } else {
            ++i;
        }
    }
}

// Sends the held key-up of this key early, if there is one. There is at most one per key, since
// InjectDueFedEvents calls this before it handles any event of the key, including one that it is
// about to hold.
void SendReleaseOf(FeedState* feed, SDL_Keycode key, Uint32 window_id) {
    std::vector<PendingRelease>& releases = feed->releases;
    for (size_t i = 0; i < releases.size(); ++i) {
        if (releases[i].event.key.keysym.sym != key) continue;
        const SDL_Event event = releases[i].event;
        releases.erase(releases.begin() + static_cast<std::ptrdiff_t>(i));
        Send(event, window_id);
        return;
    }
}

void ActOnPad(const FedEvent& fed) {
    std::string error;
    bool ok = true;
    switch (fed.action) {
        case FedAction::AttachPad: {
            // The number is not passed on to anyone. A feed has to work it out from the rule of
            // the lowest free number: its first pad is 0, the next one 1.
            int number = 0;
            ok = AttachFedPad(fed.name, &number, &error);
            break;
        }
        case FedAction::PadButton: ok = SetFedPadButton(fed.pad, fed.control, fed.value != 0, &error); break;
        case FedAction::PadAxis: ok = SetFedPadAxis(fed.pad, fed.control, fed.value, &error); break;
        case FedAction::DetachPad: ok = DetachFedPad(fed.pad, &error); break;
        case FedAction::Event: break;
    }
    // A pad action that fails is reported, and the feed goes on with the next entry.
    if (!ok) std::fprintf(stderr, "TALVEK_INPUT: %s\n", error.c_str());
}

void LoadFeed(FeedState* feed) {
    // Set before anything can fail, so a missing or unreadable file is tried once and not on every
    // call.
    feed->loaded = true;
    feed->start_ms = GetTimeMs();
    const char* path = std::getenv("TALVEK_INPUT");
    if (path == nullptr || path[0] == '\0') return;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "TALVEK_INPUT: cannot read '%s'\n", path);
        return;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::vector<std::string> errors;
    // Lines that are not understood end up in errors while the rest of the feed is still played.
    feed->events = ParseInputFeed(text.str(), &errors);
    // SDL drops pad input while no window of the program has the focus, and
    // an unattended window never gets it: fed pads play as if it had.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    for (const std::string& error : errors) {
        std::fprintf(stderr, "TALVEK_INPUT: %s\n", error.c_str());
    }
}

}  // namespace

std::vector<FedEvent> ParseInputFeed(const std::string& text, std::vector<std::string>* errors) {
    std::vector<FedEvent> events;
    std::istringstream lines(text);
    std::string line;
    uint64_t previous_time = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Lets files with CRLF line ends be read like others; otherwise the '\r' would stick to
        // the last word or to typed text.
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        std::istringstream words(line);
        std::string time_word;
        // Blank lines and comment lines are skipped, but the loop still counts them, so the
        // numbers in the messages match the file.
        if (!(words >> time_word) || time_word[0] == '#') continue;

        bool relative = time_word[0] == '+';
        long long time = 0;
        std::string reason;
        std::vector<FedEvent> parsed;
        // A lone "+" leaves an empty word, which fails, and "+-5" is refused as negative, so a
        // relative time cannot go backwards.
        if (!ParseNumber(relative ? time_word.substr(1) : time_word, &time) || time < 0) {
            reason = "'" + time_word + "' is not a time in milliseconds";
        } else if (ParseAction(words, &parsed, &reason)) {
            uint64_t when = relative ? previous_time + static_cast<uint64_t>(time)
                                     : static_cast<uint64_t>(time);
            // A relative time builds on the last understood line in file order, whatever the
            // sorting does later: 100, +50 and +50 give 100, 150 and 200. A line with an error
            // does not move it.
            previous_time = when;
            for (FedEvent& fed : parsed) {
                fed.time_ms = when;
                events.push_back(fed);
            }
            continue;
        }
        if (errors != nullptr) errors->push_back("line " + std::to_string(number) + ": " + reason);
    }
    // The sort has to be stable: entries of the same time keep their file order, so the key-down
    // of a press stays ahead of its key-up and pieces of text stay in sequence.
    std::stable_sort(events.begin(), events.end(),
                     [](const FedEvent& a, const FedEvent& b) { return a.time_ms < b.time_ms; });
    // Held keys, buttons and the pointer carry over from entry to entry, so this needs the sorted
    // list. Left Shift down at 100 marks a key pressed at 200 even if its line comes first in the
    // file.
    ApplyHeldState(&events);
    return events;
}

void InjectDueFedEvents(SDL_Window* window) {
    FeedState& feed = Feed();
    if (!feed.loaded) LoadFeed(&feed);
    const uint64_t now = GetTimeMs();
    const Uint32 window_id = window != nullptr ? SDL_GetWindowID(window) : 0;
    // Comes before the early return below, because releases can still be held after the last entry
    // was played.
    SendReleasesDue(&feed, now, window_id);
    if (feed.next >= feed.events.size()) return;
    const uint64_t elapsed = now - feed.start_ms;
    // Plays everything that has come due, so a slow loop catches up in one call instead of falling
    // behind by an entry each time.
    while (feed.next < feed.events.size() && feed.events[feed.next].time_ms <= elapsed) {
        const FedEvent& fed = feed.events[feed.next++];
        if (fed.action != FedAction::Event) {
            ActOnPad(fed);
            continue;
        }
        const SDL_Event& event = fed.event;
        const bool key = event.type == SDL_KEYDOWN || event.type == SDL_KEYUP;
        // A key's earlier press lets go first, so that its events keep their order.
        if (key) SendReleaseOf(&feed, event.key.keysym.sym, window_id);
        if (fed.press_release) {
            // press_frames was set by the key-down of the same press, the entry just before this
            // one. If 10 frames had been presented by then, the key-up waits for the 12th, or for
            // 1000 ms from now.
            feed.releases.push_back({event, feed.press_frames, now + kLongestPressMs});
            continue;
        }
        Send(event, window_id);
        if (event.type == SDL_KEYDOWN) feed.press_frames = GetPresentedFrames() + kPressFrames;
    }
}

// The time in milliseconds until InjectDueFedEvents has something to do: 0 when something is due
// already, -1 when neither entries nor held releases are left.
int64_t MsUntilNextFedEvent() {
    FeedState& feed = Feed();
    if (!feed.loaded) LoadFeed(&feed);
    const uint64_t now = GetTimeMs();
    int64_t wait = -1;
    auto sooner = [&wait, now](uint64_t due) {
        // The comparison comes first because the values are unsigned: subtracting now from an
        // earlier time would wrap round to a huge wait.
        const int64_t ms = due <= now ? 0 : static_cast<int64_t>(due - now);
        if (wait < 0 || ms < wait) wait = ms;
    };
    // A waiting loop presents no frames: its held presses end by the clock.
    for (const PendingRelease& release : feed.releases) sooner(release.deadline_ms);
    // The list is sorted, so its next entry is enough. With the feed loaded at 5000 and an entry
    // at 300, a call at 5100 gives 200.
    if (feed.next < feed.events.size()) sooner(feed.start_ms + feed.events[feed.next].time_ms);
    return wait;
}
