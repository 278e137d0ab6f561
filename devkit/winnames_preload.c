/* Loaded by drive C's gcc into Debian's cross compiler and every process it
 * starts (cc1, as, collect2, ld), this library finds files by the names a
 * Windows build finds them by (see winnames.h): when a file is looked for or
 * opened for reading under a name that does not exist as written, the name
 * is looked up again with "\" as a separator, and with letter case ignored
 * in the project folder (the folder the compile started in) and, in the
 * compiler, in the folders of system headers: the kit's include folder
 * (given to the compiler with -isystem) and the compiler's and the C
 * library's own (QF_SYSTEM_HEADERS, as the cross compiler listed them when
 * this library was built). Files that are created keep the names given. When
 * two entries differ only in letter case and neither is exact, the lookup
 * fails with a message that names both.
 *
 * These are the calls through which GCC's driver, cc1, as, collect2 and ld
 * of GCC 12 to 15 look for and open files: open, fopen, fopen64, freopen,
 * stat, lstat, access and opendir.
 *
 * A file keeps the name it was included by, as on Windows: "gfx\logo.h" is
 * its __FILE__ ("gfx\\logo.h") and its name in the compiler's messages. cc1
 * takes the folder of an included file from that name up to its last "/",
 * where a Windows GCC reads "\" too; so a file that cc1 opens by a name with
 * "\" after its last "/" is handed to it with its #include "..." lines made
 * to find what a Windows build finds (see asonwindows). */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winnames.h"

#ifndef QF_SYSTEM_HEADERS
#define QF_SYSTEM_HEADERS ""
#endif

/* The calls that this library stands in front of, in one table as SQLite's
 * os_unix.c keeps its system calls: each by its name, with the function of
 * that name after this library, looked up once, and a name for that function
 * with its type. */
typedef int opencall(const char *, int, ...);
typedef FILE *streamcall(const char *, const char *);
typedef FILE *reopencall(const char *, const char *, FILE *);
typedef int statcall(const char *, struct stat *);
typedef int accesscall(const char *, int);
typedef DIR *foldercall(const char *);

static struct {
    const char *name;
    void *next;
} calls[] = {
    {"open", NULL},
#define nextopen ((opencall *)calls[0].next)
    {"fopen", NULL},
#define nextfopen ((streamcall *)calls[1].next)
    {"fopen64", NULL},
#define nextfopen64 ((streamcall *)calls[2].next)
    {"freopen", NULL},
#define nextfreopen ((reopencall *)calls[3].next)
    {"stat", NULL},
#define nextstat ((statcall *)calls[4].next)
    {"lstat", NULL},
#define nextlstat ((statcall *)calls[5].next)
    {"access", NULL},
#define nextaccess ((accesscall *)calls[6].next)
    {"opendir", NULL},
#define nextopendir ((foldercall *)calls[7].next)
};

static void resolve(void) {
    static int resolved;
    if (!__atomic_load_n(&resolved, __ATOMIC_ACQUIRE)) {
        for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i) {
            calls[i].next = dlsym(RTLD_NEXT, calls[i].name);
        }
        __atomic_store_n(&resolved, 1, __ATOMIC_RELEASE);
    }
}

/* Whether this process is the compiler proper, which reads the sources. */
static int compiler;
/* The folders below which letter case is ignored, NULL-terminated: the
 * project folder, and in the compiler the system headers' folders. */
static const char **casefree;

/* The whole of what `fd` reads, NUL-terminated, in `*size` bytes; NULL when
 * it cannot be read. */
static char *readall(int fd, size_t *size) {
    size_t room = 4096;
    char *bytes = malloc(room);
    *size = 0;
    ssize_t got = 1;
    while (bytes != NULL && got > 0) {
        if (*size + 1 >= room) {
            char *grown = realloc(bytes, room *= 2);
            if (grown == NULL) {
                free(bytes);
                return NULL;
            }
            bytes = grown;
        }
        got = read(fd, bytes + *size, room - *size - 1);
        *size += got > 0 ? (size_t)got : 0;
    }
    if (bytes != NULL && got < 0) {
        free(bytes);
        return NULL;
    }
    if (bytes != NULL) {
        bytes[*size] = '\0';
    }
    return bytes;
}

/* The compiler's command line, each argument NUL-terminated, in `*size`
 * bytes. */
