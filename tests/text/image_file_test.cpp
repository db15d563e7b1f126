// Image files through SDL2_image: reading through any file system, writing by
// extension, and the stream adapter over our files.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/graphics/image_file.h"
#include "engine/graphics/surface.h"
#include "tests/map/memory_file_system.h"

namespace {

namespace fs = std::filesystem;

// Writing goes to a real path on disk while reading goes through an IFile system, so each test
// gets a folder of its own and copies the written bytes into memory files.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable buffer; afterwards the
        // string holds the real folder name.
        std::string pattern = (fs::temp_directory_path() / "talvek-images-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
    // vector.
    std::vector<uint8_t> Contents(const std::string& name) const {
        std::ifstream file(Path(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }

    fs::path folder_;
};

// The second pixel is partly transparent with four different values, so swapped channels or lost
// alpha would show after a round trip.
CSurface TwoPixels() {
    CSurface surface(2, 1);
    surface.GetPixels()[0] = PixelRGBA{255, 0, 0, 255};
    surface.GetPixels()[1] = PixelRGBA{10, 20, 30, 40};
    return surface;
}

// Counts the files it has open, to see that every read closes its file.
class CountingFileSystem : public MemoryFileSystem {
public:
    int open = 0;
    IFile* Open(const char* name, int mode) override {
        IFile* file = MemoryFileSystem::Open(name, mode);
        // A failed open passes through as null and is not counted.
        return file != nullptr ? new Counted(file, &open) : nullptr;
    }

private:
    // Owns the wrapped file and raises the count for as long as it lives. It points into the file
    // system, which must therefore outlive its open files.
    class Counted : public IFile {
    public:
        Counted(IFile* file, int* open) : file_(file), open_(open) { ++*open_; }
        ~Counted() override { --*open_; }
        int Read(void* buffer, int size) override { return file_->Read(buffer, size); }
        int Write(const void* buffer, int size) override { return file_->Write(buffer, size); }
        int Size() override { return file_->Size(); }
        int Tell() override { return file_->Tell(); }
        void Seek(int position) override { file_->Seek(position); }

    private:
        std::unique_ptr<IFile> file_;
        int* open_;
    };
};

TEST_F(ImageFileTest, PngWrittenByNameReadsBackThroughAnyFileSystem) {
    ASSERT_TRUE(WriteImageFile(TwoPixels(), Path("two.png")));
    CountingFileSystem files;
    files.files["images/two.png"] = Contents("two.png");
    // Starts with another size and a blend mode set: the read must replace the size and the pixels
    // but keep the mode.
    CSurface read(5, 5);
    read.SetBlendMode(ADD);
    ASSERT_TRUE(ReadImageFile(files, "images/two.png", &read));
    EXPECT_EQ(read, TwoPixels());
    EXPECT_EQ(read.GetBlendMode(), ADD);
    EXPECT_EQ(files.open, 0);
}

TEST_F(ImageFileTest, FormatFollowsTheExtension) {
    struct Case {
        const char* name;
        bool written;
        bool exact;  // lossless formats give the pixels back unchanged
    };
    // The case of the extension does not matter, GIF cannot be written, and in "dir.png/x" the dot
    // belongs to the folder, so the name has no extension.
    const Case cases[] = {
        {"a.png", true, true}, {"b.PNG", true, true},  {"c.bmp", true, true},   {"d.jpg", true, false},
        {"e.jpeg", true, false}, {"f.gif", false, false}, {"noextension", false, false}, {"dir.png/x", false, false},
    };
    CSurface opaque(3, 2);
    // Opaque, because JPEG has no alpha channel to store.
    opaque.Fill(PixelRGBA{0, 128, 255, 255});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(WriteImageFile(opaque, Path(test.name)), test.written);
        if (!test.written) continue;
        MemoryFileSystem files;
        files.files[test.name] = Contents(test.name);
        CSurface read;
        ASSERT_TRUE(ReadImageFile(files, test.name, &read));
        EXPECT_EQ(read.GetWidth(), 3);
        EXPECT_EQ(read.GetHeight(), 2);
        if (test.exact) {
            EXPECT_EQ(read, opaque);
        }
    }
    // A surface without pixels is refused even though the extension is a valid one.
    EXPECT_FALSE(WriteImageFile(CSurface(), Path("empty.png")));
}

TEST_F(ImageFileTest, UnreadableFilesFailAndAreClosed) {
    CountingFileSystem files;
    files.files["junk.png"] = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
    files.files["empty.png"] = {};
    CSurface surface = TwoPixels();
    EXPECT_FALSE(ReadImageFile(files, "junk.png", &surface));
    EXPECT_FALSE(ReadImageFile(files, "empty.png", &surface));
    // Both failed reads must leave the caller's surface untouched.
    EXPECT_EQ(surface, TwoPixels());
    EXPECT_EQ(files.open, 0);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(ReadImageFile(files, "missing.png", &surface));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Could not open image file: missing.png\n");
}

TEST_F(ImageFileTest, StreamSeeksLikeTheFileInterface) {
    MemoryFileSystem files;
    files.files["ten"] = std::vector<uint8_t>(10, 7);
    std::unique_ptr<IFile> file(files.Open("ten", FILE_READ));
    SDL_RWops* stream = OpenImageStream(*file);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(SDL_RWsize(stream), 10);
    struct Case {
        Sint64 offset;
        int whence;
        Sint64 result;
    };
    // The cases build on each other: from size 10, -4 from the end gives 6, +2 gives 8 and -3
    // gives 5. A position before the start and an unknown whence both return -1.
    const Case cases[] = {
        {-4, RW_SEEK_END, 6}, {2, RW_SEEK_CUR, 8}, {-3, RW_SEEK_CUR, 5}, {3, RW_SEEK_SET, 3},
        {-1, RW_SEEK_SET, -1}, {0, 7, -1},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(SDL_RWseek(stream, test.offset, test.whence), test.result)
            << test.offset << " from " << test.whence;
    }
    uint8_t bytes[20];
    SDL_RWseek(stream, 8, RW_SEEK_SET);
    // From position 8 of 10 just two bytes are left, so a request for 20 returns a short count
    // instead of failing.
    EXPECT_EQ(SDL_RWread(stream, bytes, 1, 20), 2u);
    // Closing frees the stream but not the file, which still belongs to the unique_ptr and stands
    // where the read ended, at 8 + 2.
    SDL_RWclose(stream);
    EXPECT_EQ(file->Tell(), 10);  // the file stays open and usable
}

}  // namespace
