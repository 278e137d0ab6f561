// A stand-in for gcc, objcopy and gbafix in tests. Its role comes from the
// name it is started by (gcc with -c compiles, gcc without links, objcopy
// makes the image, gbafix fixes it up). Every start is logged to fake.log in
// the current folder; fake.cfg there can give a role a fixed outcome:
//   ROLE STATUS MAKE TEXT
// STATUS is the exit status (negative: die of that signal), MAKE 1 writes
// the role's output file, TEXT ("-" for none) goes to standard output.
// Without a line the role needs its input file and makes its output file.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string rolename(const char *argv0, int argc, char **argv) {
    std::string name = argv0;
    std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) {
        name = name.substr(slash + 1);
    }
    std::size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
        name = name.substr(0, dot);
    }
    if (name == "gcc") {
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "-c") == 0) {
                return "compile";
            }
        }
        return "link";
    }
    if (name == "objcopy") {
        return "image";
    }
    if (name == "gbafix") {
        return "fixup";
    }
    return name;
}

bool opens(const char *file) {
    std::FILE *f = std::fopen(file, "rb");
    if (f != nullptr) {
        std::fclose(f);
    }
    return f != nullptr;
}

}  // namespace

int main(int argc, char **argv) {
    std::string role = rolename(argv[0], argc, argv);
    long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    {
        std::ofstream log("fake.log", std::ios::app);
        log << role << ' ' << now;
        for (int i = 1; i < argc; ++i) {
            log << ' ' << argv[i];
        }
        log << '\n';
    }

    const char *input = "";
    const char *output = nullptr;
    if (role == "compile") {
        input = "main.c";
        output = "main.o";
    } else if (role == "link") {
        input = "main.o";
        output = "main.elf";
    } else if (role == "image") {
        input = "main.elf";
        output = "main.gba";
    } else if (role == "fixup") {
        input = "main.gba";
    }

    std::ifstream cfg("fake.cfg");
    std::string line;
    while (std::getline(cfg, line)) {
        std::istringstream in(line);
        std::string name;
        int status = 0;
        int make = 0;
        in >> name >> status >> make;
        if (name != role) {
            continue;
        }
        std::string text;
        std::getline(in >> std::ws, text);
        if (!text.empty() && text != "-") {
            std::printf("%s\n", text.c_str());
            std::fflush(stdout);
        }
        if (make != 0 && output != nullptr) {
            std::ofstream(output) << "fake " << role << '\n';
        }
        if (status < 0) {
            std::signal(-status, SIG_DFL);
            std::raise(-status);
        }
        return status;
    }

    if (!opens(input)) {
        std::fprintf(stderr, "fake %s: %s: No such file or directory\n", role.c_str(), input);
        return 1;
    }
    if (output != nullptr) {
        std::ofstream(output) << "fake " << role << '\n';
    }
    return 0;
}