static char *commandline(size_t *size) {
    int fd = nextopen("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
    char *arguments = fd < 0 ? NULL : readall(fd, size);
    if (fd >= 0) {
        close(fd);
    }
    return arguments;
}

__attribute__((constructor)) static void begin(void) {
    resolve();
    compiler = strcmp(program_invocation_short_name, "cc1") == 0 ||
               strcmp(program_invocation_short_name, "cc1plus") == 0;
    char *folder = getcwd(NULL, 0);
    size_t size = 0;
    char *arguments = compiler ? commandline(&size) : NULL;
    static char headers[] = QF_SYSTEM_HEADERS;
    /* At most: the project folder, each argument, each of the headers. */
    size_t most = 2 + size + sizeof headers;
    casefree = calloc(most, sizeof *casefree);
    if (casefree == NULL) {
        return;
    }
    size_t count = 0;
    if (folder != NULL) {
        casefree[count++] = folder;
    }
    for (size_t at = 0; arguments != NULL && at < size; at += strlen(arguments + at) + 1) {
        if (strcmp(arguments + at, "-isystem") == 0 && at + 9 < size) {
            casefree[count++] = arguments + at + 9;
        } else if (strncmp(arguments + at, "-isystem", 8) == 0 && arguments[at + 8] != '\0') {
            casefree[count++] = arguments + at + 8;
        }
    }
    for (char *header = compiler ? strtok(headers, ":") : NULL; header != NULL;
         header = strtok(NULL, ":")) {
        casefree[count++] = header;
    }
}

/* The name to try again after a lookup of `name` failed, from malloc, or NULL
 * to keep the failure; errno stays as the failure left it. */
static char *windowsname(const char *name) {
    int failure = errno;
    char *again = NULL;
    if (casefree != NULL && name != NULL && (failure == ENOENT || failure == ENOTDIR)) {
        char *current = name[0] == '/' || name[0] == '\\' ? NULL : getcwd(NULL, 0);
        char *out;
        int found = winname(current, casefree, name, &out);
        if (found == WINNAME_FOUND) {
            again = out;
        } else if (found == WINNAME_CLASH) {
            /* Said once, however often the compiler asks. */
            static char *said;
            if (said == NULL || strcmp(said, out) != 0) {
                ssize_t written = write(STDERR_FILENO, out, strlen(out));
                (void)written;
                free(said);
                said = out;
            } else {
                free(out);
            }
        }
        free(current);
    }
    errno = failure;
    return again;
}

/* Whether cc1 would find a file by this name (through this library). */
static int findable(const char *name) {
    if (faccessat(AT_FDCWD, name, F_OK, 0) == 0) {
        return 1;
    }
    errno = ENOENT;
    char *again = windowsname(name);
    int found = again != NULL;
    free(again);
    return found;
}

static int writeall(int fd, const char *bytes, size_t size) {
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put <= 0) {
            return 0;
        }
        bytes += put;
        size -= (size_t)put;
    }
    return 1;
}

static size_t blanks(const char *text, size_t size, size_t at) {
    while (at < size && (text[at] == ' ' || text[at] == '\t')) {
        ++at;
    }
    return at;
}

/* Whether the line at `at` is an #include "..." (or #import "...") of a
 * relative name: the name then runs from `*first` to before `*last`, the
 * quotes around it. */
static int includedname(const char *text, size_t size, size_t at, size_t *first, size_t *last) {
    at = blanks(text, size, at);
    if (at >= size || text[at] != '#') {
        return 0;
    }
    size_t word = at = blanks(text, size, at + 1);
    while (at < size && text[at] >= 'a' && text[at] <= 'z') {
        ++at;
    }
    if (!(at - word == 7 && memcmp(text + word, "include", 7) == 0) &&
        !(at - word == 6 && memcmp(text + word, "import", 6) == 0)) {
        return 0;
    }
    at = blanks(text, size, at);
    if (at >= size || text[at] != '"') {
        return 0;
    }
    *first = at + 1;
    *last = *first;
    while (*last < size && text[*last] != '"' && text[*last] != '\n') {
        ++*last;
    }
    return *last < size && text[*last] == '"' && *last > *first && text[*first] != '/' &&
           text[*first] != '\\' && !(*last > *first + 1 && text[*first + 1] == ':');
}

/* How an #include "NAME" of a file that cc1 opened by `name` is to be read:
 * 1 with the part of `name` between its last "/" and its last "\" (`extra`)
 * in front of NAME, 2 as <NAME>, 0 as written (see asonwindows); -1 when
 * memory ran out. */
static int includedas(const char *name, const char *extra, size_t extrasize, const char *included) {
    size_t own = (size_t)(extra - name);
    size_t room = own + extrasize + strlen(included) + 1;
    char *there = malloc(room);
    if (there == NULL) {
        return -1;
    }
    snprintf(there, room, "%.*s%.*s%s", (int)own, name, (int)extrasize, extra, included);
    int as = 0;
    if (findable(there)) {
        as = 1;
    } else {
        snprintf(there, room, "%.*s%s", (int)own, name, included);
        as = findable(there) && strchr(included, '>') == NULL ? 2 : 0;
    }
    free(there);
    return as;
}

