// The table of old code (oldcases.h) through the Windows kit under Wine,
// with Debian's cross compiler behind it (see debiancross.cpp): each case's
// ROM is byte for byte the one the Linux kit makes, and the compile says
// the same. All cases are built by one batch file in one Wine session.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "crossrom.h"
#include "gccargs.h"
#include "harness.h"
#include "oldcases.h"
#include "rombuild.h"
#include "screen.h"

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

// GCC's messages for the source as written, through the kit, as plain GCC
// shows them: on Wine's console (where the stand-in's compiler writes to
// the terminal, colours what it says and trims a long source line to the
// width) the same screen, through a pipe the same bytes. A warning with
// the rewritten compile beside it, an error, and both where a call comes
// before its definition.
TEST(WineOldCases, MessagesAreAsPlainGccShowsThem) {
    fs::create_directories(drivec + "/tests");
    const std::string top = makefolder(drivec + "/tests");
    ASSERT_FALSE(top.empty());
    const std::string tools = top + "/cross tools";
    placedebiancross(tools);
    const std::string warning = longlinesource(false);
    const std::string error = longlinesource(true);
    // Calls before their definitions: the late-call copy may replace the
    // messages, which are held, and shown when it does not.
    const std::string latewarning =
        "int main(void) { return twice(3); }\nint twice(int x) { return 2 * x; }\n";
    const std::string lateerror = readfile(QF_ROMS "/latecall.c") + "int broken(void) { return }\n";
    struct messagecase {
        const std::string &source;
        bool fails;
        const char *said;
    };
    const messagecase cases[] = {{warning, false, "unused"},
                                 {error, true, "error"},
                                 {latewarning, false, "implicit declaration"},
                                 {lateerror, true, "conflicting types"}};
    const std::vector<std::string> user = {
        "-c", "-O3", "-Wall", "-fdiagnostics-color=auto", "-mthumb-interwork", "main.c"};
    std::vector<std::string> kit = {"C:\\devkitadv\\bin\\gcc.exe"};
    kit.insert(kit.end(), user.begin(), user.end());
    std::vector<std::string> plain = gccargs("C:\\devkitadv", '\\', user);
    plain.insert(plain.begin(), windowspath(drivec, tools) + "\\arm-none-eabi-gcc.exe");

    // A terminal that takes colours, whatever the test's own environment.
    const char *const term = std::getenv("TERM");
    const std::string userterm = term != nullptr ? term : "";
    setenv("TERM", "xterm", 1);
    usewine(QF_WINKIT_PREFIX);
    setenv("WINEPATH", windowspath(drivec, tools).c_str(), 1);
    for (const messagecase &c : cases) {
        SCOPED_TRACE(c.said);
        writefile(top + "/main.c", c.source);
        std::vector<std::string> shown[2];
        std::string piped[2];
        int status[2] = {-1, -1};
        for (int which : {0, 1}) {
            screen s = makescreen(40, 120);
            runoptions options;
            options.args = which == 0 ? plain : kit;
            options.onoutput = [&](const std::string &raw) {
                feedscreen(s, raw);
                return 0;
            };
            const runresult console = runin("/usr/bin/wine", top, options);
            ASSERT_FALSE(console.timedout);
            shown[which] = showscreen(s);
            status[which] = console.status;
            options.terminal = false;
            options.input = indevnull;
            options.onoutput = nullptr;
            const runresult pipe = runin("/usr/bin/wine", top, options);
            ASSERT_FALSE(pipe.timedout);
            EXPECT_EQ(pipe.status, console.status);
            piped[which] = pipe.output;
        }
        EXPECT_EQ(status[1], status[0]);
        EXPECT_EQ(status[0] != 0, c.fails);
        EXPECT_EQ(shown[1], shown[0]) << "on the console";
        EXPECT_EQ(piped[1], piped[0]) << "through a pipe";
        EXPECT_NE(piped[0].find(c.said), std::string::npos) << piped[0];
        // What makes the console differ from a pipe: colours, and the long
        // line trimmed to the console's width.
        std::string rows;
        bool coloured = false;
        for (const std::string &row : shown[0]) {
            rows += row + "\n";
            for (std::size_t at = row.find('{'); at != std::string::npos;
                 at = row.find('{', at + 1)) {
                coloured = coloured || row.compare(at, 4, "{07}") != 0;
            }
        }
        EXPECT_TRUE(coloured) << rows;
        if (&c.source == &error) {
            EXPECT_EQ(rows.find("int main(void)"), std::string::npos) << rows;
            EXPECT_NE(piped[0].find("int main(void)"), std::string::npos) << piped[0];
        }
    }
    if (term != nullptr) {
        setenv("TERM", userterm.c_str(), 1);
    } else {
        unsetenv("TERM");
    }
    removefolder(top);
}

}  // namespace
