// Feeds arbitrary bytes to the package extractor as an archive. Unpacking must
// never crash or hang, and nothing may appear outside the folder it unpacks
// into: the scratch folder holds the archive and that folder only. The
// engine's own entry reader must read the same archive safely and agree with
// what was unpacked.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <vector>

#include "engine/storage/package_archive.h"
#include "engine/storage/package_file.h"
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

    // The engine's entry reader over the same archive: in pieces, with a
    // seek back, it gives what the extractor wrote (the last entry of a
    // path wins on disk, so only paths that one entry names count).
    PackageArchive opened(archive.string());
    std::vector<PackageEntry> entries;
    std::string ignored;
    if (!ReadPackageDirectory(opened, &entries, &ignored)) return 0;
    std::map<std::string, int> uses;  // entries that land on each path
    for (const PackageEntry& entry : entries) {
        std::string relative;
        if (SafeRelativeEntryPath(entry.name, &relative)) uses[relative]++;
    }
    for (const PackageEntry& entry : entries) {
        CPackageFile file(opened, entry);
        std::string bytes(entry.uncompressed_size, '\0');
        int got = 0;
        for (int piece = 1; got < static_cast<int>(bytes.size()); piece = piece * 3 + 1) {
            const int read = file.Read(&bytes[static_cast<size_t>(got)], std::min(piece, static_cast<int>(bytes.size()) - got));
            FUZZ_CHECK(read >= 0);
            if (read == 0) break;
            got += read;
        }
        FUZZ_CHECK(file.Tell() == got);
        file.Seek(got / 2);
        std::string again(static_cast<size_t>(got - got / 2), '\0');
        FUZZ_CHECK(file.Read(again.data(), static_cast<int>(again.size())) == static_cast<int>(again.size()));
        FUZZ_CHECK(again == bytes.substr(static_cast<size_t>(got / 2), again.size()));
        std::string relative;
        if (ok && SafeRelativeEntryPath(entry.name, &relative) && uses[relative] == 1) {
            std::ifstream written(scratch / "box" / "out" / relative, std::ios::binary);
            const std::string on_disk((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
            FUZZ_CHECK(got == static_cast<int>(bytes.size()) && on_disk == bytes);
        }
    }
    return 0;
}
