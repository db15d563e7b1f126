// The map renderer drawing from the tileset's and spritesets' pages (runs of
// BlitImageRegions) against drawing every tile and person from its own image,
// on each driver plug-in: the screens must be equal pixel for pixel over a
// table of layer settings (whole scale factors draw stretched regions, the
// others tiles of their own), and so must they be when the driver refuses
// the regions. Tiles are 8 x 6 with opaque, half transparent and wholly
// transparent ones; persons use two spritesets with holes in their frames.
#include <memory>
#include <vector>

#include "engine/devices/video.h"
#include "engine/map/image_atlas.h"
#include "engine/map/map_renderer.h"
#include "engine/map/person.h"
#include "engine/map/spriteset_resource.h"
#include "tests/video/driver_test.h"

namespace {

using talvek_test::Packed;

constexpr int kTileWidth = 8;
constexpr int kTileHeight = 6;
// Tile indices run from 0 to 11. The layers also hold 99, which lies past this count on purpose.
constexpr int kTiles = 12;
// The mask used wherever a case or person asks for no tint.
constexpr PixelRGBA kOpaqueWhite = {255, 255, 255, 255};

// Has the signature of the driver's region call, so a test can put it in g_video. It draws nothing
// and returns false, which leaves the renderer to produce the same screen another way.
bool RefuseRegions(DriverImage, const ImageRegion*, int, PixelRGBA) { return false; }
bool RefuseScaledRegions(DriverImage, const ImageRegion*, int, int, int, PixelRGBA) { return false; }

// The driver is looked up at the time of the call, not stored, so the constant table below works
// with whichever plug-in the fixture has selected for the current test.
DriverImage CreateWithDriver(int width, int height, const PixelRGBA* pixels) {
    return GetVideoDriver().CreateImage(width, height, pixels);
}
void DestroyWithDriver(DriverImage image) { GetVideoDriver().DestroyImage(image); }
const DriverImageFunctions kDriverImages = {CreateWithDriver, DestroyWithDriver};

// Tiles 0-3 and 9-11 opaque, 4-7 with transparent and half transparent
// pixels, 8 wholly transparent; every pixel of a tile differs from its
// neighbours so that a shifted or bleeding copy shows.
PixelRGBA TilePixel(int tile, int x, int y) {
    // In tiles 4 to 7 the transparent diagonals are decided first, then odd x times odd y gives
    // half transparency. Pixel (1, 2) sums to 3 and gets alpha 0, (1, 1) gets 128, and (0, 1) gets
    // 255.
    uint8_t alpha = 255;
    if (tile == 8) alpha = 0;
    if (tile >= 4 && tile <= 7) alpha = (x + y) % 3 == 0 ? 0 : ((x * y) % 2 ? 128 : 255);
    // The casts wrap modulo 256: red for tile 11 at x = 7 is 231 + 63 = 294, stored as 38. Green
    // and blue stay in range, with green going no lower than 250 - 155 - 33 = 62.
    return PixelRGBA{static_cast<uint8_t>(tile * 21 + x * 9), static_cast<uint8_t>(250 - y * 31 - tile * 3),
                     static_cast<uint8_t>(x * 29 + y * 7), alpha};
}

// The test table fills this by position, so the order of the fields is part of its meaning. A new
// field belongs at the end, or the existing rows shift. Rows that stop early keep the defaults,
// including the camera at 40, 30.
struct LayerCase {
    const char* name;
    double scale_x = 1, scale_y = 1, angle = 0;
    PixelRGBA mask = kOpaqueWhite;
    bool parallax = false;
    bool repeat = false;
    bool reflective = false;
    bool animated = false;  // every tile index shows the next tile
    int camera_x = 40;
    int camera_y = 30;
};

// One small map with its tile images, atlas and persons, built once and drawn several times. Tile
// pixels exist in three places, the tileset surface, images_ and atlas_, and these must agree for
// the drawing paths to be comparable.
class Scene {
public:
    explicit Scene(const LayerCase& c) : case_(c), atlas_(kDriverImages, true) {
        map_.repeat_map = c.repeat;
        map_.tileset.SetTileSize(kTileWidth, kTileHeight);
        map_.tileset.AppendTiles(kTiles);
        for (int t = 0; t < kTiles; ++t) {
            CSurface& image = map_.tileset.GetTile(t).image;
            for (int y = 0; y < kTileHeight; ++y)
                for (int x = 0; x < kTileWidth; ++x) image.GetPixels()[y * kTileWidth + x] = TilePixel(t, x, y);
            // The tile's own image is made from the finished surface, so this has to follow the
            // pixel loop. It is the reference that the atlas copy is measured against.
            images_.push_back(GetVideoDriver().CreateImage(kTileWidth, kTileHeight, image.GetPixels()));
            // Maps a tile index to the one displayed. When animated, tile 3 shows tile 4 and tile
            // 11 wraps round to tile 0.
            shown_.push_back(c.animated ? (t + 1) % kTiles : t);
        }
        map_.layers.resize(2);
        for (int l = 0; l < 2; ++l) {
            CLayer& layer = map_.layers[static_cast<size_t>(l)];
            // Cell values come from v = 5x + 3y + 4l. On layer 0, cell (1, 0) has v = 5 and holds
            // tile 5, cell (3, 1) has v = 18 and holds tile 6, and cell (0, 4) has v = 12, whose
            // remainder by 13 is 12, so it holds 99.
            layer.Resize(13, 11);
            // A cell past the tileset is skipped like the others skip it.
            for (int y = 0; y < 11; ++y)
                for (int x = 0; x < 13; ++x) layer.SetTile(x, y, (x * 5 + y * 3 + l * 4) % 13 == 12 ? 99 : (x * 5 + y * 3 + l * 4) % kTiles);
            // Parallax goes to the upper layer and reflection to the lower one, so a case with
            // both still has one layer without each property.
            layer.parallax = c.parallax && l == 1;
            layer.parallax_x = 0.5f;
            layer.parallax_y = 1.5f;
            layer.scroll_x = 1.0f;
            layer.reflective = c.reflective && l == 0;
        }
        states_.resize(2);
        for (LayerState& state : states_) {
            state.scale_x = c.scale_x;
            state.scale_y = c.scale_y;
            state.angle = c.angle;
            state.mask = c.mask;
            // Set once and not advanced by Draw, so the screens being compared show the same
            // moment of any scrolling.
            state.frame_counter = 7;
        }
        // The atlas reads the same surfaces that images_ was made from, so the surfaces must be
        // filled before this call.
        atlas_.Build(kTiles, [this](int t) {
            const CSurface& image = map_.tileset.GetTile(t).image;
            return AtlasImage{image.GetWidth(), image.GetHeight(), image.GetPixels()};
        });
        AddSpritesets();
    }
    // Persons point at the spriteset resources, so they go first, and then the scene gives up its
    // reference to each resource. The tile images are plain driver handles that nothing else here
    // frees.
    ~Scene() {
        persons_.clear();
        for (SpritesetResource* resource : resources_) resource->Release();
        for (DriverImage image : images_) GetVideoDriver().DestroyImage(image);
    }

