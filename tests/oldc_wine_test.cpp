// The table of old code (oldcases.h) through the Windows kit under Wine,
// with Debian's cross compiler behind it (see debiancross.cpp): each case's
// ROM is byte for byte the one the Linux kit makes, and the compile says
// the same. All cases are built by one batch file in one Wine session.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "crossrom.h"
#include "harness.h"
#include "oldcases.h"
#include "rombuild.h"

namespace fs = std::filesystem;

namespace {

const std::string drivec = std::string(QF_WINKIT_PREFIX) + "/drive_c";

TEST(WineOldCases, RomsAndMessagesAreTheLinuxKits) {
    fs::create_directories(drivec + "/tests");
    const std::string top = makefolder(drivec + "/tests");
    ASSERT_FALSE(top.empty());
    const std::string tools = top + "/cross tools";
    placedebiancross(tools);
    std::string batch = "@echo off\r\n";
    for (const oldcase &c : oldcases()) {
        const std::string folder = top + "/" + c.name;
        fs::create_directories(folder);
        writefile(folder + "/main.c", readfile(std::string(QF_ROMS "/oldc/") + c.name + ".c"));
        if (c.header != nullptr) {
            writefile(folder + "/" + c.header, readfile(std::string(QF_ROMS "/oldc/") + c.header));
        }
        batch += "cd /d \"" + windowspath(drivec, folder) + "\"\r\n" +
                 "C:\\devkitadv\\bin\\gcc -c -O3 -mthumb-interwork main.c 2>said.txt\r\n"
                 "C:\\devkitadv\\bin\\gcc -marm -mthumb-interwork -o main.elf main.o\r\n"
                 "C:\\devkitadv\\bin\\objcopy -O binary main.elf main.gba\r\n";
    }
    writefile(top + "/build.bat", batch);

    usewine(QF_WINKIT_PREFIX);
    setenv("WINEPATH", windowspath(drivec, tools).c_str(), 1);
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.args = {"cmd", "/c", windowspath(drivec, top + "/build.bat")};
    options.timeoutms = 600000;
    runresult run = runin("/usr/bin/wine", top, options);
    ASSERT_FALSE(run.timedout);

    for (const oldcase &c : oldcases()) {
        const std::string folder = top + "/" + c.name;
        const std::string linux = makefolder();
        if (c.header != nullptr) {
            writefile(linux + "/" + c.header, readfile(folder + "/" + c.header));
        }
        builtrom expected = buildrom(QF_DEVKIT, linux, readfile(folder + "/main.c"));
        ASSERT_TRUE(expected.ok) << c.name << ": " << expected.output;
        const std::string windows = readfile(folder + "/main.gba");
        EXPECT_TRUE(windows == readfile(expected.rom))
            << c.name << ": the ROMs differ (" << windows.size() << " bytes through Wine)\n"
            << run.output;
        // Line ends as each host writes them: the kit's own warnings end in
        // CR LF on Windows.
        std::string said = readfile(folder + "/said.txt");
        said.erase(std::remove(said.begin(), said.end(), '\r'), said.end());
        EXPECT_EQ(said, expected.output) << c.name;
        removefolder(linux);
    }
    removefolder(top);
}

}  // namespace
