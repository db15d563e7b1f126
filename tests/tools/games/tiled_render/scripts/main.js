// An imported Tiled map drawn by the map engine, against the map's layers as
// Tiled draws them (images/layer0.png and on, written by the test, blitted in
// order): logs whether the map's area matches pixel for pixel.
var log;

function describe(c) { return "(" + [c.red, c.green, c.blue, c.alpha].join(",") + ")"; }

function compareWithTiled() {
    var W = GetLayerWidth(0) * GetTileWidth(), H = GetLayerHeight(0) * GetTileHeight();
    var black = CreateColor(0, 0, 0, 255);
    Rectangle(0, 0, GetScreenWidth(), GetScreenHeight(), black);
    RenderMap();
    var got = GrabSurface(0, 0, W, H);
    Rectangle(0, 0, GetScreenWidth(), GetScreenHeight(), black);
    for (var i = 0; i < layers; ++i) LoadImage("layer" + i + ".png").blit(0, 0);
    var want = GrabSurface(0, 0, W, H);
    var bad = 0, first = "";
    for (var y = 0; y < H; ++y) {
        for (var x = 0; x < W; ++x) {
            var a = got.getPixel(x, y), b = want.getPixel(x, y);
            if (a.red != b.red || a.green != b.green || a.blue != b.blue || a.alpha != b.alpha) {
                if (bad == 0) first = "(" + x + "," + y + ") " + describe(a) + " instead of " + describe(b);
                ++bad;
            }
        }
    }
    log.write(W + "x" + H + ": " + (bad == 0 ? "ok" : bad + " pixels differ, first " + first));
    ExitMapEngine();
}

var layers = 0;

function game(parameters) {
    log = OpenLog("result.log");
    layers = parseInt(parameters, 10);
    SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "compareWithTiled()");
    MapEngine("drawn.rmp", 60);
    log.write("done");
}
