#include "engine/platform/input_feed.h"

#include "engine/platform/clock.h"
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

bool ParseNumber(const std::string& word, long long* value) {
    if (word.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long parsed = std::strtoll(word.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    *value = parsed;
    return true;
}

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
    event.button.button = static_cast<Uint8>(SDL_BUTTON_LEFT + button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    return event;
}

// Reads the action words of one line into events; false with a reason when the
// line is not understood.
bool ParseAction(std::istringstream& words, std::vector<SDL_Event>* out, std::string* reason) {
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
        constexpr size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
        for (size_t at = 0; at < text.size(); at += kPiece) {
            SDL_Event event{};
            event.type = SDL_TEXTINPUT;
            text.copy(event.text.text, kPiece, at);
            out->push_back(event);
        }
        return true;
    }
    std::vector<std::string> args;
    for (std::string word; words >> word;) args.push_back(word);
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
        if (action != "up") out->push_back(KeyEvent(SDL_KEYDOWN, key));
        if (action != "down") out->push_back(KeyEvent(SDL_KEYUP, key));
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
        out->push_back(event);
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
        out->push_back(ButtonEvent(args[0] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP,
                                   static_cast<int>(button)));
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
        long long notches = delta / kWheelNotch;
        if (notches == 0) notches = delta > 0 ? 1 : -1;
        event.wheel.y = static_cast<Sint32>(notches);
        event.wheel.preciseY = static_cast<float>(delta) / kWheelNotch;
        event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        out->push_back(event);
        return true;
    }
    if (action == "close") {
        if (!wants(0)) return false;
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        out->push_back(event);
        return true;
    }
    *reason = "unknown action '" + action + "'";
    return false;
}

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
                modifiers |= ModifierOf(event.key.keysym.sym);
                event.key.keysym.mod = modifiers;
                break;
            case SDL_KEYUP:
                modifiers &= ~ModifierOf(event.key.keysym.sym);
                event.key.keysym.mod = modifiers;
                break;
            case SDL_MOUSEMOTION:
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

struct FeedState {
    bool loaded = false;
    uint64_t start_ms = 0;
    std::vector<FedEvent> events;
    size_t next = 0;
};

FeedState& Feed() {
    static FeedState feed;
    return feed;
}

void LoadFeed(FeedState* feed) {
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
    feed->events = ParseInputFeed(text.str(), &errors);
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
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        std::istringstream words(line);
        std::string time_word;
        if (!(words >> time_word) || time_word[0] == '#') continue;

        bool relative = time_word[0] == '+';
        long long time = 0;
        std::string reason;
        std::vector<SDL_Event> parsed;
        if (!ParseNumber(relative ? time_word.substr(1) : time_word, &time) || time < 0) {
            reason = "'" + time_word + "' is not a time in milliseconds";
        } else if (ParseAction(words, &parsed, &reason)) {
            uint64_t when = relative ? previous_time + static_cast<uint64_t>(time)
                                     : static_cast<uint64_t>(time);
            previous_time = when;
            for (const SDL_Event& event : parsed) events.push_back({when, event});
            continue;
        }
        if (errors != nullptr) errors->push_back("line " + std::to_string(number) + ": " + reason);
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const FedEvent& a, const FedEvent& b) { return a.time_ms < b.time_ms; });
    ApplyHeldState(&events);
    return events;
}

void InjectDueFedEvents(SDL_Window* window) {
    FeedState& feed = Feed();
    if (!feed.loaded) LoadFeed(&feed);
    if (feed.next >= feed.events.size()) return;
    uint64_t elapsed = GetTimeMs() - feed.start_ms;
    Uint32 window_id = window != nullptr ? SDL_GetWindowID(window) : 0;
    while (feed.next < feed.events.size() && feed.events[feed.next].time_ms <= elapsed) {
        SDL_Event event = feed.events[feed.next++].event;
        switch (event.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                event.key.windowID = window_id;
                event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
                break;
            case SDL_MOUSEMOTION: event.motion.windowID = window_id; break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: event.button.windowID = window_id; break;
            case SDL_MOUSEWHEEL: event.wheel.windowID = window_id; break;
            case SDL_WINDOWEVENT: event.window.windowID = window_id; break;
            case SDL_TEXTINPUT: event.text.windowID = window_id; break;
        }
        if (SDL_PushEvent(&event) < 0) {
            std::fprintf(stderr, "TALVEK_INPUT: event not sent: %s\n", SDL_GetError());
        }
    }
}

int64_t MsUntilNextFedEvent() {
    FeedState& feed = Feed();
    if (!feed.loaded) LoadFeed(&feed);
    if (feed.next >= feed.events.size()) return -1;
    const uint64_t elapsed = GetTimeMs() - feed.start_ms;
    const uint64_t due = feed.events[feed.next].time_ms;
    return due <= elapsed ? 0 : static_cast<int64_t>(due - elapsed);
}
