// Package archives: opening and rejecting archives, finding entries, reading
// entries through zlib, and plain files beside the package.
#include "engine/storage/package_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "tests/package/package_builder.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a fresh working directory, where plain files live.
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be read before the directory changes, since TearDown returns to it.
        old_directory_ = fs::current_path();
        std::string pattern = (fs::temp_directory_path() / "talvek-package-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        directory_ = pattern;
        fs::current_path(directory_);
    }
    void TearDown() override {
        // Leaves the folder before deleting it, so the process never stands in a removed working
        // directory.
        fs::current_path(old_directory_);
        fs::remove_all(directory_);
    }

    // Writes the same file name each time, so a second call within a test replaces the earlier
    // archive.
    std::unique_ptr<CPackageFileSystem> Open(const PackageBuilder& builder) {
        builder.WriteTo("test.gpk");
        return std::make_unique<CPackageFileSystem>("test.gpk");
    }

    static void WritePlain(const std::string& name, const std::string& text) {
        // "save/slot1.sav" creates the folder "save" first; a bare file name has no parent and
        // skips this.
        if (fs::path(name).has_parent_path()) fs::create_directories(fs::path(name).parent_path());
        std::ofstream(name, std::ios::binary) << text;
    }

    static std::string ReadAll(IFile& file) {
        std::string text(static_cast<size_t>(file.Size()), '\0');
        // Shrinks the text to the count Read returned, so a short read shows up as a mismatch
        // instead of trailing zero bytes.
        text.resize(static_cast<size_t>(file.Read(text.data(), file.Size())));
        return text;
    }

    fs::path old_directory_;
    fs::path directory_;
};

// Bytes that deflate poorly, so the compressed stream spans several input
// buffers.
std::string NoisyText(size_t size) {
    // The fixed seed gives the same bytes on every run, and a shorter text is a prefix of a longer
    // one.
    std::mt19937 random(7);
    std::string text(size, '\0');
    // Picks among 64 characters, 32 to 95, which is 6 random bits per byte. Compression can
    // therefore save only about a quarter: 20000 bytes stay near 15000.
    for (char& c : text) c = static_cast<char>(random() % 64 + 32);
    return text;
}

