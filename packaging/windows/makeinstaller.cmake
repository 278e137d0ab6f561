# Makes the installer: lists the files of the devkitadv tree for quillfen.nsi
# (File lines to install them at C:\devkitadv, Delete and RMDir lines to
# uninstall exactly those), then runs makensis.
#   cmake -DMAKENSIS=... -DSCRIPT=quillfen.nsi -DDEVKIT=DIR -DPROGRAMS=DIR -DVERSION=V
#         -DOUTFILE=SETUP.EXE -DWORK=DIR -P makeinstaller.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${DEVKIT} ${DEVKIT}/*)
list(SORT files)
if(NOT files)
  message(FATAL_ERROR "${DEVKIT} holds no files")
endif()

# "$" starts a variable in NSIS; "$$" is the character itself.
function(nsisquote out text)
  string(REPLACE "$" "$$" quoted "${text}")
  set(${out} "${quoted}" PARENT_SCOPE)
endfunction()

set(install "")
set(uninstall "")
set(folders "")
set(current "-")
foreach(file ${files})
  get_filename_component(folder "${file}" DIRECTORY)
  string(REPLACE "/" "\\" winfolder "${folder}")
  string(REPLACE "/" "\\" winfile "${file}")
  if(NOT folder STREQUAL current)
    set(current "${folder}")
    nsisquote(q "C:\\devkitadv\\${winfolder}")
    string(APPEND install "SetOutPath \"${q}\"\n")
  endif()
  nsisquote(q "${DEVKIT}/${file}")
  string(APPEND install "File \"${q}\"\n")
  nsisquote(q "C:\\devkitadv\\${winfile}")
  string(APPEND uninstall "Delete \"${q}\"\n")
  while(folder)
    list(APPEND folders "${folder}")
    get_filename_component(folder "${folder}" DIRECTORY)
  endwhile()
endforeach()

# Deepest folders first, so that each is empty of our files when it goes.
list(REMOVE_DUPLICATES folders)
list(SORT folders)
list(REVERSE folders)
foreach(folder ${folders})
  string(REPLACE "/" "\\" winfolder "${folder}")
  nsisquote(q "C:\\devkitadv\\${winfolder}")
  string(APPEND uninstall "RMDir \"${q}\"\n")
endforeach()
string(APPEND uninstall "RMDir \"C:\\devkitadv\"\n")

file(WRITE ${WORK}/devkitfiles.nsh "${install}")
file(WRITE ${WORK}/devkitunfiles.nsh "${uninstall}")
execute_process(
  COMMAND ${MAKENSIS} -V2 -NOCD -DVERSION=${VERSION} -DOUTFILE=${OUTFILE} -DPROGRAMS=${PROGRAMS}
          -DFILES=${WORK}/devkitfiles.nsh -DUNFILES=${WORK}/devkitunfiles.nsh ${SCRIPT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed")
endif()
