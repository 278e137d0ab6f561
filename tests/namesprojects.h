// Projects written on Windows: file names with "\" between folders and in
// another letter case than the files' own, built on Linux and under Wine.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "harness.h"
#include "mgbarun.h"

struct namesproject {
    const char *name;
    // Files by their path below the project folder; "../" ones lie outside.
    std::vector<std::pair<std::string, std::string>> files;
    // The word that main writes to 0x06000000, or 0 when the build must fail.
    std::uint32_t value;
    // Texts that the run shows, in this order: on Linux, and under Wine,
    // where Windows's own probe of main.c finds one of two twins (empty: the
    // same as on Linux).
    std::vector<std::string> said;
    std::vector<std::string> saidonwine;
    // How many characters deep the project folder lies, when deeper than the
    // longest path the system takes (0: in a folder of the test's own).
    std::size_t depth = 0;
};

// The hash of the file names that the FileNameAsWritten project's ROM
// writes: each name's bytes in turn, times 31 plus the byte.
constexpr std::uint32_t namehash(const char *name, std::uint32_t hash) {
    return *name == '\0' ? hash
                         : namehash(name + 1, hash * 31u + static_cast<unsigned char>(*name));
}

// A main.c (by whatever name) that writes `value` where the test reads it.
inline std::string writes(const std::string &includes, const std::string &value) {
    return includes + "int main(void)\n{\n    *(volatile unsigned int *)0x06000000 = " + value +
           ";\n    for (;;) {\n    }\n}\n";
}

inline const std::vector<namesproject> &namesprojects() {
    static const std::vector<namesproject> projects = {
        {"BackslashInclude",
         {{"main.c", writes("#include \"gfx\\logo.h\"\n", "LOGO")},
          {"gfx/logo.h", "#define LOGO 0x1090u\n"}},
         0x1090u,
         {"ROM Built!"},
         {}},
        // The header includes its neighbour, not the project's file of that
        // name, and climbs back by "..\".
        {"NestedBackslashIncludes",
         {{"main.c", writes("#include \"gfx\\logo.h\"\n", "LOGO")},
          {"gfx/logo.h",
           "#include \"tiles.h\"\n#include \"..\\pal\\colors.h\"\n"
           "#define LOGO (TILES + COLORS)\n"},
          {"gfx/tiles.h", "#define TILES 0x20u\n"},
          {"tiles.h", "#define TILES 0x99990000u\n"},
          {"pal/colors.h", "#define COLORS 0x100u\n"}},
         0x120u,
         {"ROM Built!"},
         {}},
        {"OtherLetterCase",
         {{"MAIN.C",
           writes("#include \"saludIntro.h\"\n#include \"Pal\\Colors.h\"\n", "SALUD + COLORS")},
          {"saludIntro.H", "#define SALUD 0x5A100u\n"},
          {"pal/COLORS.H", "#define COLORS 0x3u\n"}},
         0x5A103u,
         {"ROM Built!"},
         {}},
        {"CaseTwinsTheExactOneIsTaken",
         {{"main.c", writes("#include \"Data.h\"\n", "DATA")},
          {"Data.h", "#define DATA 2u\n"},
          {"DATA.H", "#define DATA 1u\n"}},
         2u,
         {"ROM Built!"},
         {}},
        {"CaseTwinsNeitherExactAreRefused",
         {{"main.c", writes("#include \"data.h\"\n", "DATA")},
          {"Data.h", "#define DATA 2u\n"},
          {"DATA.H", "#define DATA 1u\n"}},
         0,
         {"data.h: \"DATA.H\" and \"Data.h\" differ only in letter case, and Windows does not "
          "tell them apart: rename one of them.\n",
          "Errors were found. The list is above."},
         {}},
        {"MainTwinsAreRefused",
         {{"MAIN.C", writes("", "1u")}, {"Main.c", writes("", "2u")}},
         0,
         {"main.c: \"MAIN.C\" and \"Main.c\" differ only in letter case, and Windows does not "
          "tell them apart: rename one of them.\n",
          "The main.c file doesn't exist. Compilation failed."},
         {"main.c: \"MAIN.C\" and \"Main.c\" differ only in letter case, and Windows does not "
          "tell them apart: rename one of them.\n",
          "Errors were found. The list is above."}},
        // The header's neighbour is not in its folder: the kit's gba.h is
        // found, as on Windows, not the project's file of that name.
        {"NeighbourFromTheKit",
         {{"main.c", writes("#include \"gfx\\logo.h\"\n", "LOGO")},
          {"gfx/logo.h", "#include \"gba.h\"\n#define LOGO RGB15(3, 2, 1)\n"},
          {"gba.h", "#define RGB15(r, g, b) 0x99990000u\n"}},
         0x443u,
         {"ROM Built!"},
         {}},
        // A library folder beside the project's: its header includes its
        // own neighbour, not the project's file of that name.
        {"SiblingFolder",
         {{"main.c", writes("#include \"..\\lib\\util.h\"\n", "UTIL")},
          {"../lib/util.h", "#include \"helper.h\"\n#define UTIL (HELPER + 1u)\n"},
          {"../lib/helper.h", "#define HELPER 0x4400u\n"},
          {"helper.h", "#define HELPER 0x99990000u\n"}},
         0x4401u,
         {"ROM Built!"},
         {}},
        // Outside the project the name must match as written: the file is
        // there, two folders up, as "secret.h".
        {"ClimbingOutKeepsLetterCase",
         {{"main.c", writes("#include \"..\\..\\Secret.h\"\n", "SECRET")},
          {"../../secret.h", "#define SECRET 7u\n"}},
         0,
         {"..\\..\\Secret.h: No such file or directory", "Errors were found. The list is above."},
         {}},
        // The kit's header in capitals, as DOS-era tutorials write it, with
        // no copy of it in the project.
        {"KitHeaderInCapitals",
         {{"main.c", writes("#include <GBA.H>\n#include \"Gba.h\"\n", "RGB15(1, 2, 3)")}},
         0xC41u,
         {"ROM Built!"},
         {}},
        // The C library's headers, the compiler's own, and one in a folder.
        {"CLibraryHeadersInOtherCase",
         {{"main.c", writes("#include <String.h>\n#include <StdDef.h>\n#include <Sys\\Types.h>\n"
                            "struct pair {\n    int first;\n    int second;\n};\n",
                            "(unsigned int)(strlen(\"quillfen\") + sizeof(ssize_t) * 0x10u +\n"
                            "        offsetof(struct pair, second) * 0x100u)")}},
         0x448u,
         {"ROM Built!"},
         {}},
        // A project folder deeper than the longest path that Linux takes.
        {"DeepFolder",
         {{"main.c", writes("#include \"GFX\\Logo.H\"\n", "LOGO")},
          {"gfx/logo.h", "#define LOGO 0x4250u\n"}},
         0x4250u,
         {"ROM Built!"},
         {},
         4400},
        // Each header keeps the name it was included by, as with a Windows
        // GCC: gfx\Logo.H, and its neighbour gfx\parts.h, in the messages,
        // and in __FILE__ ("gfx\\Logo.H"), whose bytes the ROM hashes; an
        // assert puts the name in the ROM too.
        {"FileNameAsWritten",
         {{"main.c", writes("#include \"gfx\\Logo.H\"\n", "LOGO")},
          {"gfx/logo.h",
           "#include \"parts.h\"\n#include <assert.h>\n"
           "static const char *volatile logofile = __FILE__;\n"
           "static unsigned int namehash(const char *name, unsigned int hash)\n{\n"
           "    for (; *name != '\\0'; ++name)\n"
           "        hash = hash * 31u + (unsigned char)*name;\n"
           "    return hash;\n}\n"
           "#define LOGO (assert(logofile[0] == 'g'), namehash(partsfile, namehash(logofile, "
           "0u)))\n"},
          {"gfx/parts.h",
           "#warning the logo's parts\nstatic const char *volatile partsfile = __FILE__;\n"}},
         namehash("gfx\\parts.h", namehash("gfx\\Logo.H", 0u)),
         {"In file included from gfx\\Logo.H:1,",
          "gfx\\parts.h:1:2: warning: #warning the logo's parts", "ROM Built!"},
         {}},
    };
    return projects;
}