TEST_F(PackageTest, OpensOnlyWellFormedArchives) {
    struct Case {
        const char* what;
        PackageBuilder builder;
        bool opens;
    };
    // Starts from a sound two-entry archive and applies one change, so a rejection can be put down
    // to that change alone.
    auto with = [](auto change) {
        PackageBuilder builder;
        builder.Add("game.gdf", "name=Test\n").Add("scripts/main.js", "function game() {}\n");
        change(builder);
        return builder;
    };
    // An entry count below the real one still opens, as the surplus record is simply not read,
    // while a count of 3 runs past the two stored. The size limit in the last case rests on
    // deflate, which expands at most about 1032 to 1, so a few stored bytes cannot yield
    // 0x7FFFFFFF.
    std::vector<Case> cases = {
        {"well formed", with([](PackageBuilder&) {}), true},
        {"wrong signature", with([](PackageBuilder& b) { b.signature = "GPK."; }), false},
        {"version 2", with([](PackageBuilder& b) { b.version = 2; }), false},
        {"no entries", with([](PackageBuilder& b) { b.entries.clear(); }), false},
        {"shorter than a header", with([](PackageBuilder& b) { b.truncate_to = 10; }), false},
        {"count far beyond the file", with([](PackageBuilder& b) { b.entry_count = 0xFFFFFFFF; }), false},
        {"one entry more than stored", with([](PackageBuilder& b) { b.entry_count = 3; }), false},
        {"fewer entries than stored", with([](PackageBuilder& b) { b.entry_count = 1; }), true},
        {"directory beyond the end", with([](PackageBuilder& b) { b.directory_offset = 0xFFFFFF00; }), false},
        {"last name cut short", with([](PackageBuilder& b) { b.truncate_to = b.Build().size() - 3; }), false},
        {"name length beyond the end", with([](PackageBuilder& b) { b.entries[1].name_length = 0xFFFF; }), false},
        {"data beyond the end", with([](PackageBuilder& b) { b.entries[0].data_offset = 0x7FFFFFF0; }), false},
        {"compressed size beyond the end", with([](PackageBuilder& b) { b.entries[0].compressed_size = 0xFFFFFFFF; }),
         false},
        {"uncompressed size no stream can reach",
         with([](PackageBuilder& b) { b.entries[0].uncompressed_size = 0x7FFFFFFF; }), false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::unique_ptr<CPackageFileSystem> package = Open(test.builder);
        EXPECT_EQ(package->IsOpen(), test.opens) << package->Error();
        // The error text must be set exactly when opening fails.
        EXPECT_EQ(package->Error().empty(), test.opens);
    }
    CPackageFileSystem missing("no-such.gpk");
    EXPECT_FALSE(missing.IsOpen());
    // A path that exists but is a folder must fail just like a missing file.
    fs::create_directory("folder.gpk");
    EXPECT_FALSE(CPackageFileSystem("folder.gpk").IsOpen());
}

TEST_F(PackageTest, FindsEntriesByExactNameWithEitherSeparator) {
    PackageBuilder builder;
    // The explicit length 15 keeps the zero byte inside the name: 10 characters, the zero and 4 of
    // junk. A plain literal would stop at the zero.
    builder.Add("scripts/main.js", "main")
        .Add("scripts\\helper.js", "helper")
        .Add(std::string("padded.txt\0junk", 15), "padded")
        .Add("twice.txt", "first")
        .Add("twice.txt", "second");
    std::unique_ptr<CPackageFileSystem> package = Open(builder);
    ASSERT_TRUE(package->IsOpen()) << package->Error();
    // Both entries named twice.txt count, although a lookup reaches only the first.
    EXPECT_EQ(package->GetEntryCount(), 5);
    EXPECT_STREQ(package->GetKind(), "package");

    struct Case {
        const char* request;
        const char* content;  // nullptr: not found
    };
    // Matching is case-sensitive and needs the whole name. Empty, "." and ".." parts are resolved
    // first, so "spritesets/.." works without any such folder in the archive. A path that climbs
    // above the root finds nothing, even when it comes back down to a real entry.
    const Case cases[] = {
        {"scripts/main.js", "main"},
        {"scripts\\main.js", "main"},
        {"scripts/helper.js", "helper"},
        {"Scripts/main.js", nullptr},
        {"scripts/main", nullptr},
        {"scripts/main.js.bak", nullptr},
        {"main.js", nullptr},
        {"padded.txt", "padded"},
        {"padded.txtjunk", nullptr},
        {"twice.txt", "first"},
        {"", nullptr},
        {"spritesets/../scripts/main.js", "main"},
        {"./scripts\\.\\helper.js", "helper"},
        {"scripts//main.js", "main"},
        {"../scripts/main.js", nullptr},
        {"scripts/../../scripts/main.js", nullptr},
        {"/scripts/main.js", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.request);
        // The working folder holds only the archive itself, so each hit here comes from the
        // package and not from a plain file.
        std::unique_ptr<IFile> file(package->Open(test.request, FILE_READ));
        if (test.content == nullptr) {
            EXPECT_EQ(file, nullptr);
        } else {
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(ReadAll(*file), test.content);
        }
    }
}

TEST_F(PackageTest, ReadsAndSeeksWithinAnEntry) {
    const std::string text = NoisyText(20000);
    std::unique_ptr<CPackageFileSystem> package = Open(PackageBuilder().Add("big.bin", text));
    ASSERT_TRUE(package->IsOpen()) << package->Error();
    // Guards the premise of the test: with more than 12288 compressed bytes, no single 4096-byte
    // piece of input can hold the stream.
    ASSERT_GT(PackageBuilder::Compress(text).size(), 3u * 4096);

    std::unique_ptr<IFile> file(package->Open("big.bin", FILE_READ));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 20000);
    EXPECT_EQ(ReadAll(*file), text);
    EXPECT_EQ(file->Tell(), 20000);
    char byte;
    // At the end a read returns 0, and an entry in the archive accepts no written bytes.
    EXPECT_EQ(file->Read(&byte, 1), 0);
    EXPECT_EQ(file->Write("x", 1), 0);

    struct Step {
        int seek;
        int read;
        int expected_count;
    };
    // The order matters, since each step starts where the last one stopped: from 20000 back to
    // 100, then from 150 forward to 12000. Seeking to 19996 leaves 4 bytes of the 10 asked for,
    // the repeated 5 must give the same byte twice, and 30000 is held at 20000, where nothing is
    // left.
    const Step steps[] = {
        {19996, 10, 4}, {100, 50, 50}, {12000, 5000, 5000}, {5, 1, 1}, {5, 1, 1}, {0, 20000, 20000}, {30000, 1, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.seek);
        file->Seek(step.seek);
        EXPECT_EQ(file->Tell(), std::min(step.seek, 20000));
        std::string part(static_cast<size_t>(step.read), '\0');
        ASSERT_EQ(file->Read(part.data(), step.read), step.expected_count);
        // Clamped like the seek itself, because substr throws when its start lies beyond the text.
        size_t from = std::min<size_t>(step.seek, 20000);
        EXPECT_EQ(part.substr(0, step.expected_count), text.substr(from, step.expected_count));
        EXPECT_EQ(file->Size(), 20000);
    }
}

TEST_F(PackageTest, EntriesOpenAtOnceReadIndependently) {
    // The lengths differ so that the entries end in different rounds: a is used up after nine
    // reads of 1000, while b has 7004 bytes and gives only 4 in its eighth. Later reads add
    // nothing.
    const std::string a = NoisyText(9000), b = NoisyText(7000) + "tail";
    std::unique_ptr<CPackageFileSystem> package = Open(PackageBuilder().Add("a", a).Add("b", b));
    ASSERT_TRUE(package->IsOpen()) << package->Error();
    std::unique_ptr<IFile> first(package->Open("a", FILE_READ));
    std::unique_ptr<IFile> second(package->Open("b", FILE_READ));
    // A second handle on the same entry, read at another pace, shows that the position belongs to
    // the handle and not to the entry.
    std::unique_ptr<IFile> again(package->Open("a", FILE_READ));
    std::string read_a, read_b, read_again;
    char chunk[1000];
    for (int round = 0; round < 10; ++round) {
        read_a.append(chunk, static_cast<size_t>(first->Read(chunk, 1000)));
        read_b.append(chunk, static_cast<size_t>(second->Read(chunk, 1000)));
        read_again.append(chunk, static_cast<size_t>(again->Read(chunk, 333)));
    }
    EXPECT_EQ(read_a, a);
    EXPECT_EQ(read_b, b);
    // Ten reads of 333 bytes make 3330.
    EXPECT_EQ(read_again, a.substr(0, 3330));
}

