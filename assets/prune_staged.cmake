# Removes from the staged assets folder every file the build no longer stages (a map renamed or
# art deleted in the source tree), so that what an install, the web build or a phone package
# takes is exactly the game's.
# cmake -DDIR=<staged folder> -DMANIFEST=<file listing the staged files, one a line> -P this
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${MANIFEST} wanted)
file(GLOB_RECURSE present LIST_DIRECTORIES false ${DIR}/*)
foreach(file IN LISTS present)
  if(NOT file IN_LIST wanted)
    message(STATUS "No longer staged, removed: ${file}")
    file(REMOVE ${file})
  endif()
endforeach()
# And the folders that leaves empty, the deepest first.
file(GLOB_RECURSE entries LIST_DIRECTORIES true ${DIR}/*)
list(SORT entries ORDER DESCENDING)
foreach(entry IN LISTS entries)
  if(IS_DIRECTORY ${entry})
    file(GLOB children ${entry}/*)
    if(NOT children)
      file(REMOVE_RECURSE ${entry})
    endif()
  endif()
endforeach()
