// Logs what a script sees of the joysticks, frame by frame: the count when
// it changes, each button as it goes down and up, each axis as it crosses
// half way. Ends on Escape.
function game() {
    var log = OpenLog("result.log");
    SetFrameRate(60);
    var count = 0, buttons = {}, axes = {};
    log.write("count 0");
    for (var frame = 0; frame < 900 && !IsKeyPressed(KEY_ESCAPE); ++frame) {
        var n = GetNumJoysticks();
        if (n != count) log.write("count " + n);
        count = n;
        for (var j = 0; j < n; ++j) {
            for (var b = 0; b < GetNumJoystickButtons(j); ++b) {
                var down = IsJoystickButtonPressed(j, b), name = j + ":" + b;
                if (down != !!buttons[name]) log.write((down ? "down " : "up ") + name);
                buttons[name] = down;
            }
            for (var a = 0; a < GetNumJoystickAxes(j); ++a) {
                var value = GetJoystickAxis(j, a);
                var side = value > 0.5 ? 1 : value < -0.5 ? -1 : 0, name = j + ":" + a;
                if (side != (axes[name] || 0)) log.write("axis " + name + " " + side);
                axes[name] = side;
            }
        }
        FlipScreen();
    }
}
