#include "winnames.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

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

/* Appends the parts of `text` to `path` (which ends below the project
 * folder, at `base`), splitting at `separators`; ".." takes back one part.
 * Gives 0 when a ".." would climb above `base` or the path gets too long. */
static int addparts(char *path, size_t base, const char *text, const char *separators) {
    size_t length = strlen(path);
    while (*text != '\0') {
        size_t part = strcspn(text, separators);
        if (part == 2 && text[0] == '.' && text[1] == '.') {
            if (length <= base) {
                return 0;
            }
            while (length > base && path[length - 1] != '/') {
                --length;
            }
            --length;
            path[length] = '\0';
        } else if (part > 0 && !(part == 1 && text[0] == '.')) {
            if (length + 1 + part >= WINNAME_MAX) {
                return 0;
            }
            path[length++] = '/';
            memcpy(path + length, text, part);
            length += part;
            path[length] = '\0';
        }
        text += part;
        if (*text != '\0') {
            ++text;
        }
    }
    return 1;
}

/* Looks `name` up as Windows would, below `project` (an absolute folder,
 * not "/"), relative to `current` (the folder relative names start from).
 * `out` must hold WINNAME_MAX bytes. */
int winname(const char *project, const char *current, const char *name, char *out) {
    char path[WINNAME_MAX];
    char found[WINNAME_MAX];
    size_t base = strlen(project);
    const char *start = name[0] == '/' ? name : current;
    if (base <= 1 || base >= WINNAME_MAX || name[0] == '\0' || strncmp(start, project, base) != 0 ||
        (start[base] != '\0' && start[base] != '/')) {
        return WINNAME_ASIS;
    }
    memcpy(path, project, base + 1);
    if ((name[0] != '/' && !addparts(path, base, current + base, "/")) ||
        !addparts(path, base, name[0] == '/' ? name + base : name, "/\\") || path[base] == '\0') {
        return WINNAME_ASIS;
    }
    /* Each part in turn: the exact entry if there is one, else the one entry
     * whose name differs only in letter case. */
    memcpy(found, project, base + 1);
    size_t length = base;
    const char *part = path + base + 1;
    while (*part != '\0') {
        size_t size = strcspn(part, "/");
        char wanted[WINNAME_MAX];
        memcpy(wanted, part, size);
        wanted[size] = '\0';
        part += size + (part[size] == '/' ? 1 : 0);
        found[length] = '/';
        memcpy(found + length + 1, wanted, size + 1);
        struct stat st;
        if (fstatat(AT_FDCWD, found, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            length += 1 + size;
            continue;
        }
        if (errno != ENOENT) {
            return WINNAME_ASIS;
        }
        found[length] = '\0';
        struct dirent **entries;
        int count = scandir(length > 0 ? found : "/", &entries, NULL, NULL);
        if (count < 0) {
            return WINNAME_ASIS;
        }
        char first[256] = "";
        int matches = 0;
        int clash = 0;
        for (int i = 0; i < count; ++i) {
            const char *entry = entries[i]->d_name;
            if (!clash && strcmp(entry, ".") != 0 && strcmp(entry, "..") != 0 &&
                sameletters(entry, wanted)) {
                if (++matches == 1) {
                    snprintf(first, sizeof first, "%s", entry);
                } else {
                    /* The folder below the project, for the message. */
                    const char *inside = length > base ? found + base + 1 : "";
                    const char *a = strcmp(first, entry) < 0 ? first : entry;
                    const char *b = a == first ? entry : first;
                    snprintf(out, WINNAME_MAX,
                             "%s: \"%s%s%s\" and \"%s%s%s\" differ only in letter case, and "
                             "Windows does not tell them apart: rename one of them.\n",
                             name, inside, *inside != '\0' ? "/" : "", a, inside,
                             *inside != '\0' ? "/" : "", b);
                    clash = 1;
                }
            }
            free(entries[i]);
        }
        free(entries);
        if (clash) {
            return WINNAME_CLASH;
        }
        if (matches == 0) {
            return WINNAME_ASIS;
        }
        size_t firstsize = strlen(first);
        if (length + 1 + firstsize >= WINNAME_MAX) {
            return WINNAME_ASIS;
        }
        found[length] = '/';
        memcpy(found + length + 1, first, firstsize + 1);
        length += 1 + firstsize;
    }
    memcpy(out, found, length + 1);
    return WINNAME_FOUND;
}
