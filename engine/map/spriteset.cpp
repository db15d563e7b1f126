/*
 * Reads, checks, edits and writes spritesets: images of one frame size, and named directions whose
 * frames refer to an image by index and carry a delay. Load passes through Read, which accepts
 * versions 1 to 3 and fills a separate object that replaces this one only at the very end, so a
 * failed read leaves the current contents alone. Save passes through Encode, which writes version
 * 3 whatever the source was. Both insist that a frame's index names an existing image. Lookups by
 * name or number answer bad arguments with a default, while the editing methods refuse them with
 * false.
 */
#include "engine/map/spriteset.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <unordered_map>

#include "engine/map/binary_reader.h"
#include "engine/map/binary_writer.h"

namespace {
constexpr int kHeaderSize = 128;
constexpr int kV2DirectionHeaderSize = 64;
constexpr int kV2FrameHeaderSize = 32;
// A version 3 direction has a name of variable length after this fixed part, so the size of a
// whole direction is not known before its fixed part is read.
constexpr int kV3DirectionFixedSize = 10;
constexpr int kV3FrameSize = 8;
constexpr int kV1Directions = 8;
constexpr int kV1FramesPerDirection = 8;
constexpr int kDefaultDelay = 8;

const char* const kStandardDirections[kV1Directions] = {"north", "northeast", "east",  "southeast",
                                                        "south", "southwest", "west", "northwest"};

// Versions 1 and 2 are read without direction names, so names are made from the position: 2 is
// "east", 8 is "extra 8". Each is different, so FindDirection can reach every direction.
std::string DirectionName(int index) {
    if (index < kV1Directions) return kStandardDirections[index];
    return "extra " + std::to_string(index);
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for negative values, which a plain char above 127
        // may be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// FNV-1a over the pixel bytes, to find identical frames of a version 2 file
// without comparing each new frame against every image.
uint64_t HashPixels(const CSurface& image) {
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(image.GetPixels());
    // Each pixel counts as 4 bytes, the same size Read uses for a stored image.
    const size_t size = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight()) * 4;
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

// It returns false so that a caller can report and leave in one statement. The format may hold one
// int placeholder at most; without one printf ignores the value. Messages with two values
// therefore call printf themselves.
bool Fail(const char* format, int value = 0) {
    printf(format, value);
    return false;
}

bool TooShort(int direction) { return Fail("Spriteset file is too short for direction %d...\n", direction); }

// Only the upper side is limited, because the values come from unsigned 16-bit fields and cannot
// be negative. With a width of 32, a stored x2 of 40 becomes 31.
void ClampBase(SpriteBase& base, int width, int height) {
    base.x1 = std::min(base.x1, width - 1);
    base.x2 = std::min(base.x2, width - 1);
    base.y1 = std::min(base.y1, height - 1);
    base.y2 = std::min(base.y2, height - 1);
}
}  // namespace

bool CSpriteset::Load(IFileSystem& file_system, const char* path) {
    return ReadFromFile(file_system, path, "spriteset", [this](IFile& file) { return Read(file); });
}

bool CSpriteset::Read(IFile& file) {
    BinaryReader reader(file);
    uint8_t header[kHeaderSize];
    if (!reader.ReadBytes(header, kHeaderSize)) return false;
    const int version = GetU16(header + 4);
    // Only version 3 uses this count: version 1 has a fixed number of images and version 2 finds
    // its images while reading frames.
    const int num_images = GetU16(header + 6);
    const int width = GetU16(header + 8);
    const int height = GetU16(header + 10);
    const int num_directions = GetU16(header + 12);
    if (std::memcmp(header, ".rss", 4) != 0) return Fail("Invalid signature in spriteset header...\n");
    if (version < 1 || version > 3) return Fail("Invalid version in spriteset header... [%d]\n", version);
    // Subtracting 1 and converting to 16 unsigned bits turns a size of 0 into 65535, so one
    // comparison refuses both zero and sizes above the limit.
    if (static_cast<uint16_t>(width - 1) > kMaxFrameSize - 1 || static_cast<uint16_t>(height - 1) > kMaxFrameSize - 1) {
        printf("Invalid frame size in spriteset header... [%d x %d]\n", width, height);
        return false;
    }
    // Versions 2 and 3 describe their directions; a person needs at least one.
    if (version > 1 && num_directions == 0) {
        return Fail("Invalid num_directions in spriteset header... [%d]\n", num_directions);
    }

    CSpriteset next;
    next.frame_width_ = width;
    next.frame_height_ = height;
    next.base_ = SpriteBase{GetU16(header + 14), GetU16(header + 16), GetU16(header + 18), GetU16(header + 20)};
    ClampBase(next.base_, width, height);
    // Encode writes unscaled_base_, not base_, so both must be set here.
    next.unscaled_base_ = next.base_;

    // The arithmetic is 64-bit because count times image size can pass 32 bits: 100 images of 4096
    // x 4096 take about 6.7 billion bytes.
    const uint64_t image_bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * 4;
    auto read_images = [&](int count) {
        // The file must hold all the images before memory is reserved, so a false count in a short
        // file does not cause a huge allocation.
        if (!reader.Has(static_cast<uint64_t>(count), image_bytes)) {
            return Fail("Spriteset file is too short for its %d images...\n", count);
        }
        next.images_.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            next.images_.emplace_back(width, height);
            CSurface& image = next.images_.back();
            if (!image.IsValid() || !reader.ReadBytes(image.GetPixels(), image_bytes)) return false;
        }
        return true;
    };