    // Clears the screen, draws both layers from the bottom up and returns the packed pixels.
    // with_atlas decides only where tiles come from. Persons have no such switch here, which is
    // why DrawOneByOne also removes the driver's region calls.
    std::vector<uint32_t> Draw(bool with_atlas) {
        talvek_test::ResetTestScreen();
        MapView view;
        view.map = &map_;
        view.layer_states = states_.data();
        view.shown_tiles = shown_.data();
        view.num_tiles = kTiles;
        view.tile_images = images_.data();
        view.tile_atlas = with_atlas ? &atlas_ : nullptr;
        view.map_width = 13;
        view.map_height = 11;
        view.camera_x = case_.camera_x;
        view.camera_y = case_.camera_y;
        view.persons = &persons_;
        view.screen_width = GetScreenWidth();
        view.screen_height = GetScreenHeight();
        MapRenderer renderer;
        for (int l = 0; l < 2; ++l) renderer.DrawLayerWithPersons(view, l);
        return Packed(talvek_test::GrabScreen());
    }

    ImageAtlas& atlas() { return atlas_; }
    CMap& map() { return map_; }
    std::vector<DriverImage>& images() { return images_; }

private:
    // Two spritesets of three 10 x 14 frames; persons of both alternate in
    // depth, some share a depth, some are tinted, turned or scaled (by
    // whole factors or not).
    void AddSpritesets() {
        for (int s = 0; s < 2; ++s) {
            auto sprites = std::make_unique<CSpriteset>();
            sprites->Create(10, 14, 3, 1, 3);
            for (int i = 0; i < 3; ++i) {
                sprites->SetFrameIndex(0, i, i);
                // A frame has 10 x 14 = 140 pixels. The test for 6 comes before the test for 4, so
                // p = 12 is a hole (alpha 0), p = 4 has alpha 100 and p = 1 is opaque.
                PixelRGBA* pixels = sprites->GetImage(i).GetPixels();
                for (int p = 0; p < 140; ++p)
                    pixels[p] = PixelRGBA{static_cast<uint8_t>(60 * s + 70 * i + p), static_cast<uint8_t>(p * 3),
                                          static_cast<uint8_t>(200 - p), static_cast<uint8_t>(p % 6 == 0 ? 0 : p % 4 == 0 ? 100 : 255)};
            }
            sprites->SetBase(SpriteBase{1, 10, 8, 13});
            // The sprites are moved into the resource, so they must be complete by now. The
            // returned pointer is kept for the destructor to release.
            resources_.push_back(SpritesetResource::Create(std::move(sprites), kDriverImages, ""));
        }
        struct P {
            int set, frame, x, y, layer;
            PixelRGBA mask;
            double angle;
            int width, height;
        };
        const PixelRGBA tint = {120, 255, 60, 200};
        // Width and height are the drawn size of a 10 x 14 frame: 20 x 28 doubles both sides, 30 x
        // 14 triples the width alone, and 17 x 9 is no whole factor. The two tinted persons at y =
        // 36 share a set, a mask and a size. The rows are not sorted by y: the one at y = 20 on
        // layer 0 follows others at 30 and more.
        const P list[] = {
            {0, 0, 30, 30, 0, kOpaqueWhite, 0, 10, 14},  {1, 1, 34, 30, 0, kOpaqueWhite, 0, 10, 14},
            {0, 2, 38, 33, 0, kOpaqueWhite, 0, 10, 14},  {0, 1, 42, 36, 0, tint, 0, 10, 14},
            {0, 0, 44, 36, 0, tint, 0, 10, 14},          {1, 2, 47, 40, 0, kOpaqueWhite, 0.7, 10, 14},
            {1, 0, 25, 44, 0, kOpaqueWhite, 0, 17, 9},   {0, 1, 50, 25, 1, kOpaqueWhite, 0, 10, 14},
            {0, 2, 53, 26, 1, kOpaqueWhite, 0, 10, 14},  {1, 1, 20, 27, 1, kOpaqueWhite, 0, 10, 14},
            {1, 2, 58, 52, 1, kOpaqueWhite, 0, 10, 14},  {0, 0, 62, 20, 0, kOpaqueWhite, 0, 10, 14},
            // Scaled by whole factors, in runs, and one by a whole factor
            // across only.
            {0, 1, 12, 20, 1, kOpaqueWhite, 0, 20, 28},  {0, 2, 30, 21, 1, kOpaqueWhite, 0, 20, 28},
            {1, 0, 40, 22, 1, tint, 0, 30, 14},          {1, 1, 8, 47, 1, kOpaqueWhite, 0, 20, 20},
        };
        for (const P& p : list) {
            auto person = std::make_unique<CPerson>();
            person->spriteset = resources_[static_cast<size_t>(p.set)];
            person->frame = p.frame;
            person->x = p.x;
            person->y = p.y;
            person->layer = p.layer;
            person->mask = p.mask;
            person->angle = p.angle;
            person->frame_width = p.width;
            person->frame_height = p.height;
            person->base = SpriteBase{1, 10, 8, 13};
            persons_.push_back(std::move(person));
        }
    }

