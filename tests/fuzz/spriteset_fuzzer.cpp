// Feeds arbitrary bytes to the spriteset loader and walks every frame the way
// drawing does. Whatever it accepts must save (unless it holds more images or
// a longer name than the newest version can store), load back and save again
// to the same bytes.
#include "engine/map/spriteset.h"
#include "tests/fuzz/fuzz_file_system.h"

namespace {
bool Storable(const CSpriteset& spriteset) {
    if (spriteset.GetNumImages() > 65535) return false;
    for (int d = 0; d < spriteset.GetNumDirections(); ++d) {
        if (spriteset.GetDirectionName(d).size() >= 65535) return false;
    }
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceStandardOutput();
    MemoryFileSystem fs;
    fs.files["a.rss"].assign(data, data + size);
    CSpriteset spriteset;
    if (!spriteset.Load(fs, "a.rss")) return 0;

    FUZZ_CHECK(spriteset.GetNumDirections() > 0);
    for (int d = 0; d < spriteset.GetNumDirections(); ++d) {
        FUZZ_CHECK(spriteset.GetNumFrames(d) > 0);
        for (int f = 0; f < spriteset.GetNumFrames(d); ++f) {
            const CSurface& image = spriteset.GetImage(spriteset.GetFrameIndex(d, f));
            FUZZ_CHECK(image.GetWidth() == spriteset.GetFrameWidth());
        }
    }

    if (!Storable(spriteset)) return 0;
    FUZZ_CHECK(spriteset.Save(fs, "b.rss"));
    CSpriteset reread;
    FUZZ_CHECK(reread.Load(fs, "b.rss"));
    FUZZ_CHECK(reread.Save(fs, "c.rss"));
    FUZZ_CHECK(fs.files["b.rss"] == fs.files["c.rss"]);
    return 0;
}
