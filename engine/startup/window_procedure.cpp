/*
 * Turns SDL events into program actions in two steps. TranslateWindowEvent only reads the event
 * and returns a WindowCommand, touching no device, while MainWindowProc carries that command out
 * through device_hooks, SDL's mouse calls or QuitProgram. The developer console sees each event
 * first and can keep it from both steps. Events without a meaning here become WindowAction::None,
 * which does nothing.
 */
#include "engine/startup/window_procedure.h"

#include "engine/platform/program_exit.h"
#include "engine/services/developer_console.h"
#include "engine/startup/device_hooks.h"


namespace {

constexpr int kWheelNotch = 120;

WindowCommand Command(WindowAction action) {
    WindowCommand command;
    command.action = action;
    return command;
}

// The key is filled in only for KeyDown and KeyUp; the function keys handled here travel as a bare
// action.
WindowCommand KeyCommand(WindowAction action, SDL_Keycode key) {
    WindowCommand command = Command(action);
    command.key = key;
    return command;
}

// SDL's left, middle and right buttons as 0, 1 and 2; -1 for any other.
int ButtonNumber(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_MIDDLE: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        default: return -1;
    }
}

}  // namespace

// Fills only the fields its action uses and leaves the others at their defaults, so a reader must
// check the action first.
WindowCommand TranslateWindowEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            return Command(WindowAction::Quit);
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) return Command(WindowAction::Quit);
            return Command(WindowAction::None);
        case SDL_KEYDOWN: {
            SDL_Keycode key = event.key.keysym.sym;
            // KMOD_ALT matches either Alt key. F4 without Alt falls through to the ordinary
            // KeyDown below and reaches the game.
            if (key == SDLK_F4 && (event.key.keysym.mod & KMOD_ALT)) return Command(WindowAction::Quit);
            if (key == SDLK_F10) return Command(WindowAction::ToggleDisplayMode);
            if (key == SDLK_F11) return Command(WindowAction::ToggleFps);
            if (key == SDLK_F12) return Command(WindowAction::RequestScreenshot);
            return KeyCommand(WindowAction::KeyDown, key);
        }
        case SDL_KEYUP: {
            SDL_Keycode key = event.key.keysym.sym;
            // The presses of these two keys were turned into actions and never reached input as
            // KeyDown, so their releases are dropped too.
            if (key == SDLK_F11 || key == SDLK_F12) return Command(WindowAction::None);
            return KeyCommand(WindowAction::KeyUp, key);
        }
        case SDL_MOUSEMOTION: {
            // Input maps it to a screen pixel when it is read (see
            // PointerMoved).
            WindowCommand command = Command(WindowAction::MouseMove);
            command.x = event.motion.x;
            command.y = event.motion.y;
            return command;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = ButtonNumber(event.button.button);
            // Extra buttons, such as the side buttons of a mouse, are ignored.
            if (button < 0) return Command(WindowAction::None);
            WindowCommand command = Command(event.type == SDL_MOUSEBUTTONDOWN
                                                ? WindowAction::MouseButtonDown
                                                : WindowAction::MouseButtonUp);
            command.button = button;
            return command;
        }
        case SDL_MOUSEWHEEL: {
            int notches = event.wheel.y;
            // With flipped ("natural") scrolling SDL reports the opposite sign. Turning it back
            // makes y = -2 count as 2 notches, a delta of 240.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
            // A purely horizontal scroll has y = 0 and ends here.
            if (notches == 0) return Command(WindowAction::None);
            WindowCommand command = Command(WindowAction::MouseWheel);
            command.delta = notches * kWheelNotch;
            return command;
        }
        default:
            return Command(WindowAction::None);
    }
}

void MainWindowProc(const SDL_Event& event) {
    // An event the console takes goes no further, whatever it would have meant to the program or
    // the game.
    if (HandleDeveloperConsoleEvent(event)) return;
    WindowCommand command = TranslateWindowEvent(event);
    switch (command.action) {
        case WindowAction::None:
            break;
        case WindowAction::Quit:
            // Relies on QuitProgram not returning: there is no break, and control would otherwise
            // run on into the display toggle.
            QuitProgram();
        case WindowAction::ToggleDisplayMode:
            if (!device_hooks::ToggleDisplayMode()) QuitProgram();
            break;
        case WindowAction::ToggleFps:
            device_hooks::ToggleFps();
            break;
        case WindowAction::RequestScreenshot:
            device_hooks::RequestScreenshot();
            break;
        case WindowAction::KeyDown:
            device_hooks::KeyDown(command.key);
            break;
        case WindowAction::KeyUp:
            device_hooks::KeyUp(command.key);
            break;
        case WindowAction::MouseMove:
            // Repeated on every movement, so a cursor that became visible in the meantime is
            // hidden again.
            SDL_ShowCursor(SDL_DISABLE);
            device_hooks::PointerMoved(command.x, command.y);
            break;
        case WindowAction::MouseButtonDown:
            // While the mouse is captured, movement and the release still arrive when the pointer
            // is dragged out of the window; without it a button could seem to stay down.
            SDL_CaptureMouse(SDL_TRUE);
            device_hooks::MouseButtonDown(command.button);
            break;
        case WindowAction::MouseButtonUp:
            device_hooks::MouseButtonUp(command.button);
            SDL_CaptureMouse(SDL_FALSE);
            break;
        case WindowAction::MouseWheel:
            device_hooks::MouseWheel(command.delta);
            break;
    }
}
