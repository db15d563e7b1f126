// Files written through the host file system replace their target all at
// once: the old content stays until the commit, temporary files are named so
// that listings can hide them, and the ones a dead process left behind go
// with the next write into their folder.
#include "engine/storage/default_file_system.h"
#include "engine/storage/replacing_file.h"
#include "engine/storage/temporary_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives each test a fresh folder of its own, so Names() can be compared with the complete expected
// list and a leftover temporary file fails the test.
class ReplacingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "talvek-replace-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside pattern itself, so pattern holds the real path only
        // after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override {
        // A test may have taken the write permission from the folder; without giving it back,
        // remove_all could not delete the entries inside.
        chmod(root_.c_str(), 0700);
        fs::remove_all(root_);
    }

    std::string PathOf(const std::string& name) const { return (root_ / name).string(); }
    void Put(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is flushed and closed at the end of the statement, so the bytes are
        // in the file before the next step of a test.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    // Every name in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    IFile* OpenForWriting(const std::string& name) const {
        return GetHostFileSystem().Open(PathOf(name).c_str(), FILE_WRITE);
    }

    fs::path root_;
};

// The id of a process that has ended.
long DeadProcessId() {
    pid_t child = fork();
    if (child == 0) _exit(0);
    // Reaping the child is needed: until then it stays a zombie and its id still belongs to an
    // existing process.
    waitpid(child, nullptr, 0);
    return child;
}

TEST_F(ReplacingFileTest, OldContentStaysUntilTheCommitAndWritesReadBack) {
    Put("save.dat", "old content");
    std::unique_ptr<IFile> file(OpenForWriting("save.dat"));
    ASSERT_NE(file, nullptr);
    // The writer starts empty and does not show the 11 bytes of the old content.
    EXPECT_EQ(file->Size(), 0);
    EXPECT_EQ(file->Write("new ", 4), 4);
    EXPECT_EQ(file->Write("bytes", 5), 5);
    EXPECT_EQ(Get("save.dat"), "old content");
    // The writer reads back what it wrote, and may overwrite part of it.
    file->Seek(4);
    char buffer[16] = {};
    // Of the 9 bytes written, 5 remain after offset 4, so the request for 16 falls short. The
    // zeroed buffer supplies the terminator for the comparison below.
    EXPECT_EQ(file->Read(buffer, 16), 5);
    EXPECT_EQ(std::string(buffer), "bytes");
    EXPECT_EQ(file->Size(), 9);
    file->Seek(0);
    // Overwrites the first 3 of 9 bytes and leaves the rest, which is why the final content is
    // "NEW bytes".
    EXPECT_EQ(file->Write("NEW", 3), 3);
    EXPECT_EQ(Names().size(), 2u);  // the target and one temporary file
    // No Commit call came before, so this shows that destroying the writer commits as well.
    file.reset();
    EXPECT_EQ(Get("save.dat"), "NEW bytes");
    EXPECT_EQ(Names(), std::vector<std::string>{"save.dat"});
}

TEST_F(ReplacingFileTest, CommitAndAbandon) {
    Put("kept.dat", "kept");
    std::unique_ptr<IFile> abandoned(OpenForWriting("kept.dat"));
    ASSERT_NE(abandoned, nullptr);
    abandoned->Write("lost", 4);
    // After this, writes return 0 and the destructor must not commit, so the target keeps its old
    // content.
    abandoned->Abandon();
    EXPECT_EQ(abandoned->Write("x", 1), 0);
    abandoned.reset();
    EXPECT_EQ(Get("kept.dat"), "kept");

    std::unique_ptr<IFile> never(OpenForWriting("never.dat"));
    ASSERT_NE(never, nullptr);
    // This target did not exist before. The list of names at the end shows that neither it nor a
    // temporary file was left behind.
    never->Abandon();
    never.reset();

    std::unique_ptr<IFile> committed(OpenForWriting("made.dat"));
    ASSERT_NE(committed, nullptr);
    committed->Write("made", 4);
    EXPECT_TRUE(committed->Commit());
    EXPECT_FALSE(committed->Commit());  // only the first one counts
    EXPECT_EQ(Get("made.dat"), "made");
    committed.reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{"kept.dat", "made.dat"}));
}

// A raw file under /common/ is opened while the engine directory is the
// working directory and closed after the game folder is again.
TEST_F(ReplacingFileTest, CommitLandsBesideTheTargetWhateverTheWorkingDirectory) {
    Put("old.dat", "old");
    const fs::path saved = fs::current_path();
    // Both names are relative and are opened while root_ is the working directory. Writing and
    // committing then happen under "/", so a commit that looked the name up again would end in the
    // wrong folder.
    fs::current_path(root_);
    std::unique_ptr<IFile> created(GetHostFileSystem().Open("new.dat", FILE_WRITE));
    std::unique_ptr<IFile> replaced(GetHostFileSystem().Open("./old.dat", FILE_WRITE));
    fs::current_path("/");
    ASSERT_NE(created, nullptr);
    ASSERT_NE(replaced, nullptr);
    created->Write("created", 7);
    replaced->Write("replaced", 8);
    EXPECT_TRUE(created->Commit());
    EXPECT_TRUE(replaced->Commit());
    // The working directory belongs to the whole process, so it has to be put back for the tests
    // that follow.
    fs::current_path(saved);
    EXPECT_EQ(Get("new.dat"), "created");
    EXPECT_EQ(Get("old.dat"), "replaced");
    EXPECT_EQ(Names(), (std::vector<std::string>{"new.dat", "old.dat"}));
}

