// Many small images kept in a few large driver images (pages), so that a run
// of them is drawn as regions of one image (the driver's BlitImageRegions)
// instead of one image each. Every image sits in a cell of its own with a
// one-pixel border that repeats its edge pixels: a sampler that reaches one
// texel past an image sees that image's own colour, never a neighbour's, and
// an opaque image keeps its page opaque. Images whose every pixel is
// transparent get no cell (drawing them changes nothing); with the opaque
// split, opaque and partly transparent images go to pages of their own, so
// that a driver can draw the opaque pages without blending.
//
// The atlas only ever stands in for the images it copies: a slot that is not
// packed (no page could be made, or the image does not fit a page) is drawn
// from the caller's own image, and so is everything when pages fail.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/map/spriteset_resource.h"

// The pixels of one image to pack; pixels may be null (not packed).
struct AtlasImage {
    int width = 0;
    int height = 0;
    const PixelRGBA* pixels = nullptr;
};

class ImageAtlas {
public:
    enum : int16_t { kNotPacked = -1, kInvisible = -2 };
    // Where an image lies: its page and the top-left pixel of its pixels
    // there, or kNotPacked / kInvisible as page.
    struct Slot {
        int16_t page = kNotPacked;
        int16_t group = 0;
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };
    using Source = std::function<AtlasImage(int index)>;
    // Whether the driver will draw regions of a page as it is (a driver may
    // keep too large an image at a reduced size, or sample every image
    // filtered); pages it refuses are made smaller, and at the smallest
    // size refused the atlas holds no pages at all.
    using Accepts = bool (*)(DriverImage page);

    ImageAtlas(const DriverImageFunctions& driver, bool split_opaque, Accepts accepts = nullptr);
    ~ImageAtlas();
    ImageAtlas(const ImageAtlas&) = delete;
    ImageAtlas& operator=(const ImageAtlas&) = delete;

    // Packs images 0 … count − 1 into new pages (the old ones are released).
    void Build(int count, const Source& source);
    // Drops every page and slot.
    void Clear();
    // Image index changed (or was added): its page is made again at the next
    // Refresh; an image that changes between transparent, opaque and mixed,
    // or a new index, packs everything anew.
    void MarkChanged(int index);
    bool NeedsRefresh() const { return rebuild_ || !changed_.empty(); }
    // Applies the changes marked since the last Build or Refresh.
    void Refresh(int count, const Source& source);

    int GetNumSlots() const { return static_cast<int>(slots_.size()); }
    const Slot& GetSlot(int index) const { return slots_[static_cast<size_t>(index)]; }
    DriverImage GetPage(int page) const { return pages_[static_cast<size_t>(page)]; }
    int GetNumPages() const { return static_cast<int>(pages_.size()); }

    // The largest page side; a driver whose textures are smaller refuses the
    // image (or Accepts does), and pages are then made at half the size.
    static constexpr int kMaxPageSide = 2047;

private:
    struct Page {
        int group = 0;
        int width = 0;
        int height = 0;
    };
    int Classify(const AtlasImage& image) const;
    bool Layout(int count, const Source& source, int side);
    bool MakePage(int page, const Source& source);
    void DestroyPages();
    void Disable(int count);

    DriverImageFunctions driver_;
    bool split_opaque_;
    Accepts accepts_;
    std::vector<Slot> slots_;
    std::vector<Page> layouts_;
    std::vector<DriverImage> pages_;
    std::vector<int> changed_;
    bool rebuild_ = false;
    bool disabled_ = false;  // pages could not be made at any size
};
