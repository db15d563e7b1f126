// Screen drawing, images and surfaces through the vx-gl driver in a real
// game run; the test reads result.log afterwards.
function pixel(surface, x, y) { return surface.getPixel(x, y).toJSON(); }

function game(parameters) {
    var log = OpenLog("result.log");
    log.write("screen: " + GetScreenWidth() + "x" + GetScreenHeight());

    Rectangle(10, 20, 5, 5, CreateColor(200, 10, 20));
    Point(40, 40, CreateColor(0, 255, 0));
    var blue = CreateSurface(2, 2, CreateColor(0, 0, 255, 255));
    blue.blit(30, 30);
    var grab = GrabSurface(10, 20, 31, 21);
    log.write("grabbed: " + [pixel(grab, 0, 0), pixel(grab, 4, 4), pixel(grab, 5, 5), pixel(grab, 20, 10),
                             pixel(grab, 30, 20)].join(" "));

    var image = CreateSurface(4, 4, CreateColor(255, 255, 255)).createImage();
    image.blitMask(100, 100, CreateColor(255, 0, 0, 255));
    var back = GrabImage(100, 100, 4, 4).createSurface();
    log.write("masked: " + pixel(back, 1, 1));

    SetClippingRectangle(50, 50, 10, 10);
    var clip = GetClippingRectangle();
    log.write("clip: " + clip.x + " " + clip.y + " " + clip.width + " " + clip.height);
    FlipScreen();
    Exit();
}
