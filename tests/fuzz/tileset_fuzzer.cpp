// Feeds arbitrary bytes to the tileset reader. Whatever it accepts must save,
// read back and save again to the same bytes.
#include <memory>

#include "engine/map/tileset.h"
#include "tests/fuzz/fuzz_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SilenceStandardOutput();
    MemoryFileSystem fs;
    fs.files["a.rts"].assign(data, data + size);
    std::unique_ptr<IFile> file(fs.Open("a.rts", FILE_READ));
    CTileset tileset;
    if (!tileset.Read(*file)) return 0;

    FUZZ_CHECK(tileset.Save(fs, "b.rts"));
    CTileset reread;
    std::unique_ptr<IFile> saved(fs.Open("b.rts", FILE_READ));
    FUZZ_CHECK(reread.Read(*saved));
    FUZZ_CHECK(reread.Save(fs, "c.rts"));
    FUZZ_CHECK(fs.files["b.rts"] == fs.files["c.rts"]);
    return 0;
}
