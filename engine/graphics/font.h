// A bitmap font: one CSurface per character index (byte value), each with a
// driver image for drawing on the screen. Text is a byte string; every byte
// is a character index and bytes at or beyond the character count are
// skipped by every operation (not drawn, not measured, no advance).
//
// The characters alone can be loaded and copied without a video driver
// (LoadCharacters): start-up keeps the system font that way and each game
// run makes its own font with driver images from it (CopyFrom).
//
// .rfn files: a 256-byte header (".rfn", version 1 or 2, character count),
// then per character a 32-byte header (width, height) and its pixels:
// version 1 one alpha byte per pixel of white, version 2 four bytes of
// PixelRGBA. Saved as version 2.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/graphics/surface.h"

class IFileSystem;

class CFont {
public:
    static constexpr int kMaxCharacterSize = 4096;
    static constexpr int kMaxCharacterCount = 65535;

    CFont() = default;
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    // Reads the file through file_system, then makes the driver images. The
    // reasons of a failure are printed to standard output.
    bool Load(IFileSystem& file_system, const std::string& path);
    // Reads the characters only; the font keeps any driver images it had
    // destroyed and has none afterwards. On failure the font is unchanged.
    bool LoadCharacters(IFileSystem& file_system, const std::string& path);
    // Writes version 2; false on any short write or when the font has more
    // characters than the format can count.
    bool Save(IFileSystem& file_system, const std::string& path) const;

    // Replaces the characters (no driver images; call Initialize to draw).
    void SetCharacters(std::vector<CSurface> characters);
    // One driver image per character and the height. On failure prints which
    // character failed, destroys the images made so far and returns false.
    bool Initialize();
    // The other font's characters with a new set of driver images.
    bool CopyFrom(const CFont& other);

    int GetNumCharacters() const { return static_cast<int>(characters_.size()); }
    const CSurface& GetCharacter(int index) const { return characters_[static_cast<size_t>(index)]; }
    bool HasImages() const { return !images_.empty(); }
    // The largest character height.
    int GetHeight() const { return height_; }

    // target nullptr draws on the screen through the video driver, otherwise
    // into the surface with its blend mode. The mask multiplies each pixel.
    void DrawText(int x, int y, const std::string& text, PixelRGBA mask, CSurface* target) const;
    void DrawZoomedText(int x, int y, double scale, const std::string& text, PixelRGBA mask, CSurface* target) const;
    // Wrapped to width w, line i at y + offset + i × height. On the screen
    // the lines are clipped to the box within the current clipping
    // rectangle, which is restored afterwards; in a surface only its edges
    // limit them.
    void DrawTextBox(int x, int y, int w, int h, int offset, const std::string& text, PixelRGBA mask,
                     CSurface* target) const;

    std::vector<std::string> WordWrap(const std::string& text, int width) const;
    int GetStringWidth(const std::string& text) const;
    // The height times the number of wrapped lines; the height for width 0.
    int GetStringHeight(const std::string& text, int width) const;

    // A new driver image of the character, or nullptr.
    DriverImage CreateCharacterImage(int index) const;
    // Takes the pixels of image for the character. The new driver image is
    // made before the old one goes, so a failure leaves the font as it was.
    // The height grows when the new character is taller, never shrinks.
    bool SetCharacterImage(int index, DriverImage image);

private:
    bool IsCharacter(unsigned char c) const { return c < characters_.size(); }
    int CharacterWidth(unsigned char c) const { return characters_[c].GetWidth(); }
    void DestroyImages();
    void ComputeHeight();

    // Every character in one more driver image, the atlas, for drivers that
    // draw regions of an image (BlitImageRegions): a string on the screen is
    // then one run of quads from one texture (font_atlas.cpp). Made with the
    // character images and again when a character changes; without it, or
    // when the driver declines, each character is its own blit.
    void BuildAtlas();
    void DestroyAtlas();
    // False, having drawn nothing, when the atlas cannot draw the text.
    bool DrawTextFromAtlas(int x, int y, std::string_view text, PixelRGBA mask) const;

    std::vector<CSurface> characters_;
    std::vector<DriverImage> images_;
    int height_ = 0;
    DriverImage atlas_ = nullptr;
    std::vector<ImageRegion> atlas_places_;  // per character: its pixels in the atlas
};

// The pixels to hand the driver's CreateImage for a surface: an empty
// surface has no pixel array, and the driver refuses a null one.
const PixelRGBA* PixelsForDriver(const CSurface& surface);

// Fills the font entries of the engine services' resource hooks and the
// frame-rate display's text drawing. Safe to call more than once.
void InstallFontHooks();
