// Reads input that the test feeds through the window, one case per run
// (named by the parameters text), and writes what it sees to
// logs/result.log. Each GetKey waits for the fed key that marks the next step.
var log;

function say(text) { log.write(text); }

var defaults = [
    [KEY_ESCAPE, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_DELETE, KEY_END, KEY_INSERT, KEY_HOME],
    [KEY_ESCAPE, KEY_W, KEY_S, KEY_A, KEY_D, KEY_F, KEY_E, KEY_Y, KEY_X],
    [KEY_ESCAPE, KEY_I, KEY_K, KEY_J, KEY_L, KEY_H, KEY_U, KEY_N, KEY_M],
    [KEY_ESCAPE, KEY_NUM_8, KEY_NUM_5, KEY_NUM_4, KEY_NUM_6, KEY_NUM_1, KEY_NUM_2, KEY_NUM_7, KEY_NUM_9],
];

var cases = {
    // Fed: A held through three repeats, then a key without a code.
    key_queue: function () {
        var keys = [];
        for (var i = 0; i < 5; ++i) keys.push(GetKey());
        say("keys: " + keys.join(" ") + " left: " + AreKeysLeft());
    },
    // Fed: B down; later B up and C down and up at once.
    key_states: function () {
        say("before: " + IsKeyPressed(KEY_B) + " " + IsAnyKeyPressed());
        GetKey();
        say("held: " + IsKeyPressed(KEY_B) + " " + IsAnyKeyPressed());
        GetKey();
        say("released: " + IsKeyPressed(KEY_B) + " " + IsAnyKeyPressed() + " " + IsKeyPressed(300) + " " +
            IsKeyPressed(-1));
        say("toggle of a letter: " + GetToggleState(KEY_A));
    },
    // Fed: wheel up, down, up, then D pressed.
    wheel: function () {
        GetKey();
        var count = GetNumMouseWheelEvents();
        var events = [GetMouseWheelEvent(), GetMouseWheelEvent(), GetMouseWheelEvent()];
        say("wheel: " + count + " " + events.join(" ") + " then " + GetNumMouseWheelEvents());
    },
    // Fed: pointer at (10, 20), right button down, then E pressed.
    mouse: function () {
        GetKey();
        var right = IsMouseButtonPressed(MOUSE_RIGHT);
        say("mouse: " + GetMouseX() + " " + GetMouseY() + " right " + right + " " + typeof right + " left " +
            IsMouseButtonPressed(MOUSE_LEFT));
        SetMousePosition(30, 40);
        say("moved: " + GetMouseX() + " " + GetMouseY());
    },
    mouse_before_screen: function () { cases.mouse(); },
    key_strings: function () {
        var shown = [GetKeyString(KEY_5, true), GetKeyString(KEY_5, false), GetKeyString(KEY_NUM_5, true),
                     GetKeyString(KEY_ENTER, false), GetKeyString(KEY_Q, true), GetKeyString(KEY_Q, false),
                     GetKeyString(KEY_APOSTROPHE, true), GetKeyString(KEY_BACKSLASH, true), GetKeyString(0, true)];
        say("strings: [" + shown.join("][") + "]");
    },
    player_keys: function () {
        for (var player = PLAYER_1; player <= PLAYER_4; ++player) {
            var wrong = [];
            for (var key = PLAYER_KEY_MENU; key <= PLAYER_KEY_Y; ++key) {
                var code = GetPlayerKey(player, key);
                if (code !== defaults[player][key - PLAYER_KEY_MENU]) wrong.push(key + ":" + code);
            }
            say("player " + (player + 1) + ": " + (wrong.length === 0 ? "defaults" : wrong.join(" ")));
        }
    },
    player_two: function () {
        say("player 2: " + GetPlayerKey(PLAYER_2, PLAYER_KEY_UP) + " " + GetPlayerKey(PLAYER_2, PLAYER_KEY_DOWN) + " " +
            GetPlayerKey(PLAYER_2, PLAYER_KEY_LEFT));
    },
    // Whatever joysticks the machine has, one that does not exist reads as
    // nothing at all.
    joysticks: function () {
        say("joysticks: " + typeof GetNumJoysticks() + " axes " + GetNumJoystickAxes(99) + " buttons " +
            GetNumJoystickButtons(99) + " axis " + GetJoystickAxis(99, JOYSTICK_AXIS_X) + " " +
            GetJoystickAxis(0, 6) + " button " + IsJoystickButtonPressed(99, 0) + " " +
            IsJoystickButtonPressed(0, -1) + " " + IsJoystickButtonPressed(0, 40));
    },
    player_key_invalid_key: function () { GetPlayerKey(PLAYER_1, 3); },
    player_key_invalid_player: function () { GetPlayerKey(4, PLAYER_KEY_UP); },
    mouse_button_invalid: function () { IsMouseButtonPressed(3); },
    key_string_one_argument: function () { GetKeyString(KEY_A); },
};

function game(which) {
    log = OpenLog("result.log");
    cases[which]();
    Exit();
}
