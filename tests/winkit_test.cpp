// The Windows kit under Wine. C:\devkitadv\bin\gcc.exe and objcopy.exe find
// an installed cross toolchain where Windows users have one, newest Arm
// version first, and start it with the command line that the Linux wrappers
// give the same tool; with none installed, one message and Quillfen's
// failure report after it. With Debian's cross compiler behind them (see
// debiancross.cpp), the example's ROM is byte for byte the Linux build's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "crossrom.h"
#include "harness.h"
#include "mgbarun.h"
#include "screen.h"

namespace fs = std::filesystem;

namespace {

// Anything created below this folder is on drive C for the Windows programs; windowsname gives the
// name they see.
const std::string drivec = std::string(QF_WINKIT_PREFIX) + "/drive_c";

// The Windows name of a path below the prefix's drive C.
std::string windowsname(const std::string &path) { return windowspath(drivec, path); }

runresult runwine(const std::string &folder, const std::vector<std::string> &args,
                  const std::string &winepath = "") {
    usewine(QF_WINKIT_PREFIX);
    // The variable belongs to the test process and outlives a call, so it is removed when no path
    // is given; otherwise a toolchain folder from an earlier run would still be searched.
    if (winepath.empty()) {
        unsetenv("WINEPATH");
    } else {
        setenv("WINEPATH", winepath.c_str(), 1);
    }
    runoptions options;
    // Into a pipe there are no colours or cursor moves, so the tests can search the output as
    // plain text.
    options.terminal = false;
    options.input = indevnull;
    options.args = args;
    return runin("/usr/bin/wine", folder, options);
}

// One start of the fake cross tool, as it logged it.
struct crossstart {
    std::string program;
    std::string folder;
    std::vector<std::string> args;
};

// Reads the log line by line, gathering one start until its "end" line. A start without that line
// is left out, and a log that does not exist gives an empty list, which is how the tests see that
// no tool ran.
std::vector<crossstart> crossstarts(const std::string &folder) {
    std::vector<crossstart> starts;
    std::ifstream log(folder + "/cross.log");
    std::string line;
    crossstart start;
    while (std::getline(log, line)) {
        // The key runs to the first blank and the value is all the rest, blanks included: "arg a
        // b" gives "arg" and "a b". Without a blank, find gives npos, the whole line is the key
        // and the value is empty; "arg " gives an empty argument, which still counts.
        std::string key = line.substr(0, line.find(' '));
        std::string value = key.size() < line.size() ? line.substr(key.size() + 1) : "";
        if (key == "program") {
            start.program = value;
        } else if (key == "folder") {
            start.folder = value;
        } else if (key == "arg") {
            start.args.push_back(value);
        } else if (key == "end") {
            starts.push_back(start);
            // Starts afresh, or the next start would inherit these arguments.
            start = crossstart();
        }
    }
    return starts;
}

// What the Linux wrapper `wrapper` (one that takes its cross tool from PATH)
// passes to the tool for these arguments, with its devkitadv folder's paths
// written as the Windows kit's: C:\devkitadv\...
std::vector<std::string> linuxcommandline(const std::string &wrapper, const std::string &tool,
                                          const std::vector<std::string> &user) {
    std::string root = makefolder();
    std::string devkit = root + "/devkitadv";
    fs::create_directories(devkit + "/bin");
    fs::create_directories(root + "/tools");
    // The wrapper runs from a copy in a new folder, so the kit's paths in the command line begin
    // with a string known here and can be replaced below.
    fs::copy_file(wrapper, devkit + "/bin/wrapper");
    // A small script in place of the cross tool writes its arguments in the form that crossstarts
    // reads. The quoted "$@" keeps blanks and empty arguments as they came. It logs to its current
    // folder, root.
    writefile(root + "/tools/" + tool,
              "#!/bin/sh\nfor a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done >cross.log\n"
              "echo end >>cross.log\n");
    // Without execute permission the wrapper could not start the script.
    fs::permissions(root + "/tools/" + tool, fs::perms::owner_all);
    runoptions options;
    options.terminal = false;
    options.input = indevnull;
    options.args = user;
    options.path = root + "/tools";
    runin(devkit + "/bin/wrapper", root, options);
    std::vector<crossstart> starts = crossstarts(root);
    removefolder(root);
    if (starts.size() != 1) {
        // One odd entry instead of an empty list, so that a comparison with real arguments fails
        // and shows why.
        return {"<the Linux wrapper did not start the tool once>"};
    }
    std::vector<std::string> args = starts[0].args;
    for (std::string &arg : args) {
        // The folder may stand in the middle of an argument, so what precedes it is kept: with the
        // kit in /tmp/x/devkitadv, -I/tmp/x/devkitadv/include would become -IC:\devkitadv\include.
        // Slashes are turned only after the folder's name; arguments without it stay as they are.
        std::size_t at = arg.find(devkit);
        if (at != std::string::npos) {
            std::string rest = arg.substr(at + devkit.size());
            for (char &c : rest) {
                if (c == '/') {
                    c = '\\';
                }
            }
            arg = arg.substr(0, at) + "C:\\devkitadv" + rest;
        }
    }
    return args;
}

// Arguments that a plain split or plain quoting would break: blanks,
// parentheses, trailing backslashes, quotes, an empty one. The last sets the
// fake tool's exit status.
const std::vector<std::string> trickyargs = {"-c",
                                             "-O3",
                                             "C:\\my games (1)\\main.c",
                                             "sub dir\\",
                                             "-DTEXT=\"a b\"",
                                             "",
                                             "a\\\\\"b",
                                             "trailing\\",
                                             "-DSTATUS=42"};

class WinKit : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(drivec + "/tests");
        project = makefolder(drivec + "/tests");
        ASSERT_FALSE(project.empty());
    }
    void TearDown() override {
        removefolder(project);
        // These folders lie outside the project folder, in a prefix that all tests share. A
        // toolchain left there would be found by the next test, above all by the one that expects
        // none. The error code lets folders that a test never made pass.
        std::error_code ec;
        for (const char *folder :
             {"path tools (x86)", "Program Files (x86)/Arm GNU Toolchain arm-none-eabi",
              "Program Files/Arm GNU Toolchain arm-none-eabi",
              "Program Files (x86)/GNU Arm Embedded Toolchain", "devkitPro", "msys64"}) {
            fs::remove_all(drivec + "/" + folder, ec);
        }
    }
    // Puts the fake cross tools into a folder below drive C.
    void placefake(const std::string &folder) {
        fs::create_directories(drivec + "/" + folder);
        // The same program under both names; its log tells which of them was started.
        for (const char *name : {"arm-none-eabi-gcc.exe", "arm-none-eabi-objcopy.exe"}) {
            fs::copy_file(QF_FAKECROSS, drivec + "/" + folder + "/" + name,
                          fs::copy_options::overwrite_existing);
        }
    }
    std::string project;
};

