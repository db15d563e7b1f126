// The layer and tile functions of the script interface: sizes, names, flags,
// scale, angle, mask and renderers of the running map's layers; its cells;
// and the names, images, delays and animation links of its tiles.

#include <memory>

#include "engine/devices/video.h"
#include "engine/graphics/color_script.h"
#include "engine/graphics/image_script.h"
#include "engine/graphics/surface.h"
#include "engine/graphics/surface_script.h"
#include "engine/map/map_engine_call_script.h"

namespace {

// Gives scripts read and write access to the layers, cells and tiles of the map the engine holds.
// Handlers read their arguments into locals, fetch the engine with RequireMapEngine, and let the
// engine judge layer and tile numbers, reporting its refusals through MapFailed. Pairs that differ
// only in direction, such as width and height or X and Y, share one helper with a bool that picks
// the side. Tile pictures take a longer path, because pixels have to be moved between the tileset
// and driver images or surfaces. Nothing is kept here between calls, so each result reflects the
// map at that moment.
bool GetNumLayers(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    int count = 0;
    if (engine == nullptr || !engine->GetNumLayers(&count)) return MapFailed(call);
    return call.ReturnInt(count);
}

// Serves both GetLayerWidth and GetLayerHeight: the engine delivers both sizes and height picks
// the one to return.
bool GetLayerSize(ScriptCall& call, bool height) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Gives the engine the name of the function the script really called, such as
    // "GetLayerWidth()", since two functions share this code. It is a named local so that the
    // pointer from c_str() stays valid during the engine call.
    const std::string function = std::string(call.name) + "()";
    int w = 0, h = 0;
    if (engine == nullptr || !engine->GetLayerSize(function.c_str(), layer, &w, &h)) return MapFailed(call);
    return call.ReturnInt(height ? h : w);
}
bool GetLayerWidth(ScriptCall& call) { return GetLayerSize(call, false); }
bool GetLayerHeight(ScriptCall& call) { return GetLayerSize(call, true); }

