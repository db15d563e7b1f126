// A spriteset made drawable: the CSpriteset, a driver image for each of its
// images and a vertically mirrored twin of each (for reflections), shared by
// everything that draws it and freed when its last holder lets go.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drivers/common/video_driver.h"
#include "engine/map/spriteset.h"

class ImageAtlas;

// The two driver operations a resource needs, taken from the bound video
// driver (or from a test).
struct DriverImageFunctions {
    DriverImage (*create_image)(int width, int height, const PixelRGBA* pixels);
    void (*destroy_image)(DriverImage image);
};

class SpritesetResource {
public:
    // A resource with a reference count of 1 that owns spriteset, or nullptr
    // when a driver image could not be made (the images made so far are
    // destroyed). filename is empty for created and cloned spritesets.
    static SpritesetResource* Create(std::unique_ptr<CSpriteset> spriteset, const DriverImageFunctions& driver,
                                     const std::string& filename);

    SpritesetResource(const SpritesetResource&) = delete;
    SpritesetResource& operator=(const SpritesetResource&) = delete;

    void AddRef() { ++references_; }
    // At zero the resource destroys its driver images and itself.
    void Release();
    int GetReferenceCount() const { return references_; }

    CSpriteset& GetSpriteset() { return *spriteset_; }
    const CSpriteset& GetSpriteset() const { return *spriteset_; }
    // One per spriteset image, in order.
    int GetNumImages() const { return static_cast<int>(images_.size()); }
    DriverImage GetImage(int index) const { return images_[static_cast<size_t>(index)]; }
    DriverImage GetMirroredImage(int index) const { return mirrored_[static_cast<size_t>(index)]; }
    const std::string& GetFilename() const { return filename_; }
    // The images (or their mirrored twins) packed into pages, one slot per
    // image, so that persons of this spriteset are drawn in runs; made at
    // the first call. The images never change, and neither do the pages.
    const ImageAtlas* GetAtlas(bool mirrored) const;

private:
    SpritesetResource(std::unique_ptr<CSpriteset> spriteset, const DriverImageFunctions& driver,
                      const std::string& filename);
    ~SpritesetResource();
    friend struct std::default_delete<SpritesetResource>;
    void DestroyImages();

    std::unique_ptr<CSpriteset> spriteset_;
    DriverImageFunctions driver_;
    std::string filename_;
    std::vector<DriverImage> images_;
    std::vector<DriverImage> mirrored_;
    mutable std::unique_ptr<ImageAtlas> atlases_[2];  // plain, mirrored
    int references_ = 1;
};