// The one place that is found through PATH: tests pass its Windows name in WINEPATH. The blanks
// and parentheses in it are part of what is tested.
const char *const pathplace = "path tools (x86)/bin";

TEST_F(WinKit, EachPlaceInTurnGetsTheLinuxCommandLine) {
    // In the order of the search, PATH first. All are filled at the start and each is deleted
    // after its turn, so every round shows that the first place left wins over the later ones.
    const char *const places[] = {
        pathplace,
        "Program Files (x86)/Arm GNU Toolchain arm-none-eabi/13.3.rel1/bin",
        "devkitPro/devkitARM/bin",
        "msys64/mingw64/bin",
        "msys64/ucrt64/bin",
    };
    for (const char *place : places) {
        placefake(place);
    }
    const std::string winepath = windowsname(drivec + "/" + pathplace);
    std::vector<std::string> expected =
        linuxcommandline(QF_PATHGCC, "arm-none-eabi-gcc", trickyargs);
    // The Linux wrapper adds options of its own. If it had not, equal lists below would not show
    // that the Windows one adds them too.
    ASSERT_GT(expected.size(), trickyargs.size()) << "the Linux wrapper added nothing";

    std::vector<std::string> args = {"C:\\devkitadv\\bin\\gcc.exe"};
    args.insert(args.end(), trickyargs.begin(), trickyargs.end());
    for (const char *place : places) {
        SCOPED_TRACE(place);
        // Leaves only this round's start in the log.
        fs::remove(project + "/cross.log");
        runresult run = runwine(project, args, winepath);
        // The fake tool takes its status from -DSTATUS=42, so 42 here means that the exit status
        // came back through gcc.exe.
        EXPECT_EQ(run.status, 42) << run.output;
        EXPECT_NE(run.output.find("fake cross: to standard output\n"), std::string::npos)
            << run.output;
        EXPECT_NE(run.output.find("fake cross: to standard error\n"), std::string::npos);
        std::vector<crossstart> starts = crossstarts(project);
        ASSERT_EQ(starts.size(), 1u) << run.output;
        EXPECT_EQ(starts[0].program, windowsname(drivec + "/" + place) + "\\arm-none-eabi-gcc.exe");
        EXPECT_EQ(starts[0].args, expected);
        // The tool has to run in the caller's folder, or relative names on its command line would
        // lead elsewhere.
        EXPECT_EQ(starts[0].folder, windowsname(project));
        fs::remove_all(drivec + "/" + place);
    }

    // By now every place has been deleted, while WINEPATH still names the first: a PATH folder
    // without the tool must not count as found.
    fs::remove(project + "/cross.log");
    runresult run = runwine(project, args, winepath);
    EXPECT_EQ(run.status, 127);
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // message.
    EXPECT_EQ(run.output.rfind("The ARM cross toolchain was not found: arm-none-eabi-gcc.exe", 0),
              0u)
        << run.output;
    EXPECT_FALSE(fs::exists(project + "/cross.log"));
}

