// A busy frame of a 2-D game, drawn as fast as the driver allows: 2,000
// blits of 16 x 16 images (four images, 500 blits of each in a row, as tiles
// and sprites come) and 200 strings of the system font, then FlipScreen.
// After a second of warming up, frames are counted for five seconds; the
// frame rate goes to logs/scene.log and the game ends.
var kBlits = 2000;
var kStrings = 200;
var kImages = 4;
var kWarmUpMs = 1000;
var kMeasureMs = 5000;

function MakeImages() {
    var images = [];
    for (var k = 0; k < kImages; ++k) {
        var surface = CreateSurface(16, 16, CreateColor(40 * k, 255 - 50 * k, 128, 255));
        for (var y = 0; y < 16; ++y) {
            for (var x = 0; x < 16; ++x) {
                if ((x + y + k) % 5 == 0) surface.setPixel(x, y, CreateColor(255, 255, 255, 128));
                if (x == y || x == 15 - y) surface.setPixel(x, y, CreateColor(0, 0, 0, 0));
            }
        }
        images.push(surface.createImage());
    }
    return images;
}

function DrawFrame(images, font, frame) {
    var width = GetScreenWidth() - 16;
    var height = GetScreenHeight() - 16;
    var per_image = kBlits / kImages;
    for (var i = 0; i < kBlits; ++i) {
        var n = i + frame;
        images[Math.floor(i / per_image)].blit((n * 37) % width, (n * 53) % height);
    }
    for (var s = 0; s < kStrings; ++s) {
        var m = s + frame;
        font.drawText((m * 29) % (width - 100), (m * 17) % height, "Score " + (s * 1237) + "  Level " + (s % 10));
    }
}

function game() {
    SetFrameRate(0);
    var images = MakeImages();
    var font = GetSystemFont();
    var frame = 0;
    var start = GetTime();
    while (GetTime() - start < kWarmUpMs) {
        DrawFrame(images, font, frame++);
        FlipScreen();
    }
    var frames = 0;
    start = GetTime();
    var now = start;
    while (now - start < kMeasureMs) {
        DrawFrame(images, font, frame++);
        FlipScreen();
        ++frames;
        now = GetTime();
    }
    var fps = frames * 1000 / (now - start);
    OpenLog("scene.log").write("fps: " + fps.toFixed(1) + " (" + frames + " frames in " + (now - start) + " ms)");
    Exit();
}