bool SetLayerSize(ScriptCall& call, bool height) {
    int layer = 0, size = 0;
    if (!call.Int(0, &layer) || !call.Int(1, &size)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The negation covers the whole choice, so either setter's failure ends in MapFailed. The size
    // counts in tiles and also moves the map's edge: CrossEdges multiplies it by the tile size, so
    // 20 tiles of 16 pixels put the east edge at 320, and a camera at 321 has crossed it while one
    // at 320 has not.
    if (engine == nullptr || !(height ? engine->SetLayerHeight(layer, size) : engine->SetLayerWidth(layer, size)))
        return MapFailed(call);
    return call.Done();
}
bool SetLayerWidth(ScriptCall& call) { return SetLayerSize(call, false); }
bool SetLayerHeight(ScriptCall& call) { return SetLayerSize(call, true); }

bool GetLayerName(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    // The name is returned only after the engine has accepted the layer, so a bad layer number
    // fails instead of giving an empty name.
    if (engine == nullptr || !engine->GetLayerName(layer, &name)) return MapFailed(call);
    return call.ReturnString(name);
}

bool IsLayerVisible(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    bool visible = false;
    // Success and value travel separately: the return value says whether the layer was accepted,
    // and visible carries the answer. A hidden layer is thus a normal false, not a failure.
    if (engine == nullptr || !engine->IsLayerVisible(layer, &visible)) return MapFailed(call);
    return call.ReturnBool(visible);
}

bool SetLayerVisible(ScriptCall& call) {
    int layer = 0;
    bool visible = false;
    // Both arguments are read before the engine is touched, so a bad second argument leaves the
    // layer unchanged.
    if (!call.Int(0, &layer) || !call.Bool(1, &visible)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetLayerVisible(layer, visible)) return MapFailed(call);
    return call.Done();
}

bool IsLayerReflective(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    bool reflective = false;
    if (engine == nullptr || !engine->IsLayerReflective(layer, &reflective)) return MapFailed(call);
    return call.ReturnBool(reflective);
}

bool SetLayerReflective(ScriptCall& call) {
    int layer = 0;
    bool reflective = false;
    if (!call.Int(0, &layer) || !call.Bool(1, &reflective)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetLayerReflective(layer, reflective)) return MapFailed(call);
    return call.Done();
}

// Shared by the X and Y functions, with vertical telling the engine which of the two factors to
// set. The other factor is not passed, so a script that wants even scaling has to call both
// functions.
bool SetLayerScaleFactor(ScriptCall& call, bool vertical) {
    int layer = 0;
    double factor = 0;
    if (!call.Int(0, &layer) || !call.Double(1, &factor)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    // The function name goes along for the same reason as in GetLayerSize: this one call stands
    // for two script functions.
    if (engine == nullptr || !engine->SetLayerScaleFactor(function.c_str(), layer, vertical, factor))
        return MapFailed(call);
    return call.Done();
}
bool SetLayerScaleFactorX(ScriptCall& call) { return SetLayerScaleFactor(call, false); }
bool SetLayerScaleFactorY(ScriptCall& call) { return SetLayerScaleFactor(call, true); }

bool GetLayerAngle(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    double angle = 0;
    // The angle is in radians, so a quarter turn is about 1.5708 and not 90.
    if (engine == nullptr || !engine->GetLayerAngle(layer, &angle)) return MapFailed(call);
    return call.ReturnDouble(angle);
}

bool SetLayerAngle(ScriptCall& call) {
    int layer = 0;
    double angle = 0;
    if (!call.Int(0, &layer) || !call.Double(1, &angle)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetLayerAngle(layer, angle)) return MapFailed(call);
    return call.Done();
}

bool SetLayerRenderer(ScriptCall& call) {
    int layer = 0;
    std::string script;
    if (!call.Int(0, &layer) || !call.String(1, &script)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The script text is handed to the engine here, and a failure is reported to the caller of
    // SetLayerRenderer at once.
    if (engine == nullptr || !engine->SetLayerRenderer(layer, script)) return MapFailed(call);
    return call.Done();
}

bool SetLayerMask(ScriptCall& call) {
    int layer = 0;
    PixelRGBA mask{};
    // ArgToColor reads the second argument as a colour object, and anything it can't read ends the
    // call before the engine is asked.
    if (!call.Int(0, &layer) || !ArgToColor(call, 1, &mask)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetLayerMask(layer, mask)) return MapFailed(call);
    return call.Done();
}

bool GetLayerMask(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    PixelRGBA mask{};
    if (engine == nullptr || !engine->GetLayerMask(layer, &mask)) return MapFailed(call);
    // Built from a local copy of the mask. Changing the colour object afterwards doesn't tint the
    // layer, and the script has to pass it to SetLayerMask for that.
    JSObject* object = NewColorObject(call.cx, mask);
    if (object == nullptr) return MapFailed(call);
    return call.ReturnObject(object);
}

// The layer is read even when it is not given (then 0).
bool GetNumObstructionSegments(ScriptCall& call) {
    int layer = 0;
    if (!call.Int(0, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    int count = 0;
    // A missing argument therefore counts the segments of layer 0, and a layer the engine refuses
    // still fails the call.
    if (engine == nullptr || !engine->GetNumObstructionSegments(layer, &count)) return MapFailed(call);
    return call.ReturnInt(count);
}

// --- Tiles ----------------------------------------------------------------------------

bool GetNumTiles(ScriptCall& call) {
    CMapEngine* engine = RequireMapEngine(call);
    int count = 0;
    if (engine == nullptr || !engine->GetNumTiles(&count)) return MapFailed(call);
    return call.ReturnInt(count);
}

bool SetTile(ScriptCall& call) {
    int x = 0, y = 0, layer = 0, tile = 0;
    // The order is column, row, layer, then tile. All four are plain integers, so swapping two of
    // them would go unnoticed by the compiler.
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &layer) || !call.Int(3, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->SetTile(x, y, layer, tile)) return MapFailed(call);
    return call.Done();
}

bool GetTile(ScriptCall& call) {
    int x = 0, y = 0, layer = 0;
    if (!call.Int(0, &x) || !call.Int(1, &y) || !call.Int(2, &layer)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    int tile = 0;
    // Animation does not disturb this number: AnimateTiles changes which tile is shown through
    // shown_tiles_ and leaves the cells of the layers as they are.
    if (engine == nullptr || !engine->GetTile(x, y, layer, &tile)) return MapFailed(call);
    return call.ReturnInt(tile);
}

bool GetTileName(ScriptCall& call) {
    int tile = 0;
    if (!call.Int(0, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    std::string name;
    if (engine == nullptr || !engine->GetTileName(tile, &name)) return MapFailed(call);
    return call.ReturnString(name);
}

// Takes no tile number because one size holds for the whole tileset. SetTileImage and
// SetTileSurface compare their pictures with that same size.
bool GetTileSize(ScriptCall& call, bool height) {
    CMapEngine* engine = RequireMapEngine(call);
    const std::string function = std::string(call.name) + "()";
    int w = 0, h = 0;
    if (engine == nullptr || !engine->GetTileSize(function.c_str(), &w, &h)) return MapFailed(call);
    return call.ReturnInt(height ? h : w);
}
bool GetTileWidth(ScriptCall& call) { return GetTileSize(call, false); }
bool GetTileHeight(ScriptCall& call) { return GetTileSize(call, true); }

// A new driver image of the tile's pixels, owned by the image object.
bool GetTileImage(ScriptCall& call) {
    int tile = 0;
    if (!call.Int(0, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // A null record covers both a missing engine and a tile number the engine refused, so a single
    // test below handles the two.
    const CTile* record = engine != nullptr ? engine->GetTileRecord("GetTileImage()", tile) : nullptr;
    if (record == nullptr) return MapFailed(call);
    const VideoDriverTable& driver = GetVideoDriver();
    // The driver's table may lack CreateImage. That case gives a null image, which skips
    // NewImageObject and ends in the same failure as an image that couldn't be created.
    DriverImage image = driver.CreateImage != nullptr ? driver.CreateImage(record->image.GetWidth(),
                                                                           record->image.GetHeight(),
                                                                           record->image.GetPixels())
                                                      : nullptr;
    JSObject* object = image != nullptr ? NewImageObject(call.cx, image, true) : nullptr;
    // Failures of the driver or of the object creation get a fixed text, while MapFailed above is
    // kept for refusals by the map engine.
    if (object == nullptr) return call.FailText("GetTileImage() failed!!");
    return call.ReturnObject(object);
}

bool GetTileSurface(ScriptCall& call) {
    int tile = 0;
    if (!call.Int(0, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    const CTile* record = engine != nullptr ? engine->GetTileRecord("GetTileSurface()", tile) : nullptr;
    if (record == nullptr) return MapFailed(call);
    // Works on a clone, so a script can draw on the surface without altering the tileset. To
    // change the tile it has to give the surface back through SetTileSurface.
    auto surface = std::make_unique<CSurface>(record->image.Clone());
    // Tests the clone before it is wrapped. On this early return the unique_ptr still owns the
    // surface and frees it.
    if (!surface->IsValid()) return call.FailText("GetTileSurface() failed!!");
    // release() ends the unique_ptr's ownership as the pointer is handed over. Using get() instead
    // would have the surface deleted at the end of this function while the script object still
    // refers to it.
    JSObject* object = NewSurfaceObject(call.cx, surface.release());
    if (object == nullptr) return call.FailText("GetTileSurface() failed!!");
    return call.ReturnObject(object);
}

bool SetTileImage(ScriptCall& call) {
    int tile = 0;
    DriverImage image = nullptr;
    if (!call.Int(0, &tile) || !ArgToImage(call, 1, &image)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The tile number is checked before any driver work. It is passed by address, so the calls
    // below must use tile as CheckTile leaves it.
    if (engine == nullptr || !engine->CheckTile("SetTileImage()", &tile)) return MapFailed(call);
    const VideoDriverTable& driver = GetVideoDriver();
    const int width = driver.GetImageWidth(image);
    const int height = driver.GetImageHeight(image);
    int tile_width = 0, tile_height = 0;
    engine->GetTileSize("SetTileImage()", &tile_width, &tile_height);
    // Sizes are compared before the image is locked, so a mismatch can return without having to
    // unlock. With tiles of 16 by 16, an image of 16 by 32 passes this test and fails the next
    // one.
    if (width != tile_width) return call.FailText("Image used in SetTileImage call doesn't match the tile width");
    if (height != tile_height) return call.FailText("Image used in SetTileImage call doesn't match the tile height");
    // Gives direct access to the image's pixels, and a null pointer means there is no lock to
    // undo. Once it succeeds, every path has to reach UnlockImage.
    PixelRGBA* pixels = driver.LockImage(image);
    if (pixels == nullptr) return call.FailText("LockImage failed!!");
    // The result is stored instead of tested on the spot, because returning here would leave the
    // image locked. The two texts let the engine report a size mismatch in the same words as the
    // tests above.
    const bool ok = engine->SetTilePixels("SetTileImage()", tile, width, height, pixels,
                                          "Image used in SetTileImage call doesn't match the tile width",
                                          "Image used in SetTileImage call doesn't match the tile height");
    // Runs whether or not the pixels were accepted, and pixels must not be used after it.
    driver.UnlockImage(image, false);
    if (!ok) return MapFailed(call);
    return call.Done();
}

// Does for a surface what SetTileImage does for a driver image, but with no lock: a surface's
// pixels are read directly, so an early return has nothing to clean up. The surface stays with the
// script and is neither freed nor kept by this function.
bool SetTileSurface(ScriptCall& call) {
    int tile = 0;
    CSurface* surface = nullptr;
    if (!call.Int(0, &tile) || !ArgToSurface(call, 1, &surface)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    if (engine == nullptr || !engine->CheckTile("SetTileSurface()", &tile)) return MapFailed(call);
    int tile_width = 0, tile_height = 0;
    engine->GetTileSize("SetTileSurface()", &tile_width, &tile_height);
    if (surface->GetWidth() != tile_width)
        return call.FailText("Image used in SetTileSurface call doesn't match the tile width");
    if (surface->GetHeight() != tile_height)
        return call.FailText("Image used in SetTileSurface call doesn't match the tile height");
    // The engine gets the size along with the pixels, because the bare pixel pointer doesn't tell
    // how many there are.
    if (!engine->SetTilePixels("SetTileSurface()", tile, surface->GetWidth(), surface->GetHeight(),
                               surface->GetPixels(), "Image used in SetTileSurface call doesn't match the tile width",
                               "Image used in SetTileSurface call doesn't match the tile height"))
        return MapFailed(call);
    return call.Done();
}

bool GetTileDelay(ScriptCall& call) {
    int tile = 0;
    if (!call.Int(0, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    int delay = 0;
    if (engine == nullptr || !engine->GetTileDelay(tile, &delay)) return MapFailed(call);
    return call.ReturnInt(delay);
}

bool SetTileDelay(ScriptCall& call) {
    int tile = 0, delay = 0;
    if (!call.Int(0, &tile) || !call.Int(1, &delay)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // AnimateTiles loads its countdown from a tile's delay when that tile comes up, lowers it once
    // per world update and moves on when it falls below 0. A tile coming up with a delay of 3
    // counts 2, 1, 0 and then changes on the fourth update.
    if (engine == nullptr || !engine->SetTileDelay(tile, delay)) return MapFailed(call);
    return call.Done();
}

bool GetNextAnimatedTile(ScriptCall& call) {
    int tile = 0;
    if (!call.Int(0, &tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    int next = 0;
    if (engine == nullptr || !engine->GetNextAnimatedTile(tile, &next)) return MapFailed(call);
    return call.ReturnInt(next);
}

bool SetNextAnimatedTile(ScriptCall& call) {
    int tile = 0, next = 0;
    if (!call.Int(0, &tile) || !call.Int(1, &next)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // The links form a chain that AnimateTiles follows: with 4 leading to 5 and 5 back to 4, the
    // two alternate. The chain halts at a tile that isn't animated, and a link to an invalid tile
    // number is not followed.
    if (engine == nullptr || !engine->SetNextAnimatedTile(tile, next)) return MapFailed(call);
    return call.Done();
}

bool ReplaceTilesOnLayer(ScriptCall& call) {
    int layer = 0, old_tile = 0, new_tile = 0;
    if (!call.Int(0, &layer) || !call.Int(1, &old_tile) || !call.Int(2, &new_tile)) return false;
    CMapEngine* engine = RequireMapEngine(call);
    // Layer, old tile and new tile come in that order. Only the one layer is named, so a script
    // that wants the change across the map has to call this once for each layer.
    if (engine == nullptr || !engine->ReplaceTilesOnLayer(layer, old_tile, new_tile)) return MapFailed(call);
    return call.Done();
}

// The number after the name is the argument count and the fourth column the arity rule.
// SetLayerWidth, SetLayerHeight and IsLayerVisible have a number of their own there in place of
// kMinimumArity, and it differs from their argument count, so the two columns must not be merged.
// GetNumObstructionSegments is listed with 0 arguments because its layer is optional.
const ScriptFunction kFunctions[] = {
    {"GetNumLayers", 0, GetNumLayers, kMinimumArity,
     "(): number - How many layers the map has."},
    {"GetLayerWidth", 1, GetLayerWidth, kMinimumArity,
     "(layer: number): number - A layer's width in tiles."},
    {"GetLayerHeight", 1, GetLayerHeight, kMinimumArity,
     "(layer: number): number - A layer's height in tiles."},
    {"SetLayerWidth", 2, SetLayerWidth, 1,
     "(layer: number, width: number): void - Resizes a layer to a width in tiles."},
    {"SetLayerHeight", 2, SetLayerHeight, 1,
     "(layer: number, height: number): void - Resizes a layer to a height in tiles."},
    {"GetLayerName", 1, GetLayerName, kMinimumArity,
     "(layer: number): string - A layer's name."},
    {"IsLayerVisible", 1, IsLayerVisible, 2,
     "(layer: number): boolean - Whether a layer is drawn."},
    {"SetLayerVisible", 2, SetLayerVisible, kMinimumArity,
     "(layer: number, visible: Flag): void - Shows or hides a layer."},
    {"IsLayerReflective", 1, IsLayerReflective, kMinimumArity,
     "(layer: number): boolean - Whether persons on a layer are mirrored in it."},
    {"SetLayerReflective", 2, SetLayerReflective, kMinimumArity,
     "(layer: number, reflective: Flag): void - Makes persons on a layer mirrored in it, or not."},
    {"SetLayerScaleFactorX", 2, SetLayerScaleFactorX, kMinimumArity,
     "(layer: number, factor: number): void - Draws a layer's tiles wider or narrower."},
    {"SetLayerScaleFactorY", 2, SetLayerScaleFactorY, kMinimumArity,
     "(layer: number, factor: number): void - Draws a layer's tiles taller or shorter."},
    {"GetLayerAngle", 1, GetLayerAngle, kMinimumArity,
     "(layer: number): number - A layer's rotation in radians."},
    {"SetLayerAngle", 2, SetLayerAngle, kMinimumArity,
     "(layer: number, angle: number): void - Turns a layer about the screen's centre."},
    {"SetLayerRenderer", 2, SetLayerRenderer, kMinimumArity,
     "(layer: number, script: string): void - A script run after a layer and its persons are drawn."},
    {"SetLayerMask", 2, SetLayerMask, kMinimumArity,
     "(layer: number, color: Color): void - Tints a layer's tiles with a colour."},
    {"GetLayerMask", 1, GetLayerMask, kMinimumArity,
     "(layer: number): Color - A layer's tint colour."},
    {"GetNumObstructionSegments", 0, GetNumObstructionSegments, kMinimumArity,
     "(layer?: number): number - How many obstructing lines a layer has."},
    {"GetNumTiles", 0, GetNumTiles, kMinimumArity,
     "(): number - How many tiles the map's tileset has."},
    {"SetTile", 4, SetTile, kMinimumArity,
     "(x: number, y: number, layer: number, tile: number): void - Puts a tile into a cell of a layer."},
    {"GetTile", 3, GetTile, kMinimumArity,
     "(x: number, y: number, layer: number): number - The tile in a cell of a layer."},
    {"GetTileName", 1, GetTileName, kMinimumArity,
     "(tile: number): string - A tile's name."},
    {"GetTileWidth", 0, GetTileWidth, kMinimumArity,
     "(): number - The width of the map's tiles."},
    {"GetTileHeight", 0, GetTileHeight, kMinimumArity,
     "(): number - The height of the map's tiles."},
    {"GetTileImage", 1, GetTileImage, kMinimumArity,
     "(tile: number): Image - An image of a tile."},
    {"SetTileImage", 2, SetTileImage, kMinimumArity,
     "(tile: number, image: Image): void - Replaces a tile's picture with an image of the tile's size."},
    {"GetTileSurface", 1, GetTileSurface, kMinimumArity,
     "(tile: number): Surface - A surface with a copy of a tile's picture."},
    {"SetTileSurface", 2, SetTileSurface, kMinimumArity,
     "(tile: number, surface: Surface): void - Replaces a tile's picture with a surface of the tile's size."},
    {"GetTileDelay", 1, GetTileDelay, kMinimumArity,
     "(tile: number): number - The updates an animated tile shows before the next."},
    {"SetTileDelay", 2, SetTileDelay, kMinimumArity,
     "(tile: number, delay: number): void - Sets an animated tile's delay; 0 stops its animation."},
    {"GetNextAnimatedTile", 1, GetNextAnimatedTile, kMinimumArity,
     "(tile: number): number - The tile an animated tile turns into."},
    {"SetNextAnimatedTile", 2, SetNextAnimatedTile, kMinimumArity,
     "(tile: number, next: number): void - The tile an animated tile turns into."},
    {"ReplaceTilesOnLayer", 3, ReplaceTilesOnLayer, kMinimumArity,
     "(layer: number, oldTile: number, newTile: number): void - Replaces every cell of one tile on a layer."},
};

// Has the same name as the module in the map engine's script functions, as does kFunctions. The
// unnamed namespace keeps each private to its own source, so the two don't clash when linked.
const ScriptModule kModule(kFunctions);

}  // namespace

// The only way in from outside, called by RegisterMapEngineScript. It stands outside the unnamed
// namespace so that it can be linked from there.
void RegisterMapLayerFunctions() { RegisterScriptModule(&kModule); }
