// A game paced by SetFrameRate(60) that draws little: a moving rectangle and
// a line of text a frame, for ten seconds. Run it under a process timer: the
// processor time it takes is what pacing and the frame flip cost. The frame
// count goes to logs/paced.log.
function game() {
    var font = GetSystemFont();
    var white = CreateColor(255, 255, 255);
    var blue = CreateColor(40, 80, 200);
    SetFrameRate(60);
    var start = GetTime();
    var frames = 0;
    while (GetTime() - start < 10000) {
        Rectangle((frames * 3) % 300, 100, 20, 20, blue);
        font.drawText(10, 10, "Frame " + frames, white);
        FlipScreen();
        ++frames;
    }
    OpenLog("paced.log").write("frames: " + frames + " in " + (GetTime() - start) + " ms");
    Exit();
}