    // A copy, because Draw reads the camera from it long after a temporary passed to the
    // constructor has gone.
    LayerCase case_;
    CMap map_;
    std::vector<LayerState> states_;
    std::vector<int> shown_;
    std::vector<DriverImage> images_;
    ImageAtlas atlas_;
    std::vector<SpritesetResource*> resources_;
    std::vector<std::unique_ptr<CPerson>> persons_;
};

// Runs against the plug-in named by the parameter. The tests swap function pointers in the global
// g_video, so SetUp keeps the real ones and TearDown puts them back even when an assertion ends a
// test early.
class MapAtlasDrawingTest : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        talvek_test::UseTestDriver(GetParam());
        ASSERT_NE(talvek_test::TestWindow(), nullptr);
        regions_ = g_video.BlitImageRegions;
        scaled_regions_ = g_video.BlitImageRegionsScaled;
        ASSERT_NE(regions_, nullptr) << "the driver draws image regions";
        ASSERT_NE(scaled_regions_, nullptr) << "the driver draws stretched image regions";
    }
    void TearDown() override { Restore(); }

    void Restore() {
        g_video.BlitImageRegions = regions_;
        g_video.BlitImageRegionsScaled = scaled_regions_;
    }

    // Per-tile, per-person drawing, as with a driver that has no regions.
    std::vector<uint32_t> DrawOneByOne(Scene& scene) {
        // Both pointers are cleared, since either one left in place could still draw persons in
        // runs. They are restored before returning, so a following Draw(true) uses regions again.
        g_video.BlitImageRegions = nullptr;
        g_video.BlitImageRegionsScaled = nullptr;
        std::vector<uint32_t> screen = scene.Draw(false);
        Restore();
        return screen;
    }

    bool (*regions_)(DriverImage, const ImageRegion*, int, PixelRGBA) = nullptr;
    bool (*scaled_regions_)(DriverImage, const ImageRegion*, int, int, int, PixelRGBA) = nullptr;
};

