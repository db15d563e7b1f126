// The animation frames of one kind of person: equally sized images, named
// directions whose frames each show an image for a number of world updates,
// and the base rectangle that collides. Read from and written to .rss files.
#pragma once

#include <string>
#include <vector>

#include "engine/graphics/surface.h"
#include "engine/storage/file_system.h"

class BinaryWriter;

// The largest frame width or height a spriteset file accepts.
constexpr int kMaxFrameSize = 4096;
// The most images, directions, and frames in one direction, that a
// spriteset file can store (16-bit counts).
constexpr int kMaxSpritesetCount = 65535;
// What a spriteset made from nothing may hold in all: the pixels of all its
// images (one frame of the largest size; every image is also held twice by
// the video driver) and the frames of all its directions.
constexpr long long kMaxSpritesetPixels = 1LL << 24;
constexpr long long kMaxSpritesetFrames = 1LL << 20;

// Why a spriteset of these sizes cannot be made (empty when it can): a frame
// size of 1 to kMaxFrameSize, counts of 1 to kMaxSpritesetCount, at most
// kMaxSpritesetPixels in its images and kMaxSpritesetFrames in its
// directions. Nothing is allocated.
std::string SpritesetSizeError(int frame_width, int frame_height, int num_images, int num_directions,
                               int frames_per_direction);

struct SpriteFrame {
    int index = 0;  // an image index
    int delay = 8;  // world updates
};

struct SpriteDirection {
    std::string name;
    std::vector<SpriteFrame> frames;
};

struct SpriteBase {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
};

class CSpriteset {
public:
    // Replaces the spriteset with the file at path. Every direction of a
    // loaded spriteset has at least one frame and every frame names an
    // existing image. A failure prints its reason to standard output and
    // leaves the spriteset as it was.
    bool Load(IFileSystem& file_system, const char* path);
    // Writes the newest file version to path. Refuses, before the file is
    // opened, a spriteset its reader would reject or a value that does not
    // fit its field.
    bool Save(IFileSystem& file_system, const char* path) const;
    void Encode(BinaryWriter& writer) const;

    // num_images opaque black images of the frame size and num_directions
    // directions named "unnamed", each with frames_per_direction frames of
    // image 0 and delay 8. The base is left as it was. Fails, changing
    // nothing, for a frame size below 1, a negative count or one above
    // kMaxSpritesetCount, frames without an image to show, or when memory
    // runs out. (SpritesetSizeError tells what a script may ask for.)
    bool Create(int frame_width, int frame_height, int num_images, int num_directions, int frames_per_direction);

    int GetFrameWidth() const { return frame_width_; }
    int GetFrameHeight() const { return frame_height_; }

    int GetNumImages() const { return static_cast<int>(images_.size()); }
    // index must be below GetNumImages().
    CSurface& GetImage(int index) { return images_[static_cast<size_t>(index)]; }
    const CSurface& GetImage(int index) const { return images_[static_cast<size_t>(index)]; }
    // Replaces an image with a copy of one of the frame size.
    bool SetImage(int index, const CSurface& image);

    int GetNumDirections() const { return static_cast<int>(directions_.size()); }
    // Empty for a direction that does not exist.
    const std::string& GetDirectionName(int direction) const;
    bool SetDirectionName(int direction, const std::string& name);
    // 0 for a direction that does not exist.
    int GetNumFrames(int direction) const;
    // The first direction whose name matches, ignoring letter case; -1 when
    // there is none.
    int FindDirection(const std::string& name) const;
    // By name: an unknown name means direction 0.
    int GetNumFrames(const std::string& direction) const;
    int GetFrameIndex(const std::string& direction, int frame) const;
    int GetFrameDelay(const std::string& direction, int frame) const;

    // 0 when the direction or frame does not exist.
    int GetFrameIndex(int direction, int frame) const;
    int GetFrameDelay(int direction, int frame) const;
    // The index must name an existing image.
    bool SetFrameIndex(int direction, int frame, int index);
    bool SetFrameDelay(int direction, int frame, int delay);
    // A frame of image 0 and delay 8 at position (0 to the frame count).
    bool InsertFrame(int direction, int position);
    // The given frame at position; its index must name an existing image.
    bool InsertFrame(int direction, int position, const SpriteFrame& frame);

    const SpriteBase& GetBase() const { return base_; }
    void SetBase(const SpriteBase& base) { base_ = base; }
    // The base as the file or the script defined it; this is what is saved.
    const SpriteBase& GetUnscaledBase() const { return unscaled_base_; }
    void CopyBaseToUnscaled() { unscaled_base_ = base_; }

private:
    // Load from the opened file.
    bool Read(IFile& file);
    const SpriteFrame* Frame(int direction, int frame) const;
    bool Insert(int direction, int position, const SpriteFrame& frame);
    int ByName(const std::string& direction) const;

    int frame_width_ = 0;
    int frame_height_ = 0;
    std::vector<CSurface> images_;
    std::vector<SpriteDirection> directions_;
    SpriteBase base_;
    SpriteBase unscaled_base_;
};