    if (version == 1) {
        if (!read_images(kV1Directions * kV1FramesPerDirection)) return false;
        for (int d = 0; d < kV1Directions; ++d) {
            SpriteDirection direction{DirectionName(d), {}};
            for (int k = 0; k < kV1FramesPerDirection; ++k) {
                // Images lie direction by direction, eight to each: frame 3 of direction 2 shows
                // image 2 * 8 + 3 = 19.
                direction.frames.push_back(SpriteFrame{d * kV1FramesPerDirection + k, kDefaultDelay});
            }
            next.directions_.push_back(std::move(direction));
        }
    } else if (version == 2) {
        // This covers only the direction headers, the least such a file must hold; the frames are
        // checked direction by direction once their count is known.
        if (!reader.Has(static_cast<uint64_t>(num_directions), kV2DirectionHeaderSize)) {
            return Fail("Spriteset file is too short for its %d directions...\n", num_directions);
        }
        // Identical frames share one image.
        std::unordered_multimap<uint64_t, int> images_by_hash;
        // One buffer takes the pixels of each frame in turn and is copied into the image list only
        // when its content is new.
        CSurface pixels(width, height);
        if (!pixels.IsValid()) return false;
        for (int d = 0; d < num_directions; ++d) {
            uint8_t direction_header[kV2DirectionHeaderSize];
            if (!reader.ReadBytes(direction_header, kV2DirectionHeaderSize)) return TooShort(d);
            const int num_frames = GetU16(direction_header);
            if (num_frames == 0) return Fail("Invalid frame count in spriteset direction %d...\n", d);
            // In version 2 the pixels follow each frame's header, so one frame takes both sizes
            // together.
            if (!reader.Has(static_cast<uint64_t>(num_frames), kV2FrameHeaderSize + image_bytes)) return TooShort(d);
            SpriteDirection direction{DirectionName(d), {}};
            for (int f = 0; f < num_frames; ++f) {
                uint8_t frame_header[kV2FrameHeaderSize];
                if (!reader.ReadBytes(frame_header, kV2FrameHeaderSize) ||
                    !reader.ReadBytes(pixels.GetPixels(), image_bytes)) {
                    return TooShort(d);
                }
                const uint64_t hash = HashPixels(pixels);
                int index = -1;
                auto range = images_by_hash.equal_range(hash);
                for (auto it = range.first; it != range.second; ++it) {
                    // Equal hashes do not prove equal images, so every candidate with the same
                    // hash is compared in full. Images with the same hash but different pixels are
                    // each kept, which is why the map allows several entries per key.
                    if (next.images_[static_cast<size_t>(it->second)] == pixels) {
                        index = it->second;
                        break;
                    }
                }
                if (index < 0) {
                    // The index is taken before the image is appended, so it is the position the
                    // image is about to get.
                    index = static_cast<int>(next.images_.size());
                    next.images_.push_back(pixels);
                    images_by_hash.emplace(hash, index);
                }
                // Of the frame header only the delay at offset 4 is used.
                direction.frames.push_back(SpriteFrame{index, GetU16(frame_header + 4)});
            }
            next.directions_.push_back(std::move(direction));
        }
    } else {
        // Each direction needs a frame and each frame an existing image, so a version 3 file with
        // 0 images is refused further down.
        if (!read_images(num_images)) return false;
        if (!reader.Has(static_cast<uint64_t>(num_directions), kV3DirectionFixedSize)) {
            return Fail("Spriteset file is too short for its %d directions...\n", num_directions);
        }
        for (int d = 0; d < num_directions; ++d) {
            uint8_t fixed[kV3DirectionFixedSize];
            if (!reader.ReadBytes(fixed, kV3DirectionFixedSize)) return TooShort(d);
            const int num_frames = GetU16(fixed);
            // The length includes the closing zero that Encode writes, so even an empty name has
            // length 1 and a length of 0 is invalid.
            const int name_length = GetU16(fixed + 8);
            if (num_frames == 0) return Fail("Invalid frame count in spriteset direction %d...\n", d);
            if (name_length == 0) return Fail("Invalid name length in spriteset direction %d...\n", d);
            SpriteDirection direction;
            if (!reader.ReadText(static_cast<uint64_t>(name_length), direction.name)) return TooShort(d);
            direction.name.resize(StoredLength(direction.name));
            if (!reader.Has(static_cast<uint64_t>(num_frames), kV3FrameSize)) return TooShort(d);
            for (int f = 0; f < num_frames; ++f) {
                uint8_t record[kV3FrameSize];
                if (!reader.ReadBytes(record, kV3FrameSize)) return TooShort(d);
                const int index = GetU16(record);
                // Drawing reads frames through the image list.
                if (index >= num_images) {
                    printf("Invalid image index in spriteset direction %d... [%d]\n", d, index);
                    return false;
                }
                // The last four bytes of the record are not used; Encode fills them with zeros.
                direction.frames.push_back(SpriteFrame{index, GetU16(record + 2)});
            }
            next.directions_.push_back(std::move(direction));
        }
    }