TEST_P(MapAtlasDrawingTest, PagesDrawTheSamePixelsAsImagesOfTheirOwn) {
    const PixelRGBA tint = {200, 90, 255, 170};
    // A row reads name, scale x, scale y, angle, mask, parallax, repeat, reflective, animated,
    // camera x, camera y. "scaled 1 x 4, repeating parallax" thus sets all flags but reflective
    // and puts the camera at 13, -80.
    const LayerCase cases[] = {
        {"plain"},
        {"camera at the map's corner", 1, 1, 0, kOpaqueWhite, false, false, false, false, 0, 0},
        {"camera past the far corner", 1, 1, 0, kOpaqueWhite, false, false, false, false, 500, 400},
        {"tinted", 1, 1, 0, tint},
        {"tinted opaquely", 1, 1, 0, PixelRGBA{90, 255, 140, 255}},
        {"hidden by the mask's alpha", 1, 1, 0, PixelRGBA{255, 255, 255, 0}},
        {"scaled 2", 2, 2},
        {"scaled 3 x 1, tinted", 3, 1, 0, tint},
        {"scaled 1 x 4, repeating parallax", 1, 4, 0, kOpaqueWhite, true, true, false, true, 13, -80},
        {"scaled 2, tinted opaquely, reflective", 2, 2, 0, PixelRGBA{90, 255, 140, 255}, false, false, true},
        {"scaled 1.5 x 0.75", 1.5, 0.75},
        {"scaled and tinted", 1.25, 1.5, 0, tint},
        {"turned", 1, 1, 0.4},
        {"turned and scaled", 2, 1, -1.1, tint},
        {"parallax", 1, 1, 0, kOpaqueWhite, true},
        {"repeating", 1, 1, 0, kOpaqueWhite, false, true, false, false, -37, 201},
        {"repeating parallax", 1, 1, 0, tint, true, true, false, false, 301, -5},
        {"reflective", 1, 1, 0, kOpaqueWhite, false, false, true},
        {"animated", 1, 1, 0, kOpaqueWhite, false, false, false, true},
        {"everything", 1, 1, 0, tint, true, true, true, true, 77, 13},
    };
    for (const LayerCase& c : cases) {
        Scene scene(c);
        // With one page there would be no change of page between neighbouring tiles, and the
        // comparison would prove less.
        ASSERT_GT(scene.atlas().GetNumPages(), 1) << "opaque and partly transparent tiles on pages of their own";
        const std::vector<uint32_t> one_by_one = DrawOneByOne(scene);
        EXPECT_EQ(scene.Draw(true), one_by_one) << c.name;
        // The atlas stays in use while the driver says no, so this checks the way back from a
        // refused run against the same reference screen.
        g_video.BlitImageRegions = RefuseRegions;
        g_video.BlitImageRegionsScaled = RefuseScaledRegions;
        EXPECT_EQ(scene.Draw(true), one_by_one) << c.name << ", regions refused";
        Restore();
    }
}

