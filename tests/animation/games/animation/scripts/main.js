// Animations in a real game run. The test writes animations/colors.flc (2 x 1:
// frame 1 red green, frame 2 green red, frame 3 unreadable) and
// animations/two.mng (3 x 2: red, then blue) before the run and reads
// result.log afterwards.
function pixels(x, y, w, h) {
    var s = GrabSurface(x, y, w, h), out = [];
    for (var j = 0; j < h; ++j)
        for (var i = 0; i < w; ++i) {
            var c = s.getPixel(i, j);
            out.push(c.red + "," + c.green + "," + c.blue);
        }
    return out.join(" ");
}

function game(parameters) {
    if (parameters == "missing") LoadAnimation("missing.flc");
    if (parameters == "bad path") LoadAnimation("/etc/colors.flc");
    if (parameters == "bad factor") LoadAnimation("colors.flc").drawZoomedFrame(0, 0, "big");
    var log = OpenLog("result.log");
    var black = CreateColor(0, 0, 0);
    Rectangle(0, 0, 160, 120, black);

    var a = LoadAnimation("colors.flc");
    log.write("flic: " + a.width + "x" + a.height + " frames " + a.getNumFrames() + " delay " + a.getDelay() +
              " ticks " + a.getTicks() + " playtime " + a.getPlaytime() + " done " + a.done);
    a.drawFrame(10, 10);
    log.write("first: " + pixels(10, 10, 2, 1));
    log.write("read: " + a.readNextFrame());
    a.drawFrame(10, 10);
    a.drawZoomedFrame(20, 20, 2);
    log.write("second: " + pixels(10, 10, 2, 1) + " zoomed: " + pixels(20, 20, 4, 2));
    log.write("broken: " + a.readNextFrame() + " done " + a.done);
    a.drawFrame(10, 10);
    log.write("kept: " + pixels(10, 10, 2, 1));

    var m = LoadAnimation("two.mng");
    log.write("mng: " + m.width + "x" + m.height + " frames " + m.getNumFrames() + " done " + m.done);
    m.drawFrame(30, 30);
    log.write("red: " + pixels(30, 30, 3, 2).split(" ")[5]);
    m.readNextFrame();
    m.drawFrame(30, 30);
    log.write("blue: " + pixels(30, 30, 3, 2).split(" ")[0]);
    Exit();
}