    *this = std::move(next);
    return true;
}

// Problems are reported through the writer, since there is no return value. Directions and frame
// indexes are checked before the first byte is written; the size of each image is checked just
// before its pixels.
void CSpriteset::Encode(BinaryWriter& writer) const {
    if (frame_width_ < 1 || frame_width_ > kMaxFrameSize || frame_height_ < 1 || frame_height_ > kMaxFrameSize) {
        writer.Fail("the frame size must be 1 to 4096 pixels");
        return;
    }
    if (directions_.empty()) {
        writer.Fail("a spriteset needs at least one direction");
        return;
    }
    for (size_t d = 0; d < directions_.size(); ++d) {
        const SpriteDirection& direction = directions_[d];
        if (direction.frames.empty()) {
            writer.Fail("direction " + std::to_string(d) + " has no frames");
            return;
        }
        // The same limit Read applies, so a spriteset that Read would refuse for its image index
        // is not written.
        for (const SpriteFrame& frame : direction.frames) {
            if (frame.index < 0 || frame.index >= GetNumImages()) {
                writer.Fail("direction " + std::to_string(d) + " shows the image " + std::to_string(frame.index) +
                            ", which does not exist");
                return;
            }
        }
    }

    // The base is stored with each pair in ascending order.
    const SpriteBase& base = unscaled_base_;
    writer.Bytes(".rss", 4);
    writer.U16(3);
    writer.U16(GetNumImages());
    writer.U16(frame_width_);
    writer.U16(frame_height_);
    writer.U16(GetNumDirections());
    writer.U16(std::min(base.x1, base.x2));
    writer.U16(std::min(base.y1, base.y2));
    writer.U16(std::max(base.x1, base.x2));
    writer.U16(std::max(base.y1, base.y2));
    // The signature and nine 16-bit fields take 4 + 18 = 22 bytes; 106 zeros fill the header up to
    // kHeaderSize, 128.
    writer.Zeros(106);

    const size_t image_bytes = static_cast<size_t>(frame_width_) * static_cast<size_t>(frame_height_) * 4;
    for (size_t i = 0; i < images_.size(); ++i) {
        // Bytes is given the size computed from the frame size, so a smaller image would be read
        // past its end.
        if (images_[i].GetWidth() != frame_width_ || images_[i].GetHeight() != frame_height_) {
            writer.Fail("image " + std::to_string(i) + " is not of the frame size");
            return;
        }
        writer.Bytes(images_[i].GetPixels(), image_bytes);
    }

    for (const SpriteDirection& direction : directions_) {
        const size_t name_length = StoredLength(direction.name);
        writer.U16(static_cast<int64_t>(direction.frames.size()));
        // The frame count, these 6 zeros and the name length make up the 10 bytes of
        // kV3DirectionFixedSize, with the length at offset 8, where Read looks for it.
        writer.Zeros(6);
        // The added 1 is the closing zero: "north" is stored with length 6.
        writer.U16(static_cast<int64_t>(name_length) + 1);
        writer.Bytes(direction.name.data(), name_length);
        writer.U8(0);
        for (const SpriteFrame& frame : direction.frames) {
            writer.U16(frame.index);
            writer.U16(frame.delay);
            // Index, delay and 4 zeros give the 8 bytes of kV3FrameSize.
            writer.Zeros(4);
        }
        // Once the writer has failed, writing further directions is pointless.
        if (!writer.IsOk()) return;
    }
}

