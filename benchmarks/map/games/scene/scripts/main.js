// The benchmark scene in the real engine. Parameters: "paced <frames> <map>"
// runs that many frames at 60 fps; "unpaced <frames> <map>" waits until F1
// has turned frame skipping off (every frame drawn, nothing waited for) and
// then times that many frames. scene.log gets "<frames> <milliseconds>".
var log, frames = 0, start = 0, rendered = 0, drawnInARow = 0;
var mode, count;

function update() {
    if (mode == "unpaced" && start == 0) {
        drawnInARow = rendered > 0 ? drawnInARow + 1 : 0;
        rendered = 0;
        if (drawnInARow < 30) return;
    }
    if (start == 0) start = GetTime();
    if (++frames == count) {
        log.write(frames + " " + (GetTime() - start));
        ExitMapEngine();
    }
}

function game(parameters) {
    var words = parameters.split(" ");
    mode = words[0];
    count = parseInt(words[1]);
    log = OpenLog("scene.log");
    SetRenderScript("++rendered");
    SetUpdateScript("update()");
    MapEngine(words[2], 60);
    Exit();
}
