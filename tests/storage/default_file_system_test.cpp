/*
 * Checks the host file system against real files in a temporary directory. The fixture makes a
 * fresh directory with a maps folder for each test and deletes it afterwards. WriteFile and
 * ReadFile use standard streams, so what the tested calls do is checked by independent means. The
 * last test goes through ConfigFile to see that write failures reach the caller of Save.
 */
#include "engine/storage/config_file.h"
#include "engine/storage/default_file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

class DefaultFileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-files-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's writable buffer,
        // and root_ is taken from it afterwards.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directories(root_ / "maps");
    }
    void TearDown() override { fs::remove_all(root_); }

    std::string PathOf(const std::string& name) const { return (root_ / name).string(); }

    void WriteFile(const std::string& name, const std::string& bytes) {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }

    std::string ReadFile(const std::string& name) {
        std::ifstream file(PathOf(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The tests take ownership of the returned pointer by putting it in a unique_ptr; null means
    // the open was refused.
    IFile* Open(const std::string& name, int mode) { return GetHostFileSystem().Open(PathOf(name).c_str(), mode); }

    fs::path root_;
};

TEST_F(DefaultFileSystemTest, ReadingNeedsTheExactLetterCase) {
    WriteFile("maps/town.rmp", "map");
    std::unique_ptr<IFile> wrong_case(Open("maps/Town.rmp", FILE_READ));
    EXPECT_EQ(wrong_case, nullptr);
    std::unique_ptr<IFile> exact(Open("maps/town.rmp", FILE_READ));
    ASSERT_NE(exact, nullptr);
    // Only the last component is compared.
    std::unique_ptr<IFile> through_folders(Open("maps/../maps/town.rmp", FILE_READ));
    EXPECT_NE(through_folders, nullptr);
}

TEST_F(DefaultFileSystemTest, WritingCreatesWithoutCaseCheck) {
    WriteFile("maps/town.rmp", "map");
    std::unique_ptr<IFile> file(Open("maps/Town.rmp", FILE_WRITE));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("new", 3), 3);
    // Destroying the file object first means no written bytes can still be waiting in a buffer
    // when the file is read back.
    file.reset();
    EXPECT_EQ(ReadFile("maps/Town.rmp"), "new");
}

TEST_F(DefaultFileSystemTest, ModesAndFolders) {
    WriteFile("data.bin", "abcdef");
    std::unique_ptr<IFile> no_mode(Open("data.bin", 0));
    EXPECT_EQ(no_mode, nullptr);
    // On Linux, fopen can open a folder for reading, so a refusal here takes more than a
    // successful open.
    std::unique_ptr<IFile> folder(Open("maps", FILE_READ));
    EXPECT_EQ(folder, nullptr);
    std::unique_ptr<IFile> missing(Open("none.bin", FILE_READ));
    EXPECT_EQ(missing, nullptr);
    // Reading and writing together truncates, as writing alone does.
    std::unique_ptr<IFile> both(Open("data.bin", FILE_READ | FILE_WRITE));
    ASSERT_NE(both, nullptr);
    // Nothing is written before the close, so the empty file below comes from the open alone.
    both.reset();
    EXPECT_EQ(ReadFile("data.bin"), "");
}

// A pipe nobody writes would block the open for ever, and a link to a
// device that never ends would be read without end: neither is read.
TEST_F(DefaultFileSystemTest, PipesAndDevicesAreNotRead) {
    ASSERT_EQ(mkfifo(PathOf("pipe.wav").c_str(), 0600), 0);
    // The name is a link, so what counts is the kind of file it leads to.
    fs::create_symlink("/dev/zero", root_ / "zero.wav");
    for (const char* name : {"pipe.wav", "zero.wav"}) {
        std::unique_ptr<IFile> file(Open(name, FILE_READ));
        EXPECT_EQ(file, nullptr) << name;
    }
}

TEST_F(DefaultFileSystemTest, SizeKeepsThePositionAndReadsStopAtTheEnd) {
    WriteFile("data.bin", "0123456789");
    std::unique_ptr<IFile> file(Open("data.bin", FILE_READ));
    ASSERT_NE(file, nullptr);
    file->Seek(4);
    EXPECT_EQ(file->Size(), 10);
    EXPECT_EQ(file->Tell(), 4);
    char buffer[16] = {};
    // Ten bytes less the four skipped leave six, and a read at the end gives 0. The zeroed buffer
    // ends the text for the string comparison.
    EXPECT_EQ(file->Read(buffer, 16), 6);
    EXPECT_EQ(std::string(buffer), "456789");
    EXPECT_EQ(file->Read(buffer, 16), 0);
}

TEST_F(DefaultFileSystemTest, ReplaceContentsLeavesOnlyTheNewFile) {
    WriteFile("save.ini", "old");
    // Mode 0600 is narrower than what a new file usually gets, so the check below notices if the
    // replacement loses the old permissions.
    chmod(PathOf("save.ini").c_str(), 0600);
    ASSERT_TRUE(GetHostFileSystem().ReplaceContents(PathOf("save.ini").c_str(), "new", 3));
    EXPECT_EQ(ReadFile("save.ini"), "new");
    struct stat info;
    ASSERT_EQ(stat(PathOf("save.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int entries = 0;
    // The maps folder is not a regular file and adds nothing, so a count of one means no temporary
    // file stayed behind.
    for (const auto& entry : fs::directory_iterator(root_)) entries += entry.is_regular_file();
    EXPECT_EQ(entries, 1);
}

// Renaming a new file over the link's own name would turn the link into a plain file and leave
// real.ini old. Both are checked.
TEST_F(DefaultFileSystemTest, ReplaceContentsWritesThroughALink) {
    WriteFile("real.ini", "old");
    fs::create_symlink(PathOf("real.ini"), PathOf("link.ini"));
    ASSERT_TRUE(GetHostFileSystem().ReplaceContents(PathOf("link.ini").c_str(), "new", 3));
    EXPECT_TRUE(fs::is_symlink(PathOf("link.ini")));
    EXPECT_EQ(ReadFile("real.ini"), "new");
}

TEST_F(DefaultFileSystemTest, SaveFailsWhereNoFileCanBeWritten) {
    ConfigFile config;
    config.WriteString("", "a", "1");
    // The first path has no parent folder and the second names an existing folder. The third shows
    // that the same config can be saved.
    EXPECT_FALSE(config.Save(GetHostFileSystem(), PathOf("no-such-folder/a.ini")));
    EXPECT_FALSE(config.Save(GetHostFileSystem(), PathOf("maps")));
    EXPECT_TRUE(config.Save(GetHostFileSystem(), PathOf("a.ini")));
    EXPECT_EQ(ReadFile("a.ini"), "a=1\n\n");
}

}  // namespace
