// The command interpreter stand-in, in process: del, programs, statuses.
#include "shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness.h"

namespace fs = std::filesystem;

namespace {

// Each test runs in an empty current folder, with the fake tool installed as gcc in a second
// folder that comes first in PATH, ahead of any real gcc. Captured output is also kept in that
// second folder, so it can't turn up in a listing of the first or be matched by del.
class Shell : public ::testing::Test {
protected:
    void SetUp() override {
        folder = makefolder();
        tools = makefolder();
        ASSERT_EQ(chdir(folder.c_str()), 0);
        const char *path = std::getenv("PATH");
        // Copied before setenv, which may invalidate the pointer that getenv returned.
        savedpath = path != nullptr ? path : "";
        setenv("PATH", (tools + ":/usr/bin:/bin").c_str(), 1);
        fs::copy_file(QF_FAKETOOL, tools + "/gcc");
    }
    void TearDown() override {
        setenv("PATH", savedpath.c_str(), 1);
        ASSERT_EQ(chdir("/"), 0);
        removefolder(folder);
        removefolder(tools);
    }
    // Runs a command with standard output going to a file; returns what it got.
    std::string captured(const char *text, int *status) {
        // Text already buffered belongs to the real standard output and must leave before the
        // descriptor is switched. The switch is made on the descriptor, not the stream, so that
        // child programs inherit it.
        std::fflush(stdout);
        int saved = dup(STDOUT_FILENO);
        int fd = open((tools + "/out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        std::fputs("before ", stdout);  // left in the stream: run command must flush it
        *status = runcommand(text);
        // Whatever is still buffered must reach the file before the old descriptor comes back.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        return readfile(tools + "/out.txt");
    }
    std::string folder;
    std::string tools;
    std::string savedpath;
};

TEST_F(Shell, DelRemovesMatchingNonFoldersOnlyHere) {
    const std::string outside = tools + "/target";
    writefile(outside, "target");
    fs::create_directory(tools + "/targetdir");
    writefile(tools + "/targetdir/x.o", "inside");
    // Awkward names that must all match *.o: upper case, a leading dash or space, a line feed, and
    // a byte that isn't valid UTF-8. keep.obj must stay, as its extension only begins like the
    // pattern.
    for (const char *name : {"a.o", "B.O", "-f.o", " .o", "line\nfeed.o", "\xff.o", "keep.obj"}) {
        writefile(name, "x");
    }
    // Links are deleted themselves and their targets left alone, even when the target is a folder.
    // A dangling link and a pipe count as non-folders too.
    ASSERT_EQ(symlink(outside.c_str(), "tofile.o"), 0);
    ASSERT_EQ(symlink((tools + "/targetdir").c_str(), "todir.o"), 0);
    ASSERT_EQ(symlink("missing", "dangling.o"), 0);
    ASSERT_EQ(mkfifo("pipe.o", 0644), 0);
    fs::create_directory("dir.o");
    writefile("dir.o/deep.o", "x");

    int status = -1;
    EXPECT_EQ(captured("del *.o>nul", &status), "before ");
    EXPECT_EQ(status, 0);
    // A folder whose name matches stays, and so does the matching file inside it.
    EXPECT_EQ(listing(folder), (std::set<std::string>{"keep.obj", "dir.o/", "dir.o/deep.o"}));
    EXPECT_EQ(readfile(outside), "target");
    EXPECT_EQ(readfile(tools + "/targetdir/x.o"), "inside");
}

TEST_F(Shell, DelWithNothingMatchingIsQuietAndSucceeds) {
    writefile("main.c", "x");
    int status = -1;
    EXPECT_EQ(captured("DEL *.gba>nul", &status), "before ");
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(fs::exists("main.c"));
}

TEST_F(Shell, DelRefusesPathsAndMissingPatterns) {
    writefile("a.o", "x");
    fs::create_directory("sub");
    writefile("sub/b.o", "x");
    // Either kind of slash makes the pattern a path, which is refused with nothing deleted.
    EXPECT_NE(runcommand("del sub\\*.o"), 0);
    EXPECT_NE(runcommand("del ../*.o"), 0);
    EXPECT_NE(runcommand("del"), 0);
    EXPECT_TRUE(fs::exists("a.o"));
    EXPECT_TRUE(fs::exists("sub/b.o"));
}

TEST_F(Shell, ProgramStatusesComeBack) {
    writefile("fake.cfg", "compile status=7\nlink status=-9\n");
    EXPECT_EQ(runcommand("gcc -c main.c"), 7);
    // The link step is told to die of signal 9, which comes back as 128 + 9 = 137.
    EXPECT_EQ(runcommand("gcc -o main.elf main.o"), 128 + 9);
    EXPECT_EQ(runcommand("true"), 0);
    EXPECT_EQ(runcommand("false"), 1);
    // The log shows that the fake gcc ran, not one from the system.
    EXPECT_EQ(readfile("fake.log").substr(0, 8), "compile ");
}

TEST_F(Shell, ProgramsThatCannotBeRunGive9009) {
    // Found only in the current folder: never looked for there.
    fs::copy_file(QF_FAKETOOL, "here");
    EXPECT_EQ(runcommand("here -c main.c"), 9009);
    EXPECT_EQ(runcommand("nosuchprogram"), 9009);
    EXPECT_EQ(runcommand("D:\\devkitadv\\bin\\gcc -c main.c"), 9009);
    EXPECT_FALSE(fs::exists("fake.log"));

    // Each entry under sub fails for a different reason: no execute permission, a missing
    // interpreter, no #! line, no such file, and a folder in place of a program.
    fs::create_directory("sub");
    writefile("sub/noexec", "x");
    writefile("sub/badline", "#!/nonexistent/interpreter\n");
    writefile("sub/noline", "touch ran\n");
    // Both scripts are made executable, so that missing permission can't be the cause of their
    // 9009.
    fs::permissions("sub/badline", fs::perms::owner_all);
    fs::permissions("sub/noline", fs::perms::owner_all);
    EXPECT_EQ(runcommand("sub\\noexec"), 9009);
    EXPECT_EQ(runcommand("sub\\badline"), 9009);
    EXPECT_EQ(runcommand("sub\\noline"), 9009);
    EXPECT_EQ(runcommand("sub\\absent"), 9009);
    EXPECT_EQ(runcommand("sub"), 9009);
    EXPECT_FALSE(fs::exists("ran")) << "a file without a #! line was run by a shell";
}

TEST_F(Shell, OutputIsFlushedFirstAndNulSilencesOnlyTheProgram) {
    writefile("fake.cfg", "compile say=tool text\n");
    int status = -1;
    EXPECT_EQ(captured("gcc -c main.c", &status), "before tool text\n");
    EXPECT_EQ(status, 0);
    // The text buffered earlier still arrives, because the silencing covers the program's output
    // and not the caller's.
    EXPECT_EQ(captured("gcc -c main.c>nul", &status), "before ");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(captured("gcc -c \"main.c\" > nul", &status), "before ");
    EXPECT_EQ(captured("cls", &status), "before ") << "no clear sequence into a file";
}

TEST_F(Shell, UnsupportedTextsAreRefusedNotGuessed) {
    writefile("fake.cfg", "compile make=file\n");
    EXPECT_NE(runcommand("gcc -c main.c > out.txt"), 0);
    EXPECT_NE(runcommand("gcc -c main.c | gcc -c x"), 0);
    EXPECT_NE(runcommand("gcc -c main.c && gcc -c x"), 0);
    EXPECT_FALSE(fs::exists("out.txt"));
    // With no log, not even the first command of the pipe or of the && pair was started.
    EXPECT_FALSE(fs::exists("fake.log"));
    // An empty text is no refusal: there is nothing to run, and that succeeds.
    EXPECT_EQ(runcommand(""), 0);
}

}  // namespace
