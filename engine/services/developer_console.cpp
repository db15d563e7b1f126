/*
 * Lets a developer type script lines over the running game and see their results. Window events
 * edit one shared ConsoleState, and Enter only queues the line. The frame overlay hook later hands
 * queued lines to the evaluator, writes the results to the console output and draws that history
 * with the input line. StartDeveloperConsole has to install the hook before anything runs or
 * shows, and until SetConsoleEvaluator supplies an evaluator each line is answered with "No game
 * is running."
 */
#include "engine/services/developer_console.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/devices/video.h"
#include "engine/platform/console_output.h"
#include "engine/platform/developer_mode.h"

namespace {

constexpr size_t kMaxInput = 1000;
constexpr size_t kMaxRecalled = 50;
constexpr int kLineHeight = 12;

struct ConsoleState {
    bool open = false;
    // The text event that follows the toggle key's press types the key's own
    // character, which belongs to the toggle, not to the line.
    bool swallow_toggle_text = false;
    std::string input;
    std::deque<std::string> recalled;  // typed lines, newest last
    // Index into recalled; equal to its size when no old line is being shown.
    size_t recall_at = 0;
    std::vector<std::string> queued;   // lines waiting for the next frame
    ConsoleEvaluator evaluator;
    bool busy = false;
};

ConsoleState& State() {
    static ConsoleState state;
    return state;
}

bool IsToggleKey(const SDL_Keysym& key) {
    return key.scancode == SDL_SCANCODE_GRAVE || key.sym == SDLK_BACKQUOTE;
}

// Text events carry UTF-8; the engine's text is 8-bit, each character's low
// byte.
std::string Narrow(const char* utf8) {
    std::string out;
    for (const auto* p = reinterpret_cast<const unsigned char*>(utf8); *p != 0;) {
        unsigned code = *p++;
        // The lead byte tells how many bytes follow, and the mask strips its length bits. For C3
        // A9, 0xC3 leaves 3, and (3 << 6) | 0x29 gives 0xE9. The terminating zero is no
        // continuation byte, so a sequence cut short ends there.
        int extra = code >= 0xf0 ? 3 : code >= 0xe0 ? 2 : code >= 0xc0 ? 1 : 0;
        if (extra > 0) code &= 0x3fu >> extra;
        for (; extra > 0 && (*p & 0xc0) == 0x80; --extra) code = (code << 6) | (*p++ & 0x3f);
        if (code >= 0x20) out.push_back(static_cast<char>(code & 0xff));
    }
    return out;
}

void Submit(ConsoleState& state) {
    if (state.input.empty()) return;
    state.queued.push_back(state.input);
    state.recalled.push_back(state.input);
    if (state.recalled.size() > kMaxRecalled) state.recalled.pop_front();
    // Set after the oldest line may have been dropped, so that the next Up shows the line just
    // entered.
    state.recall_at = state.recalled.size();
    state.input.clear();
}

void Recall(ConsoleState& state, int step) {
    if (state.recalled.empty()) return;
    // Computed as int because a step back from 0 would wrap in size_t. With three lines and
    // recall_at 3, Up gives 2, the newest line; Down returns to 3, which empties the input.
    const int at = static_cast<int>(state.recall_at) + step;
    state.recall_at = static_cast<size_t>(std::clamp(at, 0, static_cast<int>(state.recalled.size())));
    state.input = state.recall_at < state.recalled.size() ? state.recalled[state.recall_at] : std::string();
}

bool HandleKey(ConsoleState& state, const SDL_Keysym& key) {
    switch (key.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: Submit(state); break;
        case SDLK_BACKSPACE:
            if (!state.input.empty()) state.input.pop_back();
            break;
        case SDLK_ESCAPE: state.open = false; break;
        case SDLK_UP: Recall(state, -1); break;
        case SDLK_DOWN: Recall(state, 1); break;
        default: break;
    }
    // True even for keys without a function here, so presses meant for the open console do not
    // reach the game.
    return true;
}

// Evaluates the lines typed since the last frame, between frames of the
// game, where running script is safe.
void EvaluateQueued(ConsoleState& state) {
    std::vector<std::string> lines;
    // Takes the queue over first: a line submitted while these run lands in the emptied queue and
    // waits for a later frame, and the loop's vector stays unchanged.
    lines.swap(state.queued);
    for (const std::string& line : lines) {
        WriteConsoleLine(ConsoleLevel::Result, "> " + line);
        std::string result;
        const bool ok = state.evaluator ? state.evaluator(line, &result) : false;
        if (!state.evaluator) result = "No game is running.";
        WriteConsoleLine(ok ? ConsoleLevel::Result : ConsoleLevel::Error, result, false);
    }
}

PixelRGBA ColorOf(ConsoleLevel level) {
    switch (level) {
        case ConsoleLevel::Warn: return PixelRGBA{255, 220, 90, 255};
        case ConsoleLevel::Error: return PixelRGBA{255, 110, 110, 255};
        case ConsoleLevel::Result: return PixelRGBA{150, 220, 255, 255};
        default: return PixelRGBA{235, 235, 235, 255};
    }
}

void Draw(const ConsoleState& state) {
    const VideoDriverTable& driver = GetVideoDriver();
    const int width = GetScreenWidth();
    const int height = std::max(GetScreenHeight() / 2, 3 * kLineHeight);
    if (driver.DrawRectangle == nullptr || width <= 0) return;
    // A clipping rectangle set by the game could otherwise cut off parts of the console.
    if (driver.SetClippingRectangle) driver.SetClippingRectangle(0, 0, width, GetScreenHeight());
    driver.DrawRectangle(0, 0, width, height, PixelRGBA{0, 0, 0, 200});
    driver.DrawRectangle(0, height, width, 1, PixelRGBA{150, 220, 255, 255});
    const std::vector<ConsoleLine>& history = GetConsoleHistory();
    // One row is kept for the input line. A 240 pixel high screen gives height 120 and 9 rows, so
    // of 30 history lines those from index 21 are drawn. The minimum height of 36 still leaves 2
    // rows.
    const int rows = height / kLineHeight - 1;
    const size_t first = history.size() > static_cast<size_t>(rows) ? history.size() - rows : 0;
    int y = 2;
    for (size_t i = first; i < history.size(); ++i, y += kLineHeight)
        DrawOverlayText(2, y, history[i].text.c_str(), ColorOf(history[i].level));
    DrawOverlayText(2, height - kLineHeight, ("> " + state.input + "_").c_str(), PixelRGBA{255, 255, 255, 255});
}

void OnFrame() {
    ConsoleState& state = State();
    if (state.busy) return;  // a line that flips the screen itself
    state.busy = true;
    // Runs even when the console has been closed since, so a submitted line is not lost.
    // Evaluating before drawing shows the result in the same frame.
    if (!state.queued.empty()) EvaluateQueued(state);
    if (state.open) Draw(state);
    state.busy = false;
}

}  // namespace

