#include "winnames.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* A path as it is put together; `failed` once memory ran out. */
struct text {
    char *bytes;
    size_t length;
    size_t room;
    int failed;
};

static void add(struct text *t, const char *bytes, size_t size) {
    if (t->failed) {
        return;
    }
    if (t->length + size + 1 > t->room) {
        size_t room = 2 * (t->length + size + 1);
        char *grown = realloc(t->bytes, room);
        if (grown == NULL) {
            t->failed = 1;
            return;
        }
        t->bytes = grown;
        t->room = room;
    }
    memcpy(t->bytes + t->length, bytes, size);
    t->length += size;
    t->bytes[t->length] = '\0';
}

static void cut(struct text *t, size_t length) {
    if (!t->failed && length < t->length) {
        t->length = length;
        t->bytes[length] = '\0';
    }
}

/* One more part, after a "/" unless the path is relative and still empty
 * (`rooted`: an empty path is "/"). */
static void addpart(struct text *t, int rooted, const char *part, size_t size) {
    if (rooted || t->length > 0) {
        add(t, "/", 1);
    }
    add(t, part, size);
}

static int sameletters(const char *a, const char *b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char x = (*a >= 'A' && *a <= 'Z') ? (char)(*a - 'A' + 'a') : *a;
        char y = (*b >= 'A' && *b <= 'Z') ? (char)(*b - 'A' + 'a') : *b;
        if (x != y) {
            return 0;
        }
    }
    return *a == *b;
}

/* Appends the parts of `text`, split at `separators`, to the absolute path
 * `t` ("" is "/"), ".." taking back one part; at "/" it stays. A part taken
 * back from the first `*kept` bytes shortens them, and counts in `*climbs`. */
static void addparts(struct text *t, const char *text, const char *separators, size_t *kept,
                     size_t *climbs) {
    while (*text != '\0') {
        size_t size = strcspn(text, separators);
        if (size == 2 && text[0] == '.' && text[1] == '.') {
            if (t->length > 0) {
                size_t length = t->length;
                while (length > 0 && t->bytes[length - 1] != '/') {
                    --length;
                }
                cut(t, length > 0 ? length - 1 : 0);
                if (t->length < *kept) {
                    *kept = t->length;
                    ++*climbs;
                }
            }
        } else if (size > 0 && !(size == 1 && text[0] == '.')) {
            addpart(t, 1, text, size);
        }
        text += size;
        if (*text != '\0') {
            ++text;
        }
    }
}

/* The absolute folder `folder` by its text, for comparing with others. */
static struct text absolutefolder(const char *folder) {
    struct text t = {NULL, 0, 0, 0};
    size_t kept = 0;
    size_t climbs = 0;
    add(&t, "", 0);
    addparts(&t, folder, "/", &kept, &climbs);
    return t;
}

/* Where `whole` lies below the longest folder of `nocase`: that folder's
 * length, or 0 when it lies below none. */
static size_t casefreeroot(const struct text *whole, const char *const *nocase) {
    size_t root = 0;
    for (; nocase != NULL && *nocase != NULL; ++nocase) {
        if ((*nocase)[0] != '/') {
            continue;
        }
        struct text folder = absolutefolder(*nocase);
        if (!folder.failed && folder.length > root && folder.length < whole->length &&
            memcmp(whole->bytes, folder.bytes, folder.length) == 0 &&
            whole->bytes[folder.length] == '/') {
            root = folder.length;
        }
        free(folder.bytes);
    }
    return root;
}

static int exists(const char *path) {
    return faccessat(AT_FDCWD, path, F_OK, AT_SYMLINK_NOFOLLOW) == 0;
}

/* The message for two entries of one folder that differ only in case. */
static char *clashmessage(const char *name, const char *inside, const char *one,
                          const char *other) {
    const char *a = strcmp(one, other) < 0 ? one : other;
    const char *b = a == one ? other : one;
    const char *slash = *inside != '\0' ? "/" : "";
    const char *format =
        "%s: \"%s%s%s\" and \"%s%s%s\" differ only in letter case, and Windows does not tell "
        "them apart: rename one of them.\n";
    int size = snprintf(NULL, 0, format, name, inside, slash, a, inside, slash, b);
    char *message = size < 0 ? NULL : malloc((size_t)size + 1);
    if (message != NULL) {
        snprintf(message, (size_t)size + 1, format, name, inside, slash, a, inside, slash, b);
    }
    return message;
}

