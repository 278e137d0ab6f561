/* Loaded by drive C's gcc into Debian's cross compiler and every process it
 * starts (cc1, as, collect2, ld), this library finds the project's files by
 * the names a Windows build finds them by (see winnames.h): when a file is
 * looked for or opened for reading under a name that does not exist as
 * written, in the project folder (the folder the compile started in) or
 * below it, the name is looked up again with "\" as a separator and letter
 * case ignored. Files that are created keep the names given. When two
 * entries differ only in letter case and neither is exact, the lookup fails
 * with a message that names both.
 *
 * These are the calls through which GCC's driver, cc1, as, collect2 and ld
 * of GCC 12 to 15 look for and open files: open, fopen, fopen64, freopen,
 * stat, lstat, access and opendir.
 *
 * In cc1, the #include "..." lines of the project's files are also read with
 * "/" for "\" when the name then finds a file of the project from the
 * including file's folder: the compiler takes an included file's folder from
 * the text of its name, so a header included as "gfx\logo.h" includes its
 * neighbours and "..\x.h" from gfx/, as on Windows. */
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE
#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "winnames.h"

/* The calls that this library stands in front of, in one table as SQLite's
 * os_unix.c keeps its system calls: each by its name, with the function of
 * that name after this library, looked up once, and a name for that function
 * with its type. */
typedef int opencall(const char *, int, ...);
typedef ssize_t readcall(int, void *, size_t);
typedef int closecall(int);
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
    {"read", NULL},
#define nextread ((readcall *)calls[1].next)
    {"close", NULL},
#define nextclose ((closecall *)calls[2].next)
    {"fopen", NULL},
#define nextfopen ((streamcall *)calls[3].next)
    {"fopen64", NULL},
#define nextfopen64 ((streamcall *)calls[4].next)
    {"freopen", NULL},
#define nextfreopen ((reopencall *)calls[5].next)
    {"stat", NULL},
#define nextstat ((statcall *)calls[6].next)
    {"lstat", NULL},
#define nextlstat ((statcall *)calls[7].next)
    {"access", NULL},
#define nextaccess ((accesscall *)calls[8].next)
    {"opendir", NULL},
#define nextopendir ((foldercall *)calls[9].next)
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

static char project[WINNAME_MAX];
static int compiler;

__attribute__((constructor)) static void start(void) {
    resolve();
    if (getcwd(project, sizeof project) == NULL || strcmp(project, "/") == 0) {
        project[0] = '\0';
    }
    compiler = strcmp(program_invocation_short_name, "cc1") == 0 ||
               strcmp(program_invocation_short_name, "cc1plus") == 0;
}

/* The name to try again after a lookup of `name` failed, or NULL to keep the
 * failure; errno stays as the failure left it. */
static const char *windowsname(const char *name, char *out) {
    int failure = errno;
    char current[WINNAME_MAX];
    const char *again = NULL;
    if (project[0] != '\0' && name != NULL && (failure == ENOENT || failure == ENOTDIR) &&
        (name[0] != '/' || strncmp(name, project, strlen(project)) == 0) &&
        getcwd(current, sizeof current) != NULL) {
        int found = winname(project, current, name, out);
        if (found == WINNAME_FOUND) {
            again = out;
        } else if (found == WINNAME_CLASH) {
            static char said[WINNAME_MAX];
            if (strcmp(said, out) != 0) {
                snprintf(said, sizeof said, "%s", out);
                ssize_t written = write(STDERR_FILENO, out, strlen(out));
                (void)written;
            }
        }
    }
    errno = failure;
    return again;
}

/* The project's source files that cc1 has open, with the folder each lies
 * in, and whether the next byte read starts a line. */
struct source {
    int open;
    int fd;
    int linestart;
    char folder[WINNAME_MAX];
};
static struct source sources[8];

static struct source *source(int fd) {
    for (size_t i = 0; i < sizeof sources / sizeof sources[0]; ++i) {
        if (sources[i].open && sources[i].fd == fd) {
            return &sources[i];
        }
    }
    return NULL;
}

static void tracksource(int fd, const char *name) {
    struct source *slot = source(fd);
    for (size_t i = 0; slot == NULL && i < sizeof sources / sizeof sources[0]; ++i) {
        if (!sources[i].open) {
            slot = &sources[i];
        }
    }
    char folder[WINNAME_MAX];
    size_t base = strlen(project);
    int length = name[0] == '/' ? snprintf(folder, sizeof folder, "%s", name) : -1;
    if (name[0] != '/' && getcwd(folder, sizeof folder) != NULL) {
        size_t cwd = strlen(folder);
        length = snprintf(folder + cwd, sizeof folder - cwd, "/%s", name);
        length = length < 0 ? -1 : (int)cwd + length;
    }
    if (slot == NULL || length < 0 || (size_t)length >= sizeof folder ||
        strncmp(folder, project, base) != 0 || folder[base] != '/') {
        return;
    }
    *strrchr(folder, '/') = '\0';
    slot->open = 1;
    slot->fd = fd;
    slot->linestart = 1;
    memcpy(slot->folder, folder, strlen(folder) + 1);
}

/* An included name with "\" in it, at `name` in the text read: "/" for each
 * "\" when no file has the name as written and the name then finds one file
 * of the project. */
