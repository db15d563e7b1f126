// Shared by the Tiled importer's fuzz targets: a scratch folder holding the
// tileset image and external tilesets (JSON and XML) that fuzzed maps may
// name, and the check run on whatever the importer accepts.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/graphics/image_file.h"
#include "engine/map/map.h"
#include "tests/fuzz/fuzz_file_system.h"
#include "tools/tiled/tiled_export.h"
#include "tools/tiled/tiled_import.h"

namespace tiled_fuzz {

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Made once per process: sheet.png (2x2 tiles of 8x8 with a pixel of margin
// and spacing), village.tsj and village.tsx over it, and the object
// templates guard.tx and door.tj.
inline const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path made = std::filesystem::temp_directory_path() /
                                     ("talvek_tiled_fuzz_" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        CSurface sheet(19, 19);
        for (int i = 0; i < 19 * 19; ++i)
            sheet.GetPixels()[i] = PixelRGBA{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 19), 0, 255};
        WriteImageFile(sheet, (made / "sheet.png").string());
        WriteText(made / "village.tsj",
                  R"({"type": "tileset", "name": "village", "tilewidth": 8, "tileheight": 8, "tilecount": 4,
 "columns": 2, "margin": 1, "spacing": 1, "image": "sheet.png", "imagewidth": 19, "imageheight": 19,
 "tiles": [{"id": 1, "animation": [{"tileid": 1, "duration": 100}, {"tileid": 2, "duration": 50}]}]})");
        WriteText(made / "village.tsx",
                  R"(<tileset name="village" tilewidth="8" tileheight="8" spacing="1" margin="1" tilecount="4" columns="2">
 <image source="sheet.png" width="19" height="19"/>
 <tile id="3"><objectgroup><object id="1" x="0" y="4" width="8" height="4"/></objectgroup></tile>
</tileset>)");
        WriteText(made / "guard.tx", R"(<template><object name="Guard" type="person">
 <properties><property name="spriteset" value="guard.rss"/></properties></object></template>)");
        WriteText(made / "door.tj", R"({"type": "template", "object": {"type": "trigger", "y": 4,
 "properties": [{"name": "script", "type": "string", "value": "Door();"}]}})");
        std::filesystem::create_directories(made / "out");
        std::atexit([] { std::error_code ignored; std::filesystem::remove_all(Folder(), ignored); });
        return made;
    }();
    return folder;
}

// Imports the bytes as a map file of the given extension. A map the importer
// accepts must be one the engine's reader loads back to the same bytes, and
// exporting it to Tiled and importing that must give the same map again.
inline void ImportAndCheck(const uint8_t* data, size_t size, const char* extension) {
    SilenceStandardOutput();
    const std::filesystem::path input = Folder() / (std::string("map") + extension);
    WriteText(input, std::string(reinterpret_cast<const char*>(data), size));

    CMap map;
    std::string error;
    // The tool turns an exception of the JSON library into a message, as it
    // does any refusal.
    try {
        if (!ImportTiledMap(input.string(), &map, &error)) {
            FUZZ_CHECK(!error.empty());
            return;
        }
    } catch (const std::exception&) {
        return;
    }
    MemoryFileSystem fs;
    map.tileset_name.clear();  // embedded, so one file holds the whole map
    FUZZ_CHECK(map.Save(fs, "a.rmp"));
    CMap loaded;
    FUZZ_CHECK(loaded.Load(fs, "a.rmp"));
    FUZZ_CHECK(loaded.Save(fs, "b.rmp"));
    FUZZ_CHECK(fs.files["a.rmp"] == fs.files["b.rmp"]);

    const std::string exported = (Folder() / "out" / "again.tmj").string();
    FUZZ_CHECK(ExportTiledMap(map, exported, &error));
    CMap again;
    FUZZ_CHECK(ImportTiledMap(exported, &again, &error));
    again.tileset_name.clear();
    FUZZ_CHECK(again.Save(fs, "c.rmp"));
    FUZZ_CHECK(fs.files["a.rmp"] == fs.files["c.rmp"]);
}

}  // namespace tiled_fuzz
