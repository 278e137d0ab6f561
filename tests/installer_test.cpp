// The Windows installer in a fresh Wine prefix: installed silently, it puts
// the kit at C:\devkitadv and the programs on the user's PATH, so that a new
// cmd.exe finds them by name and the example builds; it never overwrites a
// C:\devkitadv of another toolchain; uninstalled, nothing of it is left, the
// PATH is as it was, and the user's own files and projects stay.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "crossrom.h"
#include "harness.h"

namespace fs = std::filesystem;

namespace {

class Installer : public ::testing::Test {
protected:
    void SetUp() override {
        root = makefolder();
        prefix = root + "/prefix";
        drivec = prefix + "/drive_c";
        ASSERT_EQ(script("fresh"), 0) << "no fresh Wine prefix";
    }
    void TearDown() override {
        script("cleanup");
        removefolder(root);
    }
    int script(const std::string &mode) {
        return std::system(
            (std::string(QF_WINEPREFIX_SCRIPT) + " " + mode + " '" + prefix + "'").c_str());
    }
    runresult wine(const std::string &folder, const std::vector<std::string> &args) {
        usewine(prefix);
        unsetenv("WINEPATH");
        runoptions options;
        options.terminal = false;
        options.input = indevnull;
        options.args = args;
        options.timeoutms = 120000;
        return runin("/usr/bin/wine", folder, options);
    }
    // Waits until every program of the prefix has ended: the uninstaller
    // goes on in a copy of itself after the one started has ended.
    void waitforwine() {
        usewine(prefix);
        std::system("timeout 120 wineserver -w");
    }
    // A registry value as "TYPE VALUE", or "" when there is none.
    std::string registry(const std::string &key, const std::string &name) {
        runresult run = wine(root, {"reg", "query", key, "/v", name});
        std::string marker = "    " + name + "    ";
        std::size_t at = run.output.find(marker);
        if (run.status != 0 || at == std::string::npos) {
            return "";
        }
        std::string line = run.output.substr(at + marker.size());
        line = line.substr(0, line.find_first_of("\r\n"));
        std::size_t gap = line.find("    ");
        return line.substr(0, gap) + " " + line.substr(gap + 4);
    }
    bool haskey(const std::string &key) { return wine(root, {"reg", "query", key}).status == 0; }
    std::string root;
    std::string prefix;
    std::string drivec;
};

TEST_F(Installer, InstallsBuildsAndUninstallsCleanly) {
    const std::string programs = drivec + "/Program Files/Quillfen";
    const std::string menukey = "HKCU\\Software\\Classes\\Directory\\Background\\shell\\Quillfen";
    const std::string uninstallkey =
        "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Quillfen";
    // The user's own Path, a plain string with a closing ";" that must come
    // back exactly as it was.
    const std::string userpath = "C:\\mine;%USERPROFILE%\\bin;";
    ASSERT_EQ(wine(root, {"reg", "add", "HKCU\\Environment", "/v", "Path", "/t", "REG_SZ", "/d",
                          userpath, "/f"})
                  .status,
              0);

    // Another toolchain's C:\devkitadv is refused, and left as it was.
    fs::create_directories(drivec + "/devkitadv/bin");
    writefile(drivec + "/devkitadv/bin/gcc.exe", "an old toolchain");
    runresult refused = wine(root, {QF_INSTALLER, "/S"});
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_EQ(readfile(drivec + "/devkitadv/bin/gcc.exe"), "an old toolchain");
    EXPECT_FALSE(fs::exists(programs));
    fs::remove_all(drivec + "/devkitadv");

    runresult installed = wine(root, {QF_INSTALLER, "/S"});
    ASSERT_EQ(installed.status, 0) << installed.output;
    waitforwine();
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(QF_KIT)) {
        if (entry.is_regular_file()) {
            std::string relative = entry.path().string().substr(std::string(QF_KIT).size());
            EXPECT_EQ(readfile(drivec + "/devkitadv" + relative), readfile(entry.path().string()))
                << relative;
        }
    }
    for (const char *program : {"Quillfen.exe", "launcher.exe", "quillfen-here.exe"}) {
        EXPECT_TRUE(fs::is_regular_file(programs + "/" + program)) << program;
    }
    EXPECT_EQ(registry("HKCU\\Environment", "Path"),
              "REG_SZ " + userpath + "C:\\Program Files\\Quillfen;");
    EXPECT_EQ(registry(menukey, "Icon"), "REG_SZ \"C:\\Program Files\\Quillfen\\launcher.exe\"");