static void includename(const struct source *s, char *name, size_t size) {
    char written[WINNAME_MAX];
    char out[WINNAME_MAX];
    struct stat st;
    int length = snprintf(written, sizeof written, "%s/%.*s", s->folder, (int)size, name);
    if (length < 0 || (size_t)length >= sizeof written || fstatat(AT_FDCWD, written, &st, 0) == 0) {
        return;
    }
    memcpy(written, name, size);
    written[size] = '\0';
    if (winname(project, s->folder, written, out) == WINNAME_FOUND) {
        for (size_t i = 0; i < size; ++i) {
            if (name[i] == '\\') {
                name[i] = '/';
            }
        }
    }
}

static int isblank_(char c) { return c == ' ' || c == '\t'; }

/* Finds the #include "..." lines in a piece of a source file as cc1 reads
 * it. A directive split between two reads is left as it is (cc1 reads a
 * file whole). */
static void scansource(struct source *s, char *text, size_t size) {
    size_t at = 0;
    while (at < size) {
        if (!s->linestart) {
            char *end = memchr(text + at, '\n', size - at);
            if (end == NULL) {
                return;
            }
            at = (size_t)(end - text) + 1;
            s->linestart = 1;
            continue;
        }
        s->linestart = 0;
        while (at < size && isblank_(text[at])) {
            ++at;
        }
        if (at >= size || text[at] != '#') {
            continue;
        }
        ++at;
        while (at < size && isblank_(text[at])) {
            ++at;
        }
        size_t word = at;
        while (at < size && ((text[at] >= 'a' && text[at] <= 'z') || text[at] == '_')) {
            ++at;
        }
        size_t wordsize = at - word;
        if (!((wordsize == 7 && memcmp(text + word, "include", 7) == 0) ||
              (wordsize == 12 && memcmp(text + word, "include_next", 12) == 0) ||
              (wordsize == 6 && memcmp(text + word, "import", 6) == 0))) {
            continue;
        }
        while (at < size && isblank_(text[at])) {
            ++at;
        }
        if (at >= size || text[at] != '"') {
            continue;
        }
        size_t name = ++at;
        while (at < size && text[at] != '"' && text[at] != '\n') {
            ++at;
        }
        if (at < size && text[at] == '"' && memchr(text + name, '\\', at - name) != NULL) {
            includename(s, text + name, at - name);
        }
    }
}

int open(const char *name, int flags, ...) {
    resolve();
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = va_arg(args, mode_t);
        va_end(args);
    }
    int fd = nextopen(name, flags, mode);
    char out[WINNAME_MAX];
    const char *again = NULL;
    if (fd < 0 && (flags & O_CREAT) == 0 && (flags & O_TMPFILE) != O_TMPFILE &&
        (again = windowsname(name, out)) != NULL) {
        fd = nextopen(again, flags, mode);
    }
    if (compiler && fd >= 0 && (flags & O_ACCMODE) == O_RDONLY && project[0] != '\0') {
        tracksource(fd, again != NULL ? again : name);
    }
    return fd;
}

ssize_t read(int fd, void *buffer, size_t size) {
    resolve();
    ssize_t got = nextread(fd, buffer, size);
    struct source *s = compiler && got > 0 ? source(fd) : NULL;
    if (s != NULL) {
        scansource(s, (char *)buffer, (size_t)got);
    }
    return got;
}

int close(int fd) {
    resolve();
    struct source *s = compiler ? source(fd) : NULL;
    if (s != NULL) {
        s->open = 0;
    }
    return nextclose(fd);
}

/* A stream mode that creates the file: "w..." and "a...". */
static int creates(const char *mode) { return mode[0] == 'w' || mode[0] == 'a'; }

FILE *freopen(const char *name, const char *mode, FILE *stream) {
    resolve();
    /* freopen closes the stream before it opens the file: the name is looked
     * up first. */
    char out[WINNAME_MAX];
    const char *again = NULL;
    struct stat st;
    if (name != NULL && !creates(mode) && fstatat(AT_FDCWD, name, &st, 0) != 0) {
        again = windowsname(name, out);
    }
    return nextfreopen(again != NULL ? again : name, mode, stream);
}

/* The other calls by name, one shape for all: the call as asked, and when it
 * gives `failure` for a name that may be looked up again (`mapped`: a file
 * that is created keeps the name given), once more by the name that a
 * Windows build finds. */
#define BYNAME(type, call, params, args, failure, mapped)                                  \
    type call params {                                                                     \
        resolve();                                                                         \
        type result = next##call args;                                                     \
        char out[WINNAME_MAX];                                                             \
        const char *again;                                                                 \
        if (result == (failure) && (mapped) && (again = windowsname(name, out)) != NULL) { \
            name = again;                                                                  \
            result = next##call args;                                                      \
        }                                                                                  \
        return result;                                                                     \
    }

BYNAME(FILE *, fopen, (const char *name, const char *mode), (name, mode), NULL, !creates(mode))
BYNAME(FILE *, fopen64, (const char *name, const char *mode), (name, mode), NULL, !creates(mode))
BYNAME(int, stat, (const char *name, struct stat *st), (name, st), -1, 1)
BYNAME(int, lstat, (const char *name, struct stat *st), (name, st), -1, 1)
BYNAME(int, access, (const char *name, int mode), (name, mode), -1, 1)
BYNAME(DIR *, opendir, (const char *name), (name), NULL, 1)
