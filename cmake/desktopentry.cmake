# Run at install time: writes the file managers' "Build with Quillfen" for
# folders, share/applications/quillfen-build.desktop, whose Exec names
# quillfen-here in the install prefix. Given QF_DESKTOP_TEMPLATE and QF_HERE
# (quillfen-here's folder below the prefix).
#
# An entry must name its program by a fixed path; an archive's tree (CPack's
# TGZ), unpacked wherever its user likes, gets none.
if(CMAKE_INSTALL_PREFIX MATCHES "/_CPack_Packages/")
  return()
endif()
set(qf_here "${CMAKE_INSTALL_PREFIX}/${QF_HERE}/quillfen-here")
# Exec's own quoting: the path in double quotes where it holds a reserved
# character, with \ " ` $ escaped by a backslash inside them; then the
# backslashes doubled again for the key file's escapes, and % doubled.
set(qf_exec "${qf_here}")
if(qf_exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
  string(REPLACE "\\" "\\\\" qf_exec "${qf_exec}")
  string(REPLACE "\"" "\\\"" qf_exec "${qf_exec}")
  string(REPLACE "`" "\\`" qf_exec "${qf_exec}")
  string(REPLACE "$" "\\$" qf_exec "${qf_exec}")
  set(qf_exec "\"${qf_exec}\"")
endif()
string(REPLACE "\\" "\\\\" qf_exec "${qf_exec}")
string(REPLACE "%" "%%" qf_exec "${qf_exec}")
string(REPLACE "\n" "\\n" qf_exec "${qf_exec}")
file(READ "${QF_DESKTOP_TEMPLATE}" qf_entry)
string(REPLACE "@QF_HERE_EXEC@" "${qf_exec}" qf_entry "${qf_entry}")
# Written in place, not staged in the build folder: two installs from one
# build may run at once.
set(qf_installed "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/quillfen-build.desktop")
message(STATUS "Installing: ${qf_installed}")
file(WRITE "${qf_installed}" "${qf_entry}")
file(CHMOD "${qf_installed}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${qf_installed}")
