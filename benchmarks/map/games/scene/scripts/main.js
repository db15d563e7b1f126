// The benchmark scene in the real engine. Parameters: "paced <frames> <map>"
// runs that many frames at 60 fps; "unpaced <frames> <map>" waits until F1
// has turned frame skipping off (every frame drawn, nothing waited for) and
// then times that many frames. "script <frames> <map>" is "unpaced" with the
// map engine drawing nothing: the layers and persons are hidden and the
// render script blits the same visible tiles and person frames one by one.
// scene.log gets "<frames> <milliseconds>".
var log, frames = 0, start = 0, rendered = 0, drawnInARow = 0;
var mode, count;

function update() {
    if (mode != "paced" && start == 0) {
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

// What the script draws: each layer's cells and tile images, and the
// persons' frames with their screen positions, in order of depth.
var cells = [], tileImages = [], people = [], layerWidth = 0, layerHeight = 0, tileWidth = 16, tileHeight = 16;

function prepareScriptDrawing() {
    tileWidth = GetTileWidth();
    tileHeight = GetTileHeight();
    for (var t = 0; t < GetNumTiles(); ++t) tileImages.push(GetTileImage(t));
    layerWidth = GetLayerWidth(0);
    layerHeight = GetLayerHeight(0);
    for (var l = 0; l < GetNumLayers(); ++l) {
        var layer = [];
        for (var y = 0; y < layerHeight; ++y)
            for (var x = 0; x < layerWidth; ++x) layer.push(tileImages[GetTile(x, y, l)]);
        cells.push(layer);
        SetLayerVisible(l, false);
    }
    var names = GetPersonList();
    for (var i = 0; i < names.length; ++i) {
        var base = GetPersonBase(names[i]);
        var frame = GetPersonSpriteset(names[i]).images[0];
        people.push({image: frame, x: GetPersonX(names[i]) - Math.floor((base.x1 + base.x2) / 2),
                     y: GetPersonY(names[i]) - Math.floor((base.y1 + base.y2) / 2), key: GetPersonY(names[i])});
        SetPersonVisible(names[i], false);
    }
    people.sort(function (a, b) { return a.key - b.key; });
}

function drawByScript() {
    ++rendered;
    var left = GetCameraX() - GetScreenWidth() / 2, top = GetCameraY() - GetScreenHeight() / 2;
    var columns = Math.floor(GetScreenWidth() / tileWidth) + 2, rows = Math.floor(GetScreenHeight() / tileHeight) + 2;
    var firstColumn = Math.floor(left / tileWidth), firstRow = Math.floor(top / tileHeight);
    var x0 = firstColumn * tileWidth - left, y0 = firstRow * tileHeight - top;
    for (var l = 0; l < cells.length; ++l) {
        var layer = cells[l];
        for (var r = 0; r < rows; ++r) {
            var row = (firstRow + r) % layerHeight;
            for (var c = 0; c < columns; ++c)
                layer[row * layerWidth + (firstColumn + c) % layerWidth].blit(x0 + c * tileWidth, y0 + r * tileHeight);
        }
        if (l != 1) continue;
        for (var i = 0; i < people.length; ++i) people[i].image.blit(people[i].x - left, people[i].y - top);
    }
}

function game(parameters) {
    var words = parameters.split(" ");
    mode = words[0];
    count = parseInt(words[1]);
    log = OpenLog("scene.log");
    if (mode == "script") {
        SetDefaultMapScript(SCRIPT_ON_ENTER_MAP, "prepareScriptDrawing()");
        SetRenderScript("drawByScript()");
    } else {
        SetRenderScript("++rendered");
    }
    SetUpdateScript("update()");
    MapEngine(words[2], 60);
    Exit();
}
