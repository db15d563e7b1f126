// Feeds arbitrary bytes to the package extractor as an archive. Unpacking must
// never crash or hang, and nothing may appear outside the folder it unpacks
// into: the scratch folder holds the archive and that folder only.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/fuzz/fuzz_file_system.h"
#include "tools/package/package_extract.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
    static const fs::path scratch = [] {
        std::atexit([] { std::error_code ignored; fs::remove_all(Scratch(), ignored); });
        return fs::temp_directory_path() / ("talvek_package_fuzz_" + std::to_string(getpid()));
    }();
    return scratch;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& scratch = Scratch();
    fs::remove_all(scratch);
    fs::create_directories(scratch / "box");
    const fs::path archive = scratch / "box" / "a.gpk";
    std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    size_t count = 0;
    std::string error;
    const bool ok = ExtractPackage(archive.string(), (scratch / "box" / "out").string(), &count, &error);
    FUZZ_CHECK(ok || !error.empty());
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch)) FUZZ_CHECK(entry.path().filename() == "box");
    for (const fs::directory_entry& entry : fs::directory_iterator(scratch / "box"))
        FUZZ_CHECK(entry.path().filename() == "a.gpk" || entry.path().filename() == "out");
    if (fs::exists(scratch / "box" / "out"))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(scratch / "box" / "out"))
            FUZZ_CHECK(!entry.is_symlink() && (entry.is_regular_file() || entry.is_directory()));
    return 0;
}
