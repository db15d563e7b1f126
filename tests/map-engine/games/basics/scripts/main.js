// Starting and ending the map engine with fed keys; the test chooses the
// case by the parameters text and reads result.log.
var log;
var frames = 0;

// Ends a run that the fed keys did not end.
function safety() {
    if (++frames > 600) {
        log.write("timeout");
        ExitMapEngine();
    }
}

// Frame skipping: every update takes 30 ms of a 60 fps budget, so the loop
// is always late; the pattern records which updates followed a drawn frame.
var pattern = "", rendered = false;
function slowUpdate(limit) {
    var start = GetTime();
    while (GetTime() - start < 30) {}
    pattern += rendered ? "r" : "s";
    rendered = false;
    if (/r{10}$/.test(pattern) || pattern.length >= limit) ExitMapEngine();
}

var cases = {
    // ExecuteGame from a script the map engine runs ends the whole run; the
    // basics game starts again after the handed game, and then stops.
    "execute": function () {
        var state = OpenFile("state.sav");
        if (state.read("handed", false)) {
            log.write("back");
            state.close();
            return;
        }
        state.write("handed", true);
        state.close();
        SetUpdateScript("safety(); if (frames == 3) { log.write('execute'); ExecuteGame('handed');"
                        + " log.write('not reached'); }");
        MapEngine("smoke.rmp", 60);
        log.write("not reached either");
    },
    "smoke": function () {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP,
            "log.write('entered ' + GetCurrentMap() + ' layers ' + GetNumLayers() + ' tiles ' + GetNumTiles()); ExitMapEngine();");
        MapEngine("smoke.rmp", 60);
    },
    "escape": function () {
        SetUpdateScript("safety()");
        MapEngine("smoke.rmp", 60);
    },
    "escape bound": function () {
        SetUpdateScript("safety()");
        BindKey(KEY_ESCAPE, "log.write('escape down')", "log.write('escape up'); UnbindKey(KEY_ESCAPE)");
        MapEngine("smoke.rmp", 60);
    },
    "skipping": function () {
        SetRenderScript("rendered = true");
        SetUpdateScript("slowUpdate(300)");
        MapEngine("smoke.rmp", 60);
        log.write(pattern);
    },
    "skipping, F1 bound": function () {
        SetRenderScript("rendered = true");
        SetUpdateScript("slowUpdate(63)");
        BindKey(KEY_F1, "log.write('f1')", "");
        MapEngine("smoke.rmp", 60);
        log.write(pattern);
    },
};

function game(parameters) {
    log = OpenLog("result.log");
    if (parameters != "smoke") SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "log.write('entered')");
    cases[parameters]();
    log.write("returned " + IsMapEngineRunning());
}
