// Drawing one frame of a running map through the video driver: each layer's
// visible tiles (parallax, automatic scrolling, wrapping, mask, scale,
// rotation), the persons standing on it sorted by depth, reflections, and the
// full-screen colour mask. Scripts (layer renderers, the render script) are
// run by the map engine between these calls; nothing here runs a script or
// allocates once its buffers have grown to the scene.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/map/map.h"

class ImageAtlas;
struct CPerson;

// The run-time state of one layer.
struct LayerState {
    int64_t frame_counter = 0;  // world updates since the map was loaded
    PixelRGBA mask = {255, 255, 255, 255};
    double angle = 0;  // radians
    double scale_x = 1.0;
    double scale_y = 1.0;
};

// Everything a frame is drawn from, owned by the map engine.
struct MapView {
    const CMap* map = nullptr;
    const LayerState* layer_states = nullptr;  // one per layer
    // Per tile index: the tile shown for it now (its animation frame).
    const int* shown_tiles = nullptr;
    int num_tiles = 0;
    const DriverImage* tile_images = nullptr;
    // The tile images packed into pages, one slot per tile index; nullptr
    // draws every tile from its own image.
    const ImageAtlas* tile_atlas = nullptr;
    int map_width = 0;  // in tiles
    int map_height = 0;
    int camera_x = 0;
    int camera_y = 0;
    const std::vector<std::unique_ptr<CPerson>>* persons = nullptr;
    int screen_width = 0;
    int screen_height = 0;
};

// Where a layer lies on the screen this frame.
struct LayerPlacement {
    int64_t offset_x = 0;  // the layer offsets, also used for its persons
    int64_t offset_y = 0;
    bool drawable = false;  // false: a scale, speed or factor that cannot be drawn
    int tile_width = 0;     // scaled
    int tile_height = 0;
    int64_t first_column = 0;
    int64_t first_row = 0;
    int first_x = 0;  // screen position of the first tile
    int first_y = 0;
    int columns = 0;
    int rows = 0;
};

class MapRenderer {
public:
    // Computes the placement of layer index (also for a hidden layer).
    static LayerPlacement PlaceLayer(const MapView& view, int index);

    // Draws the tiles of a visible layer and returns the placement. The
    // reflection pass only places the layer: its tiles are fully transparent
    // there, and drawing them would change no pixel.
    LayerPlacement DrawLayer(const MapView& view, int index, bool reflection);
    // Draws the visible persons of layer index, sorted by y (stable).
    void DrawPersons(const MapView& view, int index, bool reflection, const LayerPlacement& placement);
    // One layer as a render pass draws it: reflection pass for a reflective
    // layer, then tiles and persons.
    void DrawLayerWithPersons(const MapView& view, int index);
    // A rectangle over the whole screen unless color is opaque white.
    static void DrawColorMask(const MapView& view, PixelRGBA color);

private:
    struct PersonDraw {
        int x;
        int y;
        int key;
        int order;  // list order among equal keys
        int width;
        int height;
        int image_width;
        int image_height;
        double angle;
        DriverImage image;
        PixelRGBA mask;
        // The same pixels as a region of a spriteset page, or page nullptr.
        DriverImage page;
        ImageRegion region;
    };
    void DrawTiles(const MapView& view, int index, const LayerPlacement& placement);
    void DrawRotatedTiles(const MapView& view, int index, const LayerPlacement& placement);
    // An unturned layer, unscaled or scaled by whole factors, as regions of
    // the tileset's pages (map_renderer_runs.cpp).
    void DrawTileRegions(const MapView& view, int index, const LayerPlacement& placement);
    static void DrawPerson(const PersonDraw& draw);
    // The sorted draws from first on that share a page and a mask, drawn as
    // one run of regions; returns the index after them.
    size_t DrawPersonRun(size_t first);
    void AddPerson(const MapView& view, const CPerson& person, int index, bool reflection,
                   const LayerPlacement& placement, int order);

    std::vector<PersonDraw> draws_;
    // Per tileset page: the regions of this layer drawn from it, and their
    // tile indices for a driver that refuses them.
    std::vector<std::vector<ImageRegion>> page_regions_;
    std::vector<std::vector<int>> page_tiles_;
    std::vector<ImageRegion> run_;
};

// The corners of a w × h rectangle with top-left (x, y) turned by angle
// radians about its centre, clockwise on the screen, truncated.
void RotatedRectangleCorners(double x, double y, double w, double h, double angle, int xs[4], int ys[4]);
