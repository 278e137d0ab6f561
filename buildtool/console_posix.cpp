// Console presentation on POSIX: terminal escape sequences, written only
// when standard output is a terminal, through the one stdout stream.
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "codeset.h"
#include "console.h"
#include "standin.h"

namespace {

bool onterminal() { return isatty(STDOUT_FILENO) == 1; }

}  // namespace

// As the locale that the environment names (LC_ALL, LC_CTYPE, LANG) gives
// it to every program on the terminal; read into a locale object of its
// own, so that nothing else of the program changes with it. A name that the system has no locale
// for (a UTF-8 one passed on by ssh to a system without its locale data) still says what the
// terminal shows.
std::string terminalcodeset() {
    locale_t named = newlocale(LC_CTYPE_MASK, "", locale_t());
    if (named != locale_t()) {
        std::string codeset = nl_langinfo_l(CODESET, named);
        freelocale(named);
        return codeset;
    }
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *name = std::getenv(variable);
        if (name != nullptr && *name != '\0') {
            return localecodeset(name);
        }
    }
    return std::string();
}

void setcolor(unsigned short color) {
    if (onterminal()) {
        std::fputs(sgrsequence(color).c_str(), stdout);
    }
}

void settitle(const char *title) {
    if (onterminal()) {
        std::fprintf(stdout, "\x1b]0;%s\a", title);
    }
}

void messageline(const char *text) {
    if (onterminal()) {
        static const std::string face = terminalface(terminalcodeset());
        std::fputs(terminaltext(text, face).c_str(), stdout);
    } else {
        std::fputs(text, stdout);
    }
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void blankline() { std::fputc('\n', stdout); }