bool CSpriteset::Save(IFileSystem& file_system, const char* path) const {
    return SaveWithWriter(file_system, path, [this](BinaryWriter& writer) { Encode(writer); });
}

// An empty result means that the sizes are acceptable; otherwise the text describes the first
// limit broken. The single values are checked first and the products after them, so the products
// are formed only from positive, limited numbers.
std::string SpritesetSizeError(int frame_width, int frame_height, int num_images, int num_directions,
                               int frames_per_direction) {
    char text[200];
    if (frame_width < 1 || frame_height < 1 || frame_width > kMaxFrameSize || frame_height > kMaxFrameSize) {
        std::snprintf(text, sizeof text, "The frame width and height must be 1 to %d (w=%d, h=%d)", kMaxFrameSize,
                      frame_width, frame_height);
        return text;
    }
    const int counts[] = {num_images, num_directions, frames_per_direction};
    for (int count : counts) {
        if (count >= 1 && count <= kMaxSpritesetCount) continue;
        std::snprintf(text, sizeof text,
                      "A spriteset holds 1 to %d images, directions and frames per direction "
                      "(images=%d, directions=%d, frames=%d)",
                      kMaxSpritesetCount, num_images, num_directions, frames_per_direction);
        return text;
    }
    // The cast on the first factor makes the whole product long long. 100 images of 64 x 64 count
    // as 409600 pixels.
    if (static_cast<long long>(frame_width) * frame_height * num_images > kMaxSpritesetPixels) {
        std::snprintf(text, sizeof text, "A spriteset's images hold at most %lld pixels in all (%d images of %d x %d)",
                      kMaxSpritesetPixels, num_images, frame_width, frame_height);
        return text;
    }
    // Each direction gets the same number of frames, so the total is a plain product: 8 directions
    // of 10 frames count as 80.
    if (static_cast<long long>(num_directions) * frames_per_direction > kMaxSpritesetFrames) {
        std::snprintf(text, sizeof text, "A spriteset holds at most %lld frames in all (%d directions of %d frames)",
                      kMaxSpritesetFrames, num_directions, frames_per_direction);
        return text;
    }
    return std::string();
}

bool CSpriteset::Create(int frame_width, int frame_height, int num_images, int num_directions,
                        int frames_per_direction) {
    // Counts of 0 are accepted here, although SpritesetSizeError refuses them.
    if (frame_width < 1 || frame_height < 1 || num_images < 0 || num_directions < 0 || frames_per_direction < 0) {
        return false;
    }
    if (num_images > kMaxSpritesetCount || num_directions > kMaxSpritesetCount ||
        frames_per_direction > kMaxSpritesetCount)
        return false;
    // New frames all show image 0, so frames cannot be made without at least one image.
    if (num_images == 0 && num_directions > 0 && frames_per_direction > 0) return false;
    try {
        // Images and directions are built in local vectors and moved in only when both are
        // complete. An invalid surface or a lack of memory therefore leaves the previous contents
        // untouched.
        std::vector<CSurface> images;
        images.reserve(static_cast<size_t>(num_images));
        for (int i = 0; i < num_images; ++i) {
            images.emplace_back(frame_width, frame_height);
            CSurface& image = images.back();
            if (!image.IsValid()) return false;
            PixelRGBA* pixels = image.GetPixels();
            const size_t count = static_cast<size_t>(frame_width) * static_cast<size_t>(frame_height);
            for (size_t p = 0; p < count; ++p) pixels[p] = PixelRGBA{0, 0, 0, 255};
        }
        std::vector<SpriteDirection> directions(static_cast<size_t>(num_directions));
        for (SpriteDirection& direction : directions) {
            // All directions start with the same name, so until they are renamed
            // FindDirection("unnamed") finds only the first.
            direction.name = "unnamed";
            direction.frames.assign(static_cast<size_t>(frames_per_direction), SpriteFrame{0, kDefaultDelay});
        }
        images_ = std::move(images);
        directions_ = std::move(directions);
    } catch (const std::bad_alloc&) {
        return false;
    }
    frame_width_ = frame_width;
    frame_height_ = frame_height;
    return true;
}

