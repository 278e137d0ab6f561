// Projects written on Windows build on Linux as they build there: Quillfen's
// three steps find included files named with "\" and in another letter case,
// and main.c as MAIN.C; two files that differ only in case are refused with a
// message; no name climbs out of the project folder. Each ROM is run in mGBA,
// and the project folder holds nothing more than the three files the commands
// name.
#include <gtest/gtest.h>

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

// Builds the project with the Quillfen given, in a project folder two folders
// below a fresh one, and checks what it shows, makes and leaves.
void buildandcheck(const std::string &quillfen, const namesproject &project) {
    std::string top = makefolder();
    ASSERT_FALSE(top.empty());
    std::string folder = top + "/games/" + project.name;
    fs::create_directories(folder);
    writeproject(project, folder);

    runresult run = runin(quillfen, folder, runoptions());
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, project.value != 0 ? 0 : 1) << run.output;
    EXPECT_TRUE(saysinorder(run.output, project.said)) << run.output;
    expectbuilt(project, folder);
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
