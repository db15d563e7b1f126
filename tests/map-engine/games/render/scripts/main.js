// Map rendering read back from the screen: every case draws a frame with
// RenderMap, then the same tiles and sprites blitted directly, and logs
// whether the two grabs match pixel for pixel. The maps are written by the
// test; see map_rendering_test.cpp for what each holds.
var log;
var W, H;
var black = CreateColor(0, 0, 0, 255);
var images = [];

function mod(a, b) { return ((a % b) + b) % b; }

function clear() { Rectangle(0, 0, W, H, black); }

function loadTileImages() {
    images = [];
    for (var i = 0; i < GetNumTiles(); ++i) images.push(GetTileImage(i));
}

function describe(c) { return "(" + [c.red, c.green, c.blue, c.alpha].join(",") + ")"; }

function compare(label, expected) {
    clear();
    RenderMap();
    var got = GrabSurface(0, 0, W, H);
    clear();
    expected();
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
    log.write(label + ": " + (bad == 0 ? "ok" : bad + " pixels differ, first " + first));
}

// The cells of a layer with its top-left cell at screen (ox, oy), each cell
// tw x th screen pixels; wrap repeats the layer in every direction. tileOf
// may show another tile for a cell's index (animation).
function expectLayer(layer, ox, oy, options) {
    options = options || {};
    var tw = options.tw || 16, th = options.th || 16;
    var w = GetLayerWidth(layer), h = GetLayerHeight(layer);
    var c0 = 0, c1 = w, r0 = 0, r1 = h;
    if (options.wrap) {
        c0 = Math.floor(-ox / tw) - 1; c1 = Math.ceil((W - ox) / tw) + 1;
        r0 = Math.floor(-oy / th) - 1; r1 = Math.ceil((H - oy) / th) + 1;
    }
    for (var r = r0; r < r1; ++r) {
        for (var c = c0; c < c1; ++c) {
            var x = ox + c * tw, y = oy + r * th;
            if (x >= W || y >= H || x + tw <= 0 || y + th <= 0) continue;
            var tile = GetTile(mod(c, w), mod(r, h), layer);
            if (options.tileOf) tile = options.tileOf(tile);
            var image = images[tile];
            if (options.mask) image.blitMask(x, y, options.mask);
            else if (tw != 16 || th != 16) image.transformBlit(x, y, x + tw, y, x + tw, y + th, x, y + th);
            else image.blit(x, y);
        }
    }
}

// Where a non-repeating map of size w x h places its top-left corner for a
// camera: following the camera, stopped at the edges, or at the screen's
// corner when the map is no larger than the screen.
function pinned(camera, half, screen, size) {
    if (size <= screen || camera < half) return 0;
    if (camera > size - half) return screen - size;
    return half - camera;
}

function camera(x, y) { SetCameraX(x); SetCameraY(y); }