TEST_F(ReplacingFileTest, TargetsThatCannotBeReplaced) {
    fs::create_directories(PathOf("folder"));
    Put("locked.dat", "locked");
    chmod(PathOf("locked.dat").c_str(), 0444);
    // A privileged user such as root passes the access check despite mode 0444, and the open would
    // then succeed, so the checks on locked.dat are skipped for it.
    const bool privileged = access(PathOf("locked.dat").c_str(), W_OK) == 0;
    EXPECT_EQ(OpenForWriting("folder"), nullptr);
    EXPECT_EQ(OpenForWriting("missing/file.dat"), nullptr);
    if (!privileged) {
        EXPECT_EQ(OpenForWriting("locked.dat"), nullptr);
        EXPECT_EQ(Get("locked.dat"), "locked");
    }
    // The refused opens must not leave temporary files either.
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder", "locked.dat"}));
}

TEST_F(ReplacingFileTest, FolderWithoutCreateRightsIsWrittenInPlace) {
    Put("in_place.dat", "old");
    // Mode 0500 allows listing and entering the folder but not creating entries, so an ordinary
    // user cannot put a temporary file beside the target. The target itself stays writable.
    chmod(root_.c_str(), 0500);
    std::unique_ptr<IFile> file(OpenForWriting("in_place.dat"));
    // Has to be asked while the folder is still 0500; after the chmod below the answer would be
    // true for an ordinary user too.
    bool privileged = access(root_.c_str(), W_OK) == 0;
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("new", 3), 3);
    EXPECT_TRUE(file->Commit());
    file.reset();
    EXPECT_EQ(Get("in_place.dat"), "new");
    chmod(root_.c_str(), 0700);
    if (!privileged) {
        EXPECT_EQ(Names(), std::vector<std::string>{"in_place.dat"});
    }
}

TEST(TemporaryFileNames, ShapeAndProcessId) {
    struct Case {
        const char* name;
        bool temporary;
        long pid;
    };
    // The accepted shape is a dot, the target's name, ".tmp-", a process id, a dash and digits. In
    // ".a.tmp-1.tmp-77-1" the target's name is therefore "a.tmp-1" and the id 77. The pid column
    // is compared just for the names that are accepted.
    const Case cases[] = {
        {".save.dat.tmp-123-4", true, 123},
        {".a.tmp-1.tmp-77-1", true, 77},      // the last marker counts
        {"save.dat.tmp-123-4", false, 0},     // no leading dot
        {".tmp-123-4", false, 0},             // no target name
        {".a.tmp-123", false, 0},             // no number
        {".a.tmp-123-", false, 0},
        {".a.tmp--4", false, 0},
        {".a.tmp-x-4", false, 0},
        {".a.tmp-12-4b", false, 0},
        {".a.tmp-0-4", false, 0},             // no process has id 0
        {".a.tmp-99999999999-4", false, 0},   // beyond any process id
        {".a.TMP-12-4", false, 0},
        {"", false, 0},
    };
    for (const Case& test : cases) {
        long pid = 0;
        EXPECT_EQ(IsTemporaryFileName(test.name, &pid), test.temporary) << test.name;
        if (test.temporary) {
            EXPECT_EQ(pid, test.pid) << test.name;
        }
    }
    // A 300-character target already exceeds the usual limit of 255 bytes for a file name, so the
    // made name must be shortened and still be recognized, with this process's id in it.
    const std::string made = TemporaryNameFor(std::string(300, 'x'), 12);
    long pid = 0;
    EXPECT_TRUE(IsTemporaryFileName(made, &pid));
    EXPECT_EQ(pid, static_cast<long>(getpid()));
    EXPECT_LT(made.size(), 255u);
}