// A changed tile shows at once after the atlas is refreshed, whether it
// stays in its page or moves to another (opaque to partly transparent, to
// wholly transparent and back).
TEST_P(MapAtlasDrawingTest, ChangedTilesShowAfterARefresh) {
    Scene scene(LayerCase{"plain"});
    // Reads the surface at the time of the call, so Refresh sees the pixels written in the loop
    // below.
    auto source = [&scene](int t) {
        const CSurface& image = scene.map().tileset.GetTile(t).image;
        return AtlasImage{image.GetWidth(), image.GetHeight(), image.GetPixels()};
    };
    // Tile 2 starts opaque and tile 5 partly transparent. The first step therefore changes tile 2
    // within its kind and turns tile 5 opaque, and the later steps move both together.
    const uint8_t alphas[] = {255, 90, 0, 255};
    for (uint8_t alpha : alphas) {
        for (int t : {2, 5}) {
            CSurface& image = scene.map().tileset.GetTile(t).image;
            for (int i = 0; i < kTileWidth * kTileHeight; ++i)
                image.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(i * 5), 17, static_cast<uint8_t>(alpha - i), alpha};
            // A reference into the scene's vector, so the new handle takes the old one's place and
            // the next Draw picks it up.
            DriverImage& own = scene.images()[static_cast<size_t>(t)];
            GetVideoDriver().DestroyImage(own);
            own = GetVideoDriver().CreateImage(kTileWidth, kTileHeight, image.GetPixels());
            scene.atlas().MarkChanged(t);
        }
        ASSERT_TRUE(scene.atlas().NeedsRefresh());
        scene.atlas().Refresh(kTiles, source);
        // The two calls may run in either order: Draw clears the screen first, and DrawOneByOne
        // restores the driver's pointers before it returns.
        EXPECT_EQ(scene.Draw(true), DrawOneByOne(scene)) << "alpha " << int(alpha);
    }
}

// A rectangle smaller than its region would be drawn from reduced copies of
// the image, which the region's neighbours enter: the driver refuses the
// whole call and draws nothing.
TEST_P(MapAtlasDrawingTest, StretchedRegionsAreRefusedWhenTheyWouldShrink) {
    std::vector<PixelRGBA> pixels(16 * 8, PixelRGBA{200, 30, 90, 255});
    DriverImage image = GetVideoDriver().CreateImage(16, 8, pixels.data());
    ASSERT_NE(image, nullptr);
    talvek_test::ResetTestScreen();
    const std::vector<uint32_t> blank = Packed(talvek_test::GrabScreen());
    // The first region is 4 x 4 and the second 8 x 8. At 7 x 9 the first would grow but the second
    // would lose a column, and the unchanged screen shows that the first was not drawn either. At
    // 8 x 8 the second keeps its size, which is accepted.
    const ImageRegion regions[2] = {{0, 0, 4, 4, 2, 2}, {4, 0, 8, 8, 20, 2}};
    EXPECT_TRUE(scaled_regions_(image, regions, 0, 8, 8, kOpaqueWhite)) << "no regions: it would draw them";
    EXPECT_FALSE(scaled_regions_(image, regions, 2, 7, 9, kOpaqueWhite));
    EXPECT_EQ(Packed(talvek_test::GrabScreen()), blank);
    EXPECT_TRUE(scaled_regions_(image, regions, 2, 8, 8, kOpaqueWhite));
    EXPECT_NE(Packed(talvek_test::GrabScreen()), blank);
    GetVideoDriver().DestroyImage(image);
}

// The three tests run once per plug-in, six in all. The string reaches SetUp through GetParam.
INSTANTIATE_TEST_SUITE_P(Drivers, MapAtlasDrawingTest, ::testing::Values("talvek_gl.so", "vx-gl.so"),
                         talvek_test::DriverTestName);

}  // namespace