bool CSpriteset::SetImage(int index, const CSurface& image) {
    // Encode refuses images of another size. Frames refer to images by index, so a replacement
    // shows in every frame that uses this one.
    if (index < 0 || index >= GetNumImages() || image.GetWidth() != frame_width_ ||
        image.GetHeight() != frame_height_) {
        return false;
    }
    try {
        images_[static_cast<size_t>(index)] = image;
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

const std::string& CSpriteset::GetDirectionName(int direction) const {
    // The method returns a reference, so the empty name for a bad direction has to outlive the
    // call.
    static const std::string empty;
    return (direction >= 0 && direction < GetNumDirections()) ? directions_[static_cast<size_t>(direction)].name
                                                              : empty;
}

bool CSpriteset::SetDirectionName(int direction, const std::string& name) {
    if (direction < 0 || direction >= GetNumDirections()) return false;
    directions_[static_cast<size_t>(direction)].name = name;
    return true;
}

int CSpriteset::GetNumFrames(int direction) const {
    // Frame relies on this 0: with a bad direction no frame number is below the count, so it needs
    // no direction check of its own.
    if (direction < 0 || direction >= GetNumDirections()) return 0;
    return static_cast<int>(directions_[static_cast<size_t>(direction)].frames.size());
}

int CSpriteset::FindDirection(const std::string& name) const {
    for (size_t d = 0; d < directions_.size(); ++d) {
        // Case is ignored and the first match wins, so a later direction with the same name can be
        // reached only by number.
        if (EqualIgnoringCase(directions_[d].name, name)) return static_cast<int>(d);
    }
    return -1;
}

// Unknown names fall back to direction 0, so the overloads that take a name answer for the first
// direction instead of failing. A caller that must tell the difference uses FindDirection, which
// returns -1.
int CSpriteset::ByName(const std::string& direction) const {
    const int index = FindDirection(direction);
    return index < 0 ? 0 : index;
}

int CSpriteset::GetNumFrames(const std::string& direction) const { return GetNumFrames(ByName(direction)); }

int CSpriteset::GetFrameIndex(const std::string& direction, int frame) const {
    return GetFrameIndex(ByName(direction), frame);
}

int CSpriteset::GetFrameDelay(const std::string& direction, int frame) const {
    return GetFrameDelay(ByName(direction), frame);
}

// The pointer leads into the direction's frame vector, so it must not be kept across an insertion,
// which may move the frames. Null stands for a bad direction or frame.
const SpriteFrame* CSpriteset::Frame(int direction, int frame) const {
    if (frame < 0 || frame >= GetNumFrames(direction)) return nullptr;
    return &directions_[static_cast<size_t>(direction)].frames[static_cast<size_t>(frame)];
}

int CSpriteset::GetFrameIndex(int direction, int frame) const {
    const SpriteFrame* f = Frame(direction, frame);
    // A missing frame gives 0, which a caller cannot tell from a real index of 0.
    return f ? f->index : 0;
}

int CSpriteset::GetFrameDelay(int direction, int frame) const {
    const SpriteFrame* f = Frame(direction, frame);
    return f ? f->delay : 0;
}

bool CSpriteset::SetFrameIndex(int direction, int frame, int index) {
    // Frame checks direction and frame number together, so the indexing below stays in range. The
    // new index must name an existing image, as Encode demands.
    if (Frame(direction, frame) == nullptr || index < 0 || index >= GetNumImages()) return false;
    directions_[static_cast<size_t>(direction)].frames[static_cast<size_t>(frame)].index = index;
    return true;
}

bool CSpriteset::SetFrameDelay(int direction, int frame, int delay) {
    if (Frame(direction, frame) == nullptr) return false;
    directions_[static_cast<size_t>(direction)].frames[static_cast<size_t>(frame)].delay = delay;
    return true;
}

bool CSpriteset::InsertFrame(int direction, int position) {
    return Insert(direction, position, SpriteFrame{0, kDefaultDelay});
}

bool CSpriteset::InsertFrame(int direction, int position, const SpriteFrame& frame) {
    // The index is checked here because the frame comes from the caller; direction and position
    // are left to Insert.
    if (frame.index < 0 || frame.index >= GetNumImages()) return false;
    return Insert(direction, position, frame);
}

bool CSpriteset::Insert(int direction, int position, const SpriteFrame& frame) {
    // A position equal to the frame count is allowed and appends: with 3 frames, 0 to 3 are valid
    // and 4 is refused.
    if (direction < 0 || direction >= GetNumDirections() || position < 0 || position > GetNumFrames(direction)) {
        return false;
    }
    std::vector<SpriteFrame>& frames = directions_[static_cast<size_t>(direction)].frames;
    try {
        frames.insert(frames.begin() + position, frame);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}