var cases = {
    "big.rmp": function () {
        var mw = GetLayerWidth(0) * 16, mh = GetLayerHeight(0) * 16;
        [[0, 0], [100, 80], [1000, 1000], [-50, -30], [25, 70], [170, 10]].forEach(function (c) {
            camera(c[0], c[1]);
            compare("camera " + c, function () {
                expectLayer(0, pinned(c[0], W / 2, W, mw), pinned(c[1], H / 2, H, mh));
            });
        });
        camera(100, 80);
        var ox = pinned(100, W / 2, W, mw), oy = pinned(80, H / 2, H, mh);
        SetLayerMask(0, CreateColor(255, 255, 255, 0));
        compare("mask alpha 0", function () {});
        var tint = CreateColor(200, 100, 255, 255);
        SetLayerMask(0, tint);
        compare("mask tint", function () { expectLayer(0, ox, oy, {mask: tint}); });
        SetLayerMask(0, CreateColor(255, 255, 255, 255));

        SetColorMask(CreateColor(255, 0, 0, 128), 0);
        compare("color mask now", function () { expectLayer(0, ox, oy); Rectangle(0, 0, W, H, CreateColor(255, 0, 0, 128)); });
        SetColorMask(CreateColor(255, 255, 255, 255), 0);
        compare("color mask white", function () { expectLayer(0, ox, oy); });
        SetColorMask(CreateColor(0, 0, 0, 0), 0);
        SetColorMask(CreateColor(0, 0, 255, 200), 3);
        [0, 66, 133, 200, 200].forEach(function (alpha, step) {
            UpdateMapEngine();
            compare("fade step " + (step + 1), function () { expectLayer(0, ox, oy); Rectangle(0, 0, W, H, CreateColor(0, 0, 255, alpha)); });
        });
        SetColorMask(CreateColor(255, 255, 255, 255), 0);
        UpdateMapEngine();

        SetLayerScaleFactorX(0, 2);
        camera(0, 0);
        compare("scale x 2 at 0,0", function () { expectLayer(0, 0, 0, {tw: 32}); });
        camera(150, 0);
        compare("scale x 2 at 150,0", function () { expectLayer(0, -110, 0, {tw: 32}); });
        SetLayerScaleFactorX(0, 1);
    },
    "small.rmp": function () {
        [[0, 0], [500, 300], [-70, 20]].forEach(function (c) {
            camera(c[0], c[1]);
            compare("small map, camera " + c, function () { expectLayer(0, 0, 0); });
        });
    },
    "repeat.rmp": function () {
        [[3, 5], [200, -100], [-1000, 77], [111, 79]].forEach(function (c) {
            camera(c[0], c[1]);
            compare("repeat, camera " + c, function () { expectLayer(0, W / 2 - c[0], H / 2 - c[1], {wrap: true}); });
        });
    },
    "parallax.rmp": function () {
        // Layer 1 moves at half the camera's speed across, twice down, and
        // one pixel a frame to the right by itself; it repeats.
        SetLayerVisible(0, false);
        [[100, 60, 0], [100, 60, 5], [60, 40, 9]].forEach(function (c) {
            while (c[2] > 0 && framesDone < c[2]) { UpdateMapEngine(); ++framesDone; }
            camera(c[0], c[1]);
            var ox = Math.trunc((W / 2 - c[0]) * 0.5) + framesDone, oy = (H / 2 - c[1]) * 2;
            compare("parallax, camera " + c[0] + "," + c[1] + " after " + framesDone + " frames", function () {
                expectLayer(1, ox, oy, {wrap: true});
            });
        });
    },
    "anim.rmp": function () {
        // Tile 0 shows 0, 0, then 1 for one update, then 2 for good.
        [0, 0, 1, 2, 2, 2].forEach(function (shown, step) {
            if (step > 0) UpdateMapEngine();
            compare("animation after " + step + " updates, stored " + GetTile(1, 1, 0), function () {
                expectLayer(0, 0, 0, {tileOf: function (t) { return t == 0 ? shown : t; }});
            });
        });
    },
    "reflect.rmp": function () {
        // The water layer shows the hero's mirrored frame through its half
        // transparent tiles, hanging from the hero's position.
        var hero = LoadSpriteset("hero.rss").images[0];
        var mirror = hero.createSurface();
        mirror.flipVertically();
        mirror = mirror.createImage();
        compare("reflection", function () {
            mirror.blit(33, 40);
            expectLayer(0, 0, 0);
            hero.blit(33, 33);
        });
        SetLayerReflective(0, false);
        compare("reflection off", function () { expectLayer(0, 0, 0); hero.blit(33, 33); });
    },
    "persons.rmp": function () {
        // Drawn by depth: c (y 26) first, then a and b (both y 30) in the
        // order they were made; all three spritesets have base (0,0,15,15).
        var a = LoadSpriteset("a.rss").images[0], b = LoadSpriteset("b.rss").images[0];
        var c = LoadSpriteset("c.rss").images[0];
        SetLayerMask(0, CreateColor(255, 255, 255, 0));
        compare("persons by depth, layer hidden by its mask", function () {
            c.blit(25, 19);
            a.blit(23, 23);
            b.blit(27, 23);
        });
    },
};

var framesDone = 0;

function runCases() {
    W = GetScreenWidth();
    H = GetScreenHeight();
    loadTileImages();
    framesDone = 0;
    cases[GetCurrentMap()]();
    ExitMapEngine();
}

function game() {
    log = OpenLog("result.log");
    SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "runCases()");
    ["big.rmp", "small.rmp", "repeat.rmp", "parallax.rmp", "anim.rmp", "reflect.rmp", "persons.rmp"].forEach(function (map) {
        MapEngine(map, 60);
    });
    log.write("done");
}
