#include "engine/map/image_atlas.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

enum { kOpaqueGroup = 0, kMixedGroup = 1, kTransparent = -1, kUnusable = -2 };

// The smallest side pages are tried at before the atlas gives up (sides
// one short of a power of two, so that a driver that pads images to powers
// of two and adds a column of its own wastes nothing).
constexpr int kMinPageSide = 63;

}  // namespace

ImageAtlas::ImageAtlas(const DriverImageFunctions& driver, bool split_opaque, Accepts accepts)
    : driver_(driver), split_opaque_(split_opaque), accepts_(accepts) {}

ImageAtlas::~ImageAtlas() { DestroyPages(); }

// The page group of an image, kTransparent when no pixel shows, kUnusable
// when it cannot be packed.
int ImageAtlas::Classify(const AtlasImage& image) const {
    if (image.pixels == nullptr || image.width < 1 || image.height < 1 || image.width > kMaxPageSide - 2 ||
        image.height > kMaxPageSide - 2)
        return kUnusable;
    const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    bool opaque = true;
    bool visible = false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t alpha = image.pixels[i].alpha;
        opaque = opaque && alpha == 255;
        visible = visible || alpha != 0;
    }
    if (!visible) return kTransparent;
    return split_opaque_ && !opaque ? kMixedGroup : kOpaqueGroup;
}

void ImageAtlas::DestroyPages() {
    for (DriverImage page : pages_)
        if (page != nullptr && driver_.destroy_image != nullptr) driver_.destroy_image(page);
    pages_.clear();
    layouts_.clear();
}

void ImageAtlas::Clear() {
    DestroyPages();
    slots_.clear();
    changed_.clear();
    rebuild_ = false;
}

// Places every image in cells of pages no larger than side × side, then
// makes the pages. False when a page could not be made.
bool ImageAtlas::Layout(int count, const Source& source, int side) {
    DestroyPages();
    slots_.assign(static_cast<size_t>(count), Slot{});
    std::vector<int> members[2];
    for (int i = 0; i < count; ++i) {
        const AtlasImage image = source(i);
        Slot& slot = slots_[static_cast<size_t>(i)];
        slot.width = image.width;
        slot.height = image.height;
        const int group = Classify(image);
        if (group == kTransparent) slot.page = kInvisible;
        if (group < 0) continue;
        slot.group = static_cast<int16_t>(group);
        members[group].push_back(i);
    }
    for (int group = 0; group < 2; ++group) {
        const std::vector<int>& list = members[group];
        if (list.empty()) continue;
        int cell_width = 0, cell_height = 0;
        for (int i : list) {
            cell_width = std::max(cell_width, slots_[static_cast<size_t>(i)].width + 2);
            cell_height = std::max(cell_height, slots_[static_cast<size_t>(i)].height + 2);
        }
        const int columns = side / cell_width;
        const int rows = side / cell_height;
        if (columns < 1 || rows < 1) continue;  // drawn from their own images
        const size_t per_page = static_cast<size_t>(columns) * static_cast<size_t>(rows);
        for (size_t first = 0; first < list.size(); first += per_page) {
            if (layouts_.size() >= static_cast<size_t>(INT16_MAX)) return false;
            const size_t in_page = std::min(per_page, list.size() - first);
            // Near square, so that the padded texture wastes little.
            int used_columns = std::min<int>(columns, static_cast<int>(std::ceil(std::sqrt(double(in_page)))));
            int used_rows = static_cast<int>((in_page + used_columns - 1) / used_columns);
            if (used_rows > rows) {
                used_columns = columns;
                used_rows = static_cast<int>((in_page + columns - 1) / columns);
            }
            const int page = static_cast<int>(layouts_.size());
            layouts_.push_back(Page{group, used_columns * cell_width, used_rows * cell_height});
            for (size_t k = 0; k < in_page; ++k) {
                Slot& slot = slots_[static_cast<size_t>(list[first + k])];
                slot.page = static_cast<int16_t>(page);
                slot.x = static_cast<int32_t>(k % used_columns) * cell_width + 1;
                slot.y = static_cast<int32_t>(k / used_columns) * cell_height + 1;
            }
        }
    }
    pages_.assign(layouts_.size(), nullptr);
    for (int page = 0; page < static_cast<int>(layouts_.size()); ++page) {
        if (!MakePage(page, source)) return false;
        if (accepts_ != nullptr && !accepts_(pages_[static_cast<size_t>(page)])) return false;
    }
    return true;
}

