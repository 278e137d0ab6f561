/* Finding a file of the project folder by a name as Windows reads it: "\"
 * and "/" both separate folders, "." and ".." are taken by their text, and
 * each part of the name matches an entry that differs from it only in ASCII
 * letter case when no entry has the exact name. Two entries that differ only
 * in case, neither of them exact, are never chosen between. Names outside
 * the project folder, and names that climb out of it, are not looked up.
 *
 * Quillfen's probe uses it, and so does the library that drive C's gcc loads
 * into the cross compiler's processes, which replaces open, stat, opendir and
 * the like: this code calls none of those, only fstatat and scandir. */
#ifndef QUILLFEN_WINNAMES_H
#define QUILLFEN_WINNAMES_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WINNAME_ASIS,  /* nothing to look up: use the name as written */
    WINNAME_FOUND, /* `out` holds the path of the one entry that matches */
    WINNAME_CLASH  /* `out` holds a message that names the two entries */
};

#define WINNAME_MAX 4096

/* Looks `name` up as Windows would, below `project` (an absolute folder,
 * not "/"), relative to `current` (the folder relative names start from).
 * `out` must hold WINNAME_MAX bytes. */
int winname(const char *project, const char *current, const char *name, char *out);

#ifdef __cplusplus
}
#endif

#endif