void StartDeveloperConsole() { SetFrameOverlayHook(OnFrame); }

// True means the console has used the event up and the game must not see it.
bool HandleDeveloperConsoleEvent(const SDL_Event& event) {
    if (!IsDeveloperMode()) return false;
    ConsoleState& state = State();
    if (event.type == SDL_KEYDOWN) {
        if (IsToggleKey(event.key.keysym)) {
            state.open = !state.open;
            state.swallow_toggle_text = true;
            return true;
        }
        // A toggle press may produce no text event; without this reset, a backquote typed later
        // would be swallowed in its place.
        state.swallow_toggle_text = false;
        // The window's own keys (full screen, frame rate, screenshot, Alt+F4)
        // work while the console is open.
        const SDL_Keycode key = event.key.keysym.sym;
        if (key == SDLK_F10 || key == SDLK_F11 || key == SDLK_F12 || (key == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT)))
            return false;
        return state.open && HandleKey(state, event.key.keysym);
    }
    if (event.type == SDL_KEYUP) {
        // Releases always reach the game, so that no key stays down in it.
        return IsToggleKey(event.key.keysym);
    }
    if (event.type == SDL_TEXTINPUT) {
        if (state.swallow_toggle_text) {
            state.swallow_toggle_text = false;
            const std::string text = event.text.text;
            if (text == "`" || text == "~") return true;
        }
        if (!state.open) return false;
        state.input += Narrow(event.text.text);
        if (state.input.size() > kMaxInput) state.input.resize(kMaxInput);
        return true;
    }
    return false;
}

// What the evaluator refers to must stay alive until another, or an empty one, replaces it.
void SetConsoleEvaluator(ConsoleEvaluator evaluator) { State().evaluator = std::move(evaluator); }

bool IsDeveloperConsoleOpen() { return State().open; }
