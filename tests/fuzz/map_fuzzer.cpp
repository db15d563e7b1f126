// Feeds arbitrary bytes to the map loader, with a valid external tileset
// "t.rts" beside the map. Whatever it accepts must save, load back and save
// again to the same bytes; loading the same file twice into one map (which
// keeps the external tileset in memory) must agree with the first load.
#include "engine/map/map.h"
#include "tests/fuzz/fuzz_file_system.h"
#include "tests/map/fixture_builder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceStandardOutput();
    MemoryFileSystem fs;
    fs.files["maps/a.rmp"].assign(data, data + size);
    FileBuilder tileset;
    tileset.Tileset(3);
    fs.files["maps/t.rts"] = tileset.bytes;

    CMap map;
    if (!map.Load(fs, "maps/a.rmp")) return 0;
    FUZZ_CHECK(map.Save(fs, "maps/b.rmp"));
    FUZZ_CHECK(map.Load(fs, "maps/a.rmp"));
    FUZZ_CHECK(map.Save(fs, "maps/c.rmp"));
    FUZZ_CHECK(fs.files["maps/b.rmp"] == fs.files["maps/c.rmp"]);

    CMap reread;
    FUZZ_CHECK(reread.Load(fs, "maps/b.rmp"));
    FUZZ_CHECK(reread.Save(fs, "maps/d.rmp"));
    FUZZ_CHECK(fs.files["maps/b.rmp"] == fs.files["maps/d.rmp"]);
    return 0;
}
