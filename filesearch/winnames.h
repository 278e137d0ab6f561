/* Finding a file by the name that a Windows build finds it by.
 *
 * "\" and "/" both separate folders, and "." and ".." are taken by their
 * text: ".." takes back the part before it. Below the folders where letter
 * case is ignored (the project folder, and in the compiler the kit's and the
 * C library's include folders), each part of the name matches an entry that
 * differs from it only in ASCII letter case when no entry has the exact name;
 * two such entries, neither of them exact, are never chosen between.
 * Everywhere else the name must match as written, only with "\" read as "/".
 *
 * A relative name is looked up relative to the current folder, never by its
 * whole path, so that a project folder deeper than the longest path the
 * system takes works as well as any other.
 *
 * Quillfen's probe uses it, and so does the library that drive C's gcc loads
 * into the cross compiler's processes, which replaces open, fopen, stat,
 * access, opendir and others: this code calls none of them. It reaches the
 * file system through faccessat and scandir alone. */
#ifndef QUILLFEN_WINNAMES_H
#define QUILLFEN_WINNAMES_H

#ifdef __cplusplus
extern "C" {
#endif

enum {
    WINNAME_ASIS,  /* no other name: use the name as written */
    WINNAME_FOUND, /* `*out` is the path of the one entry that the name finds */
    WINNAME_CLASH  /* `*out` is a message that names the two entries */
};

/* Looks `name` up as a Windows build would. `current` is the absolute folder
 * that relative names start from (it may be NULL for absolute names);
 * `nocase` is a NULL-terminated list of absolute folders below which letter
 * case is ignored. The path given back is relative when the name is. `*out`
 * is NULL with WINNAME_ASIS, and otherwise comes from malloc: the caller
 * frees it. */
int winname(const char *current, const char *const *nocase, const char *name, char **out);

#ifdef __cplusplus
}
#endif

#endif