/* Finds the entry of `folder` whose name differs from `wanted` only in case.
 * Gives 1 with its name in `*match`, 0 when there is none or the folder
 * cannot be read, or 2 with the message in `*match` when there are two. */
static int matchcase(const char *folder, const char *wanted, const char *name, const char *inside,
                     char **match) {
    struct dirent **entries;
    int count = scandir(folder, &entries, NULL, NULL);
    int matches = 0;
    *match = NULL;
    for (int i = 0; i < count; ++i) {
        const char *entry = entries[i]->d_name;
        if (matches < 2 && strcmp(entry, ".") != 0 && strcmp(entry, "..") != 0 &&
            sameletters(entry, wanted)) {
            char *first = *match;
            *match = matches == 0 ? strdup(entry) : clashmessage(name, inside, first, entry);
            free(matches == 0 ? NULL : first);
            ++matches;
        }
        free(entries[i]);
    }
    if (count >= 0) {
        free(entries);
    }
    if (*match == NULL) {
        return 0;
    }
    return matches;
}

int winname(const char *current, const char *const *nocase, const char *name, char **out) {
    *out = NULL;
    const int absolute = name[0] == '/' || name[0] == '\\';
    if (name[0] == '\0' || (!absolute && (current == NULL || current[0] != '/'))) {
        return WINNAME_ASIS;
    }
    /* The absolute path that the name names, by its text. For a relative
     * name, the first `kept` bytes are the part of the current folder that
     * it stays in, after `climbs` parts climbed out of it. */
    struct text whole = absolutefolder(absolute ? "/" : current);
    size_t kept = absolute ? 0 : whole.length;
    size_t climbs = 0;
    addparts(&whole, name, "/\\", &kept, &climbs);
    size_t root = whole.failed ? 0 : casefreeroot(&whole, nocase);
    if (whole.failed || whole.length == kept || (root == 0 && strchr(name, '\\') == NULL)) {
        free(whole.bytes);
        return WINNAME_ASIS;
    }

    /* The path handed back: relative names relative to the current folder.
     * The parts from `from` on are looked for one by one where case is
     * ignored; those before it are taken as they are (the current folder's
     * own are exact). */
    size_t from = root == 0 ? whole.length : (root > kept ? root : kept);
    struct text path = {NULL, 0, 0, 0};
    add(&path, "", 0);
    if (absolute) {
        add(&path, whole.bytes, from);
    } else {
        for (size_t i = 0; i < climbs; ++i) {
            addpart(&path, 0, "..", 2);
        }
        if (from > kept) {
            addpart(&path, 0, whole.bytes + kept + 1, from - kept - 1);
        }
    }
    /* The folder below the case-free root, for a message. */
    struct text inside = {NULL, 0, 0, 0};
    add(&inside, "", 0);
    if (root > 0 && from > root) {
        add(&inside, whole.bytes + root + 1, from - root - 1);
    }

    int result = WINNAME_FOUND;
    const char *part = whole.bytes + from;
    while (result == WINNAME_FOUND && *part == '/') {
        ++part;
        size_t size = strcspn(part, "/");
        char *wanted = strndup(part, size);
        part += size;
        size_t length = path.length;
        if (wanted != NULL) {
            addpart(&path, absolute, wanted, size);
        }
        if (wanted == NULL || path.failed) {
            result = WINNAME_ASIS;
        } else if (!exists(path.bytes)) {
            cut(&path, length);
            char *match = NULL;
            int found = errno != ENOENT
                            ? 0
                            : matchcase(length > 0 ? path.bytes : (absolute ? "/" : "."), wanted,
                                        name, inside.bytes, &match);
            if (found == 1) {
                addpart(&path, absolute, match, strlen(match));
            } else if (found == 2) {
                *out = match;
                match = NULL;
                result = WINNAME_CLASH;
            } else {
                result = WINNAME_ASIS;
            }
            free(match);
        }
        if (result == WINNAME_FOUND && !path.failed) {
            /* The part as found, after the "/" that went before it. */
            const char *entry = path.bytes + length + (length > 0 || absolute ? 1 : 0);
            addpart(&inside, 0, entry, strlen(entry));
        }
        free(wanted);
    }
    if (result == WINNAME_FOUND && (path.failed || inside.failed || strcmp(path.bytes, name) == 0 ||
                                    (root == 0 && !exists(path.bytes)))) {
        result = WINNAME_ASIS;
    }
    if (result == WINNAME_FOUND) {
        *out = path.bytes;
        path.bytes = NULL;
    }
    free(whole.bytes);
    free(path.bytes);
    free(inside.bytes);
    return result;
}