TEST_F(PackageTest, DamagedDataEndsReadsEarlyWithWhatWasProduced) {
    const std::string text = NoisyText(10000);
    const std::string stream = PackageBuilder::Compress(text);
    struct Case {
        const char* what;
        PackageBuilderEntry entry;
        int at_least, at_most;  // the bytes a whole read returns
    };
    // Half a stream must yield something but never the full 10000 bytes. The run of 'x' fails at
    // once: zlib needs its first two bytes, taken as a number, to divide by 31, and 0x7878 leaves
    // a remainder of 26.
    Case cases[] = {
        {"stream cut in half", PackageBuilderEntry::Raw("e", text, stream.substr(0, stream.size() / 2)), 1000, 9999},
        {"garbage instead of zlib", PackageBuilderEntry::Raw("e", text, std::string(200, 'x')), 0, 0},
        {"stream shorter than its size says", PackageBuilderEntry::Raw("e", "short", PackageBuilder::Compress("short")),
         5, 5},
    };
    // The directory now claims 100 bytes while the stream ends after 5, so the read has to stop at
    // what was really produced.
    cases[2].entry.uncompressed_size = 100;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        std::unique_ptr<CPackageFileSystem> package = Open(PackageBuilder().Add(test.entry));
        ASSERT_TRUE(package->IsOpen()) << package->Error();
        std::unique_ptr<IFile> file(package->Open("e", FILE_READ));
        ASSERT_NE(file, nullptr);
        std::string out(static_cast<size_t>(file->Size()), '\0');
        int got = file->Read(out.data(), file->Size());
        EXPECT_LE(got, test.at_most);
        EXPECT_GE(got, test.at_least);
        EXPECT_EQ(file->Tell(), got);
        // What did come out must be a true prefix of the original, not just the right number of
        // bytes.
        EXPECT_EQ(out.substr(0, static_cast<size_t>(got)), test.entry.data.substr(0, static_cast<size_t>(got)));
        char more[16];
        // Once the data has ended early, further reads return 0 instead of trying the damaged part
        // again.
        EXPECT_EQ(file->Read(more, 16), 0);
        // Starting over gives the same bytes again.
        file->Seek(0);
        EXPECT_EQ(file->Read(out.data(), file->Size()), got);
    }
}

TEST_F(PackageTest, PlainFilesBesideThePackageComeFirstAndTakeAllWrites) {
    std::unique_ptr<CPackageFileSystem> package =
        Open(PackageBuilder().Add("save/slot1.sav", "from the archive").Add("other/data.txt", "archived"));
    ASSERT_TRUE(package->IsOpen()) << package->Error();
    // Written after the package was opened, so plain files must be looked up at each Open and not
    // gathered once at the start.
    WritePlain("save/slot1.sav", "beside the package");
    fs::create_directories("other/data.txt");  // a folder never stands in for a file

    struct Case {
        const char* name;
        const char* content;
    };
    const Case cases[] = {{"save/slot1.sav", "beside the package"}, {"other/data.txt", "archived"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<IFile> file(package->Open(test.name, FILE_READ));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAll(*file), test.content);
    }

    // Writes go to plain files, which later reads find.
    {
        // The enclosing block destroys this handle before the file is read back below.
        std::unique_ptr<IFile> file(package->Open("written.txt", FILE_WRITE));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->Write("abc", 3), 3);
    }
    // The folder "save" already exists from the plain file written above; 8 is the length of
    // "replaced".
    EXPECT_TRUE(package->ReplaceContents("save/slot2.sav", "replaced", 8));
    const Case written[] = {{"written.txt", "abc"}, {"save/slot2.sav", "replaced"}};
    for (const Case& test : written) {
        SCOPED_TRACE(test.name);
        std::unique_ptr<IFile> file(package->Open(test.name, FILE_READ));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(ReadAll(*file), test.content);
    }
    // Reading and writing at once is writing, as on the host; no bits is nothing.
    std::unique_ptr<IFile> both(package->Open("both.txt", FILE_READ | FILE_WRITE));
    ASSERT_NE(both, nullptr);
    // A written count of 1 shows that this is a plain file, since entries in the archive return 0.
    EXPECT_EQ(both->Write("x", 1), 1);
    // The name is in the archive, so the null result comes from the missing mode bits and not from
    // a failed lookup.
    EXPECT_EQ(package->Open("other/data.txt", 0), nullptr);
}

}  // namespace