TEST_F(WinKit, ObjcopyGetsTheArgumentsAsTheyCame) {
    placefake(pathplace);
    // Blanks, parentheses and a backslash, which have to survive the quoting on the way to the
    // tool.
    const std::vector<std::string> user = {"-O", "binary", "my game (1).elf", "out dir\\x.gba"};
    std::vector<std::string> args = {"C:\\devkitadv\\bin\\objcopy.exe"};
    args.insert(args.end(), user.begin(), user.end());
    runresult run = runwine(project, args, windowsname(drivec + "/" + pathplace));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<crossstart> starts = crossstarts(project);
    ASSERT_EQ(starts.size(), 1u) << run.output;
    EXPECT_EQ(starts[0].program,
              windowsname(drivec + "/" + pathplace) + "\\arm-none-eabi-objcopy.exe");
    // Checked against the Linux objcopy wrapper given the same arguments, as in the gcc test, so
    // the two kits cannot drift apart.
    EXPECT_EQ(starts[0].args, linuxcommandline(QF_PATHOBJCOPY, "arm-none-eabi-objcopy", user));
}

TEST_F(WinKit, NewestArmVersionFirst) {
    const std::string x86 = "Program Files (x86)/Arm GNU Toolchain arm-none-eabi/";
    const std::string older = "Program Files (x86)/GNU Arm Embedded Toolchain/";
    // Newest first; a newer folder without the tool does not count.
    const std::string versions[] = {
        "Program Files/Arm GNU Toolchain arm-none-eabi/14.2.rel1",
        x86 + "13.3.rel1",
        x86 + "13.2 Rel1",
        older + "10 2021.10",
        x86 + "9.2",
    };
    for (const std::string &version : versions) {
        placefake(version + "/bin");
    }
    // The highest version of all, with a bin folder but no tool in it. It stays there through
    // every round and must be passed over each time.
    fs::create_directories(drivec + "/" + x86 + "15.1.rel1/bin");
    for (const std::string &version : versions) {
        SCOPED_TRACE(version);
        fs::remove(project + "/cross.log");
        // No PATH folder is given, so the installed versions are what the search can find.
        runresult run = runwine(project, {"C:\\devkitadv\\bin\\gcc.exe", "-c", "main.c"});
        EXPECT_EQ(run.status, 0) << run.output;
        // A compile also preprocesses the source for its second run: every
        // start is of the same tool.
        std::vector<crossstart> starts = crossstarts(project);
        ASSERT_FALSE(starts.empty()) << run.output;
        for (const crossstart &start : starts) {
            EXPECT_EQ(start.program,
                      windowsname(drivec + "/" + version) + "\\bin\\arm-none-eabi-gcc.exe");
        }
        // Makes the next version in the list the newest one left.
        fs::remove_all(drivec + "/" + version);
    }
}