// Copies every image of the page into its cell with the edge border and
// gives the pixels to the driver, in place of the page made before.
bool ImageAtlas::MakePage(int page, const Source& source) {
    const Page& layout = layouts_[static_cast<size_t>(page)];
    const size_t stride = static_cast<size_t>(layout.width);
    // Cells left over stay opaque on a page of opaque images, so that the
    // driver still sees an opaque image.
    const PixelRGBA background =
        split_opaque_ && layout.group == kOpaqueGroup ? PixelRGBA{0, 0, 0, 255} : PixelRGBA{0, 0, 0, 0};
    std::vector<PixelRGBA> pixels;
    try {
        pixels.assign(stride * static_cast<size_t>(layout.height), background);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int i = 0; i < static_cast<int>(slots_.size()); ++i) {
        const Slot& slot = slots_[static_cast<size_t>(i)];
        if (slot.page != page) continue;
        const AtlasImage image = source(i);
        if (image.pixels == nullptr || image.width != slot.width || image.height != slot.height) return false;
        const int w = image.width;
        const int h = image.height;
        // Rows −1 … h of the cell, each the image row nearest to it, and in
        // each the columns −1 … w likewise.
        for (int y = -1; y <= h; ++y) {
            const PixelRGBA* from = image.pixels + static_cast<size_t>(std::clamp(y, 0, h - 1)) * w;
            PixelRGBA* to = pixels.data() + static_cast<size_t>(slot.y + y) * stride + slot.x;
            std::copy_n(from, w, to);
            to[-1] = from[0];
            to[w] = from[w - 1];
        }
    }
    if (driver_.create_image == nullptr) return false;
    DriverImage made = driver_.create_image(layout.width, layout.height, pixels.data());
    if (made == nullptr) return false;
    DriverImage& slot = pages_[static_cast<size_t>(page)];
    if (slot != nullptr && driver_.destroy_image != nullptr) driver_.destroy_image(slot);
    slot = made;
    return true;
}

void ImageAtlas::Build(int count, const Source& source) {
    changed_.clear();
    rebuild_ = false;
    disabled_ = false;
    // A driver may refuse textures of the largest side; smaller pages then.
    for (int side = kMaxPageSide; side >= kMinPageSide; side /= 2) {
        if (Layout(count, source, side)) return;
    }
    Disable(count);
}

// No pages: every image is drawn from its own until the next Build.
void ImageAtlas::Disable(int count) {
    DestroyPages();
    slots_.assign(static_cast<size_t>(std::max(count, 0)), Slot{});
    changed_.clear();
    rebuild_ = false;
    disabled_ = true;
}

void ImageAtlas::MarkChanged(int index) {
    if (index < 0 || index >= GetNumSlots()) {
        rebuild_ = true;
        return;
    }
    changed_.push_back(index);
}

void ImageAtlas::Refresh(int count, const Source& source) {
    if (disabled_) {
        Disable(count);
        return;
    }
    if (rebuild_ || count != GetNumSlots()) {
        Build(count, source);
        return;
    }
    std::vector<int> changed;
    changed.swap(changed_);
    std::vector<bool> dirty(pages_.size(), false);
    for (int index : changed) {
        const AtlasImage image = source(index);
        const Slot& slot = slots_[static_cast<size_t>(index)];
        const int group = Classify(image);
        const bool same_place = (slot.page == kInvisible && group == kTransparent) ||
                                (slot.page == kNotPacked && group == kUnusable) ||
                                (slot.page >= 0 && group == slot.group && image.width == slot.width &&
                                 image.height == slot.height);
        if (!same_place) {
            Build(count, source);
            return;
        }
        if (slot.page >= 0) dirty[static_cast<size_t>(slot.page)] = true;
    }
    for (size_t page = 0; page < dirty.size(); ++page) {
        if (dirty[page] && !MakePage(static_cast<int>(page), source)) {
            Build(count, source);
            return;
        }
    }
}
