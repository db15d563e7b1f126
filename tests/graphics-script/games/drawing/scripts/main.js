// Images, surfaces and screen drawing in a real game run. The test creates
// the images folder before the run and reads result.log afterwards.
function pixel(surface, x, y) { return surface.getPixel(x, y).toJSON(); }

function game(parameters) {
    if (parameters == "negative") CreateSurface(-1, 5, CreateColor(0, 0, 0));
    var log = OpenLog("result.log");
    log.write("screen: " + GetScreenWidth() + "x" + GetScreenHeight());

    var arrows = [GetSystemArrow(), GetSystemUpArrow(), GetSystemDownArrow()], sizes = [];
    for (var i = 0; i < arrows.length; ++i) sizes.push(arrows[i].width > 0 && arrows[i].height > 0);
    log.write("arrows: " + sizes.join(" "));

    Rectangle(0, 0, 160, 120, CreateColor(0, 0, 0));
    Rectangle(10, 20, 5, 5, CreateColor(200, 10, 20));
    var red = CreateSurface(2, 2, CreateColor(0, 0, 255, 255));
    red.blit(30, 30);
    var grab = GrabSurface(10, 20, 30, 30);
    log.write("grabbed: " + [pixel(grab, 0, 0), pixel(grab, 4, 4), pixel(grab, 5, 5), pixel(grab, 21, 11),
                             pixel(grab, 20, 10)].join(" "));

    var drawn = CreateSurface(8, 8, CreateColor(0, 0, 0, 0));
    drawn.filledCircle(4, 4, 1, CreateColor(255, 255, 255));
    log.write("saved: " + drawn.save("circle.png"));
    var loaded = LoadSurface("circle.png"), image = LoadImage("circle.png");
    log.write("loaded: " + pixel(loaded, 3, 3) + " " + pixel(loaded, 2, 2) + " " + image.width + "x" + image.height);
    image.blit(100, 100);
    var back = GrabImage(100, 100, 8, 8).createSurface();
    log.write("blitted: " + pixel(back, 4, 4) + " " + pixel(back, 0, 0));
    Exit();
}
