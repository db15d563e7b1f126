// Feeds arbitrary bytes to the Tiled importer as a map in Tiled's JSON form
// (.tmj), beside an image and external tilesets it may name. It must never
// crash, hang or write outside its folder; what it accepts must survive the
// engine's map reader and a round trip through the exporter.
#include "tests/fuzz/tiled_fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tiled_fuzz::ImportAndCheck(data, size, ".tmj");
    return 0;
}