TEST_F(ReplacingFileTest, NextWriteRemovesOnlyStaleTemporaryFiles) {
    // Apart from new.dat, each entry below differs from a stale temporary file in one respect,
    // except .a.dat, which is the one that has to go.
    const std::string dead = std::to_string(DeadProcessId());
    const std::string own = std::to_string(getpid());
    Put(".a.dat.tmp-" + dead + "-1", "stale");
    Put(".b.dat.tmp-" + dead + "-2", "stale, but its writer still holds the lock");
    Put(".c.dat.tmp-" + own + "-3", "this process is writing it");
    Put(".d.dat.tmp-1-4", "a running process is writing it");
    Put("e.dat.tmp-" + dead + "-5", "no temporary name");
    Put(".f.dat.tmp-" + dead + "-x", "no temporary name");
    // A folder and, below, a symbolic link carry matching names with a dead id. Both must survive,
    // since a name alone does not make them temporary files.
    fs::create_directories(PathOf(".g.tmp-" + dead + "-6"));
    Put("target.dat", "");
    fs::create_symlink(PathOf("target.dat"), PathOf(".h.tmp-" + dead + "-7"));
    fs::create_directories(PathOf("sub"));
    Put("sub/.i.dat.tmp-" + dead + "-8", "another folder");

    // A flock lock belongs to the open file, not to the process, so this one also conflicts with a
    // lock tried through another open in the same process. It has to be held until the new file is
    // committed.
    int locked = open(PathOf(".b.dat.tmp-" + dead + "-2").c_str(), O_RDONLY);
    ASSERT_GE(locked, 0);
    ASSERT_EQ(flock(locked, LOCK_EX), 0);
    std::unique_ptr<IFile> file(OpenForWriting("new.dat"));
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->Commit());
    close(locked);

    // Missing here is .a.dat alone. The file in sub is checked separately below, because Names()
    // does not look into subfolders.
    std::vector<std::string> expected = {
        ".b.dat.tmp-" + dead + "-2", ".c.dat.tmp-" + own + "-3", ".d.dat.tmp-1-4", ".f.dat.tmp-" + dead + "-x",
        ".g.tmp-" + dead + "-6",      ".h.tmp-" + dead + "-7",    "e.dat.tmp-" + dead + "-5", "new.dat",
        "sub",                        "target.dat",
    };
    // Names() returns its list sorted, so the expected one needs the same order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    EXPECT_TRUE(fs::exists(PathOf("sub/.i.dat.tmp-" + dead + "-8")));
}

// Runs body in a child process and returns its exit code (-1 for a signal).
template <class Body>
int InChild(Body body) {
    pid_t child = fork();
    if (child == 0) {
        body();
        // _exit keeps a child whose body returned from running on into the parent's remaining
        // tests, and 99 differs from the codes the tests expect.
        _exit(99);  // body ends the process itself
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(ReplacingFileTest, NormalExitCommitsOpenFilesAndAKillLeavesTheOldOne) {
    Put("exit.dat", "old");
    Put("killed.dat", "old");
    EXPECT_EQ(InChild([this] {
                  IFile* file = OpenForWriting("exit.dat");  // still open at the exit
                  file->Write("written before exit", 19);
                  // std::exit does not destroy local objects, and the raw pointer is never
                  // deleted, so the commit must come from what runs at process exit.
                  std::exit(0);
              }),
              0);
    EXPECT_EQ(Get("exit.dat"), "written before exit");
    EXPECT_EQ(InChild([this] {
                  IFile* file = OpenForWriting("killed.dat");
                  file->Write("never committed", 15);
                  // SIGKILL cannot be caught, so no exit code of the program runs and nothing is
                  // committed; InChild reports -1.
                  raise(SIGKILL);
              }),
              -1);
    EXPECT_EQ(Get("killed.dat"), "old");
    EXPECT_EQ(Names().size(), 3u);  // the killed writer's temporary file
    // InChild has already reaped the killed writer, so its id is dead and this write into the same
    // folder clears its temporary file away.
    std::unique_ptr<IFile> next(OpenForWriting("other.dat"));
    ASSERT_NE(next, nullptr);
    next->Commit();
    EXPECT_EQ(Names(), (std::vector<std::string>{"exit.dat", "killed.dat", "other.dat"}));
}

TEST_F(ReplacingFileTest, ForkedChildNeverCommitsTheParentsFile) {
    Put("parent.dat", "old");
    std::unique_ptr<IFile> file(OpenForWriting("parent.dat"));
    ASSERT_NE(file, nullptr);
    file->Write("parent", 6);
    // What the exit of the child would run (its exit would also flush the
    // stream buffer it inherited, which is stdio's business, not ours).
    EXPECT_EQ(InChild([] {
                  // fork copied the parent's record of open files into the child, so this call
                  // sees parent.dat there and must leave it alone. The parent's own commit still
                  // has to work afterwards.
                  CommitOpenReplacingFiles();
                  _exit(0);
              }),
              0);
    EXPECT_EQ(Get("parent.dat"), "old");
    file.reset();
    EXPECT_EQ(Get("parent.dat"), "parent");
}

TEST_F(ReplacingFileTest, FileMissingSomeBytesIsNeverPutInPlace) {
    Put("full.dat", "old");
    // The child's files may not grow past 8 bytes: the write falls short.
    int code = InChild([this] {
        // The default action of SIGXFSZ ends the process; when it is ignored, a write beyond the
        // limit fails with an error that the file code can notice.
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {8, 8};
        // The limit holds for the calling process, which is why this runs in a child: the parent
        // could not raise a lowered hard limit again without privileges.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::unique_ptr<IFile> file(OpenForWriting("full.dat"));
        std::string bytes(100000, 'x');
        file->Write(bytes.data(), static_cast<int>(bytes.size()));
        // _exit skips the destructor of file, so Commit itself must both refuse and remove the
        // temporary file. Code 0 stands for the refusal, 1 for a wrong success.
        _exit(file->Commit() ? 1 : 0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Get("full.dat"), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"full.dat"});
}

}  // namespace