    // Debian's cross compiler where MSYS2 puts its own; the launcher, found
    // by name by a new cmd.exe, finds Quillfen in turn.
    placedebiancross(drivec + "/msys64/mingw64/bin");
    std::string game = drivec + "/games/hello";
    fs::create_directories(game);
    fs::copy_file(QF_EXAMPLE, game + "/main.c");
    runresult built = wine(game, {"cmd", "/c", "launcher"});
    EXPECT_EQ(built.status, 0) << built.output;
    EXPECT_NE(built.output.find("ROM Built! \x02"), std::string::npos) << built.output;
    std::string linuxrom = linuxexamplerom();
    ASSERT_GT(linuxrom.size(), 0xC0u) << "the Linux build made no ROM";
    EXPECT_TRUE(readfile(game + "/main.gba") == linuxrom)
        << "the ROM differs from the Linux build's";

    // "Build with Quillfen" on the background of a folder, and of drive C's
    // root: Explorer gives "%V." as "C:\games\empty (1)." and "C:\.". The
    // build starts by removing old.sav there.
    runresult menu = wine(root, {"reg", "query", menukey + "\\command"});
    EXPECT_NE(menu.output.find("\"C:\\Program Files\\Quillfen\\quillfen-here.exe\" \"%V.\""),
              std::string::npos)
        << menu.output;
    fs::create_directories(drivec + "/games/empty (1)");
    const std::pair<std::string, std::string> folders[] = {
        {"C:\\games\\empty (1).", drivec + "/games/empty (1)"}, {"C:\\.", drivec}};
    for (const auto &folder : folders) {
        SCOPED_TRACE(folder.first);
        writefile(folder.second + "/old.sav", "a stale save");
        runresult here =
            wine(root, {"C:\\Program Files\\Quillfen\\quillfen-here.exe", folder.first});
        EXPECT_EQ(here.status, 0) << here.output;
        EXPECT_NE(here.output.find("The main.c file doesn't exist. Compilation failed."),
                  std::string::npos)
            << here.output;
        EXPECT_FALSE(fs::exists(folder.second + "/old.sav")) << "the launcher ran elsewhere";
    }

    // What the user made: a project beside the install folder, one inside
    // it, a file inside the kit.
    fs::create_directories(drivec + "/Program Files/my project");
    writefile(drivec + "/Program Files/my project/main.c", "mine");
    fs::create_directories(programs + "/inside");
    writefile(programs + "/inside/main.c", "mine too");
    writefile(drivec + "/devkitadv/lib/notes.txt", "my notes");
    std::set<std::string> games = listing(drivec + "/games");

    runresult uninstalled = wine(root, {"C:\\Program Files\\Quillfen\\uninstall.exe", "/S"});
    EXPECT_EQ(uninstalled.status, 0) << uninstalled.output;
    waitforwine();
    EXPECT_EQ(listing(programs), (std::set<std::string>{"inside/", "inside/main.c"}));
    EXPECT_EQ(listing(drivec + "/devkitadv"), (std::set<std::string>{"lib/", "lib/notes.txt"}));
    EXPECT_EQ(readfile(drivec + "/Program Files/my project/main.c"), "mine");
    EXPECT_EQ(listing(drivec + "/games"), games);
    EXPECT_EQ(registry("HKCU\\Environment", "Path"), "REG_SZ " + userpath);
    EXPECT_FALSE(haskey(menukey));
    EXPECT_FALSE(haskey(uninstallkey));
}

}  // namespace