TEST_F(WinKit, NoToolchainGivesOneMessageThenTheFailureReport) {
    writefile(project + "/main.c", "int main(void) { return 0; }\n");
    // Through cmd, as a user would start it. Quillfen runs the kit's gcc.exe, whose message must
    // come between the announcement and the failure report.
    runresult run = runwine(project, {"cmd", "/c", "C:\\quillfen\\Quillfen.exe"});
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string message =
        "The ARM cross toolchain was not found: arm-none-eabi-gcc.exe is in no folder of PATH, "
        "nor in\n"
        "  C:\\Program Files (x86)\\Arm GNU Toolchain arm-none-eabi\\<version>\\bin\n"
        "  C:\\Program Files\\Arm GNU Toolchain arm-none-eabi\\<version>\\bin\n"
        "  C:\\Program Files (x86)\\GNU Arm Embedded Toolchain\\<version>\\bin\n"
        "  C:\\Program Files\\GNU Arm Embedded Toolchain\\<version>\\bin\n"
        "  C:\\devkitPro\\devkitARM\\bin\n"
        "  C:\\msys64\\mingw64\\bin\n"
        "  C:\\msys64\\ucrt64\\bin\n"
        "Install one of these, then build again:\n"
        "  Arm GNU Toolchain, the arm-none-eabi installer for Windows:\n"
        "    https://developer.arm.com/downloads/-/arm-gnu-toolchain-downloads\n"
        "  devkitARM, with devkitPro's installer: https://devkitpro.org/wiki/Getting_Started\n"
        "  MSYS2 (https://www.msys2.org), then in its shell:\n"
        "    pacman -S mingw-w64-x86_64-arm-none-eabi-gcc\n";
    std::size_t announced = run.output.find("The ROM source code is being checked.");
    std::size_t said = run.output.find(message);
    std::size_t reported = run.output.find("Errors were found. The list is above.\n");
    ASSERT_NE(said, std::string::npos) << run.output;
    // A text that was not found has position npos, the largest value. A missing announcement
    // therefore fails this line, but a missing report would pass the next one, which is why it has
    // its own check.
    EXPECT_LT(announced, said);
    EXPECT_LT(said, reported) << run.output;
    EXPECT_NE(reported, std::string::npos);
    // The run stops at the compile: the link step is not even announced.
    EXPECT_EQ(run.output.find("Making an .elf file"), std::string::npos);

    // objcopy.exe is started directly, since in a Quillfen run the failing compile comes first.
    // Its message names its own tool.
    runresult objcopy = runwine(
        project, {"C:\\devkitadv\\bin\\objcopy.exe", "-O", "binary", "main.elf", "main.gba"});
    EXPECT_EQ(objcopy.status, 127);
    EXPECT_EQ(objcopy.output.rfind(
                  "The ARM cross toolchain was not found: arm-none-eabi-objcopy.exe is in no", 0),
              0u)
        << objcopy.output;
}

// The cross tool writes to Quillfen's console through the handles the
// wrapper leaves it, so its words show in the colour Quillfen set for the
// step; gbafix.exe's in the colour of the last success line.
TEST_F(WinKit, ToolMessagesShowInTheColourQuillfenSet) {
    placefake(pathplace);
    usewine(QF_WINKIT_PREFIX);
    // This test needs a terminal and a callback, which runwine does not offer, so it sets up Wine
    // and PATH itself.
    setenv("WINEPATH", windowsname(drivec + "/" + pathplace).c_str(), 1);
    writefile(project + "/main.c", "int main(void) { return 0; }\n");
    screen s = makescreen(40, 120);
    // Doubles as the mark that the prompt has been answered: once it holds rows, the callback
    // returns 0 for the rest of the run.
    std::vector<std::string> atprompt;
    runoptions options;
    options.args = {"C:\\quillfen\\Quillfen.exe"};
    options.onoutput = [&](const std::string &raw) {
        feedscreen(s, raw);
        std::string before = beforecursor(s);
        before.erase(before.find_last_not_of(' ') + 1);
        // 28 is the length of the prompt text. The size is checked first, so that the subtraction
        // in the next line cannot wrap.
        if (!atprompt.empty() || before.size() < 28 ||
            before.compare(before.size() - 28, 28, "Press any key to continue...") != 0) {
            return 0;
        }
        // Kept before the key is sent, since Quillfen clears the screen after the pause.
        atprompt = showscreen(s);
        return 1;
    };
    runresult run = runin("/usr/bin/wine", project, options);
    ASSERT_FALSE(run.timedout);
    // The fake tools build no main.gba, so gbafix.exe can only complain. That message is wanted
    // here for its colour, and it does not change the exit status.
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> expected = {
        "{09}The ROM source code is being checked. Please wait a moment...",
        "{0C}fake cross: to standard output",
        "{0C}fake cross: to standard error",
        "{0A}No errors were found. In the process, an .O file was created.",
        "",
        "{09}Making an .elf file from the .o file...",
        "{0C}fake cross: to standard output",
        "{0C}fake cross: to standard error",
        "{0A}ELF Built! \x02",
        "",
        "{09}Making GBA ROM file from the .elf file...",
        "{0C}fake cross: to standard output",
        "{0C}fake cross: to standard error",
        "{0A}ROM Built! \x02",
        "",
        "{0A}gbafix: main.gba: cannot be opened for reading and writing: No such file or directory",
        "{5D}Press any key to continue...",
    };
    // Guards the iterator below from going before the start. Only the last rows are compared; the
    // banner above them is not part of this test.
    ASSERT_GE(atprompt.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(atprompt.end() - expected.size(), atprompt.end()), expected);
}

