// The projects of namesprojects.h through the Windows kit under Wine, with
// Debian's cross compiler behind it (see debiancross.cpp): each builds, or is
// refused, as on Linux, and its ROM runs in mGBA and is byte for byte the one
// that the Linux Quillfen builds of the same project.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "crossrom.h"
#include "harness.h"
#include "mgbarun.h"
#include "namesprojects.h"

namespace fs = std::filesystem;

// Test names, not bytes, in the output.
void PrintTo(const namesproject &project, std::ostream *out) { *out << project.name; }

namespace {

const std::string drivec = std::string(QF_WINKIT_PREFIX) + "/drive_c";

// The Windows name of a path below the prefix's drive C.
std::string windowsname(const std::string &path) { return windowspath(drivec, path); }

class WineNames : public ::testing::TestWithParam<namesproject> {};

TEST_P(WineNames, BuildsThroughTheWindowsKit) {
    const namesproject &project = GetParam();
    fs::create_directories(drivec + "/tests");
    std::string top = makefolder(drivec + "/tests");
    ASSERT_FALSE(top.empty());
    std::string tools = top + "/cross tools";
    placedebiancross(tools);
    std::string folder = top + "/games/" + project.name;
    fs::create_directories(folder);
    writeproject(project, folder);

    usewine(QF_WINKIT_PREFIX);
    setenv("WINEPATH", windowsname(tools).c_str(), 1);
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.args = {"cmd", "/c", "C:\\quillfen\\Quillfen.exe"};
    runresult run = runin("/usr/bin/wine", folder, options);
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, project.value != 0 ? 0 : 1) << run.output;
    EXPECT_TRUE(
        saysinorder(run.output, project.saidonwine.empty() ? project.said : project.saidonwine))
        << run.output;
    expectbuilt(project, folder);
    if (project.value != 0) {
        std::string linuxtop = makefolder();
        ASSERT_FALSE(linuxtop.empty());
        std::string linuxfolder = linuxtop + "/games/" + project.name;
        fs::create_directories(linuxfolder);
        writeproject(project, linuxfolder);
        std::string linux = linuxromin(linuxfolder);
        ASSERT_FALSE(linux.empty()) << "the Linux Quillfen built no ROM";
        EXPECT_TRUE(readfile(folder + "/main.gba") == linux) << "the ROMs differ";
        removefolder(linuxtop);
    }
    removefolder(top);
}

// The projects whose folder Windows can work in: cmd.exe takes no current
// folder longer than 260 characters.
std::vector<namesproject> windowsprojects() {
    std::vector<namesproject> projects;
    for (const namesproject &project : namesprojects()) {
        if (project.depth == 0) {
            projects.push_back(project);
        }
    }
    return projects;
}

INSTANTIATE_TEST_SUITE_P(Projects, WineNames, ::testing::ValuesIn(windowsprojects()),
                         [](const ::testing::TestParamInfo<namesproject> &info) {
                             return std::string(info.param.name);
                         });

}  // namespace
