// Projects written on Windows build on Linux as they build there: Quillfen's
// three steps find included files named with "\" between folders, in the
// project folder, beside it and among the system's headers, and in another
// letter case than the files' own in the project folder (main.c as MAIN.C
// too) and in the kit's and the C library's include folders; elsewhere a
// name keeps its letter case, and two files that differ only in case are
// refused with a message. Each header keeps the name it was included by.
// Each ROM is run in mGBA, and the project folder holds nothing more than
// the three files the commands name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>

#include "harness.h"
#include "mgbarun.h"
#include "namesprojects.h"

namespace fs = std::filesystem;

// Test names, not bytes, in the output.
void PrintTo(const namesproject &project, std::ostream *out) { *out << project.name; }

namespace {

// With a depth, enters a chain of folders that deep below `folder`, one
// folder at a time, since no path that long can be given to the system
// whole; leaving removes the chain and goes back. The project folder is then
// the current one, and the test names its files relative to it.
class deepfolder {
public:
    deepfolder(const std::string &folder, std::size_t depth) : back(-1) {
        if (depth == 0) {
            project = folder;
            return;
        }
        back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (back < 0 || chdir(folder.c_str()) != 0) {
            return;
        }
        for (std::size_t at = 0; at < depth; at += part.size() + 1) {
            if (mkdir(part.c_str(), 0755) != 0 || chdir(part.c_str()) != 0) {
                return;
            }
            ++levels;
        }
        project = ".";
    }
    ~deepfolder() {
        for (std::error_code ec; levels > 0 && chdir("..") == 0; --levels) {
            fs::remove_all(part, ec);
        }
        if (back >= 0) {
            EXPECT_EQ(fchdir(back), 0);
            close(back);
        }
    }
    // The project folder's name, "" when it could not be made.
    std::string project;

private:
    const std::string part = std::string(200, 'd');
    int back;
    std::size_t levels = 0;
};

// Builds the project with the Quillfen given, in a project folder two folders
// below a fresh one (or as deep below it as the project asks), and checks
// what it shows, makes and leaves.
void buildandcheck(const std::string &quillfen, const namesproject &project) {
    std::string top = makefolder();
    ASSERT_FALSE(top.empty());
    fs::create_directories(top + "/games/" + project.name);
    {
        deepfolder deep(top + "/games/" + project.name, project.depth);
        const std::string &folder = deep.project;
        ASSERT_FALSE(folder.empty());
        writeproject(project, folder);

        runresult run = runin(quillfen, folder, runoptions());
        ASSERT_FALSE(run.timedout);
        EXPECT_EQ(run.status, project.value != 0 ? 0 : 1) << run.output;
        EXPECT_TRUE(saysinorder(run.output, project.said)) << run.output;
        expectbuilt(project, folder);
    }
    removefolder(top);
}

class Names : public ::testing::TestWithParam<namesproject> {};

TEST_P(Names, BuildsAsOnWindows) { buildandcheck(QF_QUILLFEN, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Projects, Names, ::testing::ValuesIn(namesprojects()),
                         [](const ::testing::TestParamInfo<namesproject> &info) {
                             return std::string(info.param.name);
                         });

// Installed in a folder whose name has a blank, which the loader's list of
// libraries cannot hold.
TEST(NamesInstalled, InAFolderWithABlank) {
    std::string top = makefolder();
    ASSERT_FALSE(top.empty());
    std::string home = top + "/my tools";
    fs::path build = fs::path(QF_QUILLFEN).parent_path().parent_path();
    fs::create_directories(home + "/bin");
    fs::copy_file(QF_QUILLFEN, home + "/bin/Quillfen");
    fs::copy(build / "share", home + "/share", fs::copy_options::recursive);
    for (const namesproject &project : namesprojects()) {
        if (std::string(project.name) == "OtherLetterCase") {
            buildandcheck(home + "/bin/Quillfen", project);
        }
    }
    removefolder(top);
}

}  // namespace
