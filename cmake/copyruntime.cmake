# Copies the runtime (lib/ and include/ of a devkitadv folder) into another,
# whatever files they hold, leaving no file of an earlier copy behind.
#   cmake -DFROM=DEVKITADV -DTO=DEVKITADV -P copyruntime.cmake
if(NOT EXISTS ${FROM}/lib)
  message(FATAL_ERROR "${FROM}/lib does not exist: build the runtime first")
endif()
foreach(folder lib include)
  file(REMOVE_RECURSE ${TO}/${folder})
  if(EXISTS ${FROM}/${folder})
    file(COPY ${FROM}/${folder} DESTINATION ${TO})
  endif()
endforeach()