// Writes the project into `folder`, which lies two folders below a folder of
// the test's own, for the "../" files.
inline void writeproject(const namesproject &project, const std::string &folder) {
    for (const auto &file : project.files) {
        std::filesystem::path path = std::filesystem::path(folder) / file.first;
        std::filesystem::create_directories(path.parent_path());
        writefile(path.string(), file.second);
    }
}

// Every entry below the project folder after a run: its own files and, when
// it built, the three files that the commands name.
inline std::set<std::string> expectedlisting(const namesproject &project) {
    std::set<std::string> entries;
    for (const auto &file : project.files) {
        if (file.first.compare(0, 3, "../") == 0) {
            continue;
        }
        entries.insert(file.first);
        for (std::size_t at = file.first.find('/'); at != std::string::npos;
             at = file.first.find('/', at + 1)) {
            entries.insert(file.first.substr(0, at + 1));
        }
    }
    if (project.value != 0) {
        entries.insert({"main.o", "main.elf", "main.gba"});
    }
    return entries;
}

// Whether the output shows the texts in this order.
inline bool saysinorder(const std::string &output, const std::vector<std::string> &texts) {
    std::size_t at = 0;
    for (const std::string &text : texts) {
        at = output.find(text, at);
        if (at == std::string::npos) {
            return false;
        }
        at += text.size();
    }
    return true;
}

// The project folder after the run holds what it should; a ROM that was to
// build runs in mGBA and writes the project's value.
inline void expectbuilt(const namesproject &project, const std::string &folder) {
    EXPECT_EQ(listing(folder), expectedlisting(project));
    if (project.value != 0) {
        romscreen rom = runrom(folder + "/main.gba", 5, {0x06000000u});
        ASSERT_TRUE(rom.ran);
        ASSERT_EQ(rom.words.size(), 1u);
        EXPECT_EQ(rom.words[0], project.value);
    }
}