TEST_F(WinKit, ExampleRomIsTheLinuxRomAndBoots) {
    // Debian's cross compiler behind the kit, on PATH, in a folder with blanks.
    std::string tools = project + "/cross tools";
    placedebiancross(tools);
    std::string game = project + "/my game (1)";
    fs::create_directories(game);
    fs::copy_file(QF_EXAMPLE, game + "/main.c");
    // The full path of a user's build: cmd, Quillfen, the kit's programs and the cross compiler,
    // with blanks in both the tools' and the game's folder and parentheses in the latter's.
    runresult run = runwine(game, {"cmd", "/c", "C:\\quillfen\\Quillfen.exe"}, windowsname(tools));
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("ROM Built! \x02"), std::string::npos) << run.output;
    std::string windowsrom = readfile(game + "/main.gba");

    std::string linuxrom = linuxexamplerom();
    // 0xC0 is the size of a GBA ROM's header. Without this check two missing ROMs, read as empty
    // strings, would count as equal.
    ASSERT_GT(linuxrom.size(), 0xC0u) << "the Linux build made no ROM";
    // The comparison is made inside EXPECT_TRUE so that a failure prints the two sizes and not the
    // bytes of both ROMs.
    EXPECT_TRUE(windowsrom == linuxrom)
        << "the ROMs differ: " << windowsrom.size() << " and " << linuxrom.size() << " bytes";

    romscreen screen = runrom(game + "/main.gba", 30);
    ASSERT_TRUE(screen.ran);
    // Checked before single pixels are read by their column and row.
    ASSERT_EQ(screen.width, 240u);
    // The GBA has five bits for each colour, so 31 is the full value. One colour at a point of
    // each part of the picture shows that the ROM started and drew it.
    EXPECT_EQ(screen.blue(5, 5), 28u) << "sky";
    EXPECT_EQ(screen.green(5, 150), 22u) << "grass";
    EXPECT_EQ(screen.red(200, 30), 31u) << "sun";
    EXPECT_EQ(screen.red(13, 61), 31u) << "the H";
}

// An old program whose wait polls a register through a plain pointer: the
// kit's second compile, made under Windows, gives the Linux kit's ROM.
TEST_F(WinKit, OldProgramRomIsTheLinuxRom) {
    std::string tools = project + "/cross tools";
    placedebiancross(tools);
    std::string game = project + "/old game";
    fs::create_directories(game);
    fs::copy_file(QF_ROMS "/vcount.c", game + "/main.c");
    runresult run = runwine(game, {"cmd", "/c", "C:\\quillfen\\Quillfen.exe"}, windowsname(tools));
    ASSERT_FALSE(run.timedout);
    EXPECT_EQ(run.status, 0) << run.output;
    std::string windowsrom = readfile(game + "/main.gba");
    // The leading :: is needed: inside its own initialiser the name linuxrom already means this
    // variable, which hides the function.
    std::string linuxrom = ::linuxrom(QF_ROMS "/vcount.c");
    ASSERT_GT(linuxrom.size(), 0xC0u) << "the Linux build made no ROM";
    EXPECT_TRUE(windowsrom == linuxrom)
        << "the ROMs differ: " << windowsrom.size() << " and " << linuxrom.size() << " bytes";
    // The second compile must leave no files of its own behind: just the source and the three
    // products.
    EXPECT_EQ(listing(game), (std::set<std::string>{"main.c", "main.o", "main.elf", "main.gba"}));
    // Also reads the word at the start of the GBA's external work RAM, where the count checked
    // below is found.
    romscreen screen = runrom(game + "/main.gba", 60, {0x02000000});
    ASSERT_TRUE(screen.ran);
    EXPECT_EQ(screen.words[0], 20u) << "frames counted by the wait through the plain pointer";
}

}  // namespace