/* The file that cc1 opened as `fd` under `name`, for cc1 to read as a Windows
 * GCC reads it. cc1 takes the file's folder up to the last "/" of the name
 * ("" for "gfx\logo.h"), a Windows GCC up to its last "/" or "\" ("gfx\"),
 * and each looks for an #include "..." first in its folder. So each such
 * line is given the part in between ("gfx\") in front of its name when the
 * name finds a file from there: "tiles.h" becomes "gfx\tiles.h", the name a
 * Windows build knows the file by, and "..\x.h" "gfx\..\x.h". A name that
 * finds nothing from there but finds a file in cc1's folder, where a Windows
 * GCC does not look, is looked for as <...>, in the folders that come next
 * on the search (no build here gives cc1 folders for "..." alone). When no
 * line changes, `fd` itself is given back; otherwise a file in memory with
 * the changed text and the times of the file. */
static int asonwindows(int fd, const char *name, int flags) {
    const char *slash = strrchr(name, '/');
    const char *backslash = strrchr(name, '\\');
    if (backslash == NULL || (slash != NULL && slash > backslash)) {
        return fd;
    }
    const char *extra = slash != NULL ? slash + 1 : name;
    size_t extrasize = (size_t)(backslash + 1 - extra);
    size_t size;
    char *text = readall(fd, &size);
    int copy = -1;
    size_t copied = 0;
    int failed = text == NULL;
    for (size_t at = 0; !failed && at < size; ++at) {
        size_t first;
        size_t last;
        if (includedname(text, size, at, &first, &last)) {
            char *included = strndup(text + first, last - first);
            int as = included == NULL ? -1 : includedas(name, extra, extrasize, included);
            free(included);
            if (as > 0 && copy < 0) {
                copy = memfd_create("winnames", (flags & O_CLOEXEC) != 0 ? MFD_CLOEXEC : 0);
            }
            failed = as < 0 || (as > 0 && copy < 0);
            if (as == 1 && !failed) {
                failed = !writeall(copy, text + copied, first - copied) ||
                         !writeall(copy, extra, extrasize);
                copied = first;
            } else if (as == 2 && !failed) {
                failed = !writeall(copy, text + copied, first - 1 - copied) ||
                         !writeall(copy, "<", 1) || !writeall(copy, text + first, last - first) ||
                         !writeall(copy, ">", 1);
                copied = last + 1;
            }
        }
        const char *newline = memchr(text + at, '\n', size - at);
        at = newline != NULL ? (size_t)(newline - text) : size;
    }
    struct stat st;
    if (copy >= 0 && !failed && writeall(copy, text + copied, size - copied) &&
        lseek(copy, 0, SEEK_SET) == 0 && fstat(fd, &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(copy, times);
        close(fd);
        free(text);
        return copy;
    }
    if (copy >= 0) {
        close(copy);
    }
    free(text);
    lseek(fd, 0, SEEK_SET);
    return fd;
}

/* A file opened with these flags is made, or may be: it keeps the name given. */
static int makesfile(int flags) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

int open(const char *name, int flags, ...) {
    resolve();
    mode_t mode = 0;
    if (makesfile(flags)) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    int fd = nextopen(name, flags, mode);
    char *again;
    if (fd < 0 && !makesfile(flags) && (again = windowsname(name)) != NULL) {
        fd = nextopen(again, flags, mode);
        if (compiler && fd >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            fd = asonwindows(fd, name, flags);
        }
        free(again);
    }
    return fd;
}

/* A stream mode that creates the file: "w..." and "a...". */
static int creates(const char *mode) { return mode[0] == 'w' || mode[0] == 'a'; }

FILE *freopen(const char *name, const char *mode, FILE *stream) {
    resolve();
    /* freopen closes the stream before it opens the file: the name is looked
     * up first. */
    char *again = NULL;
    struct stat st;
    if (name != NULL && !creates(mode) && fstatat(AT_FDCWD, name, &st, 0) != 0) {
        again = windowsname(name);
    }
    FILE *reopened = nextfreopen(again != NULL ? again : name, mode, stream);
    free(again);
    return reopened;
}

/* The other calls by name, one shape for all: the call as asked, and when it
 * gives `failure` for a name that may be looked up again (`mapped`: a file
 * that is created keeps the name given), once more by the name that a
 * Windows build finds. */
#define BYNAME(type, call, params, args, failure, mapped)                             \
    type call params {                                                                \
        resolve();                                                                    \
        type result = next##call args;                                                \
        char *again;                                                                  \
        if (result == (failure) && (mapped) && (again = windowsname(name)) != NULL) { \
            name = again;                                                             \
            result = next##call args;                                                 \
            free(again);                                                              \
        }                                                                             \
        return result;                                                                \
    }

BYNAME(FILE *, fopen, (const char *name, const char *mode), (name, mode), NULL, !creates(mode))
BYNAME(FILE *, fopen64, (const char *name, const char *mode), (name, mode), NULL, !creates(mode))
BYNAME(int, stat, (const char *name, struct stat *st), (name, st), -1, 1)
BYNAME(int, lstat, (const char *name, struct stat *st), (name, st), -1, 1)
BYNAME(int, access, (const char *name, int mode), (name, mode), -1, 1)
BYNAME(DIR *, opendir, (const char *name), (name), NULL, 1)
