# Writes the site's service worker from its template: the list of every file of the site and a
# version made from their contents, so that a build which changes any file names a new cache.
#   cmake -DSITE=<site folder> -DTEMPLATE=<sw.js template> -DOUTPUT=<site>/sw.js -P offline-copy.cmake
foreach(var SITE TEMPLATE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "offline-copy.cmake: ${var} is not given")
  endif()
endforeach()

file(GLOB_RECURSE site_files LIST_DIRECTORIES false RELATIVE ${SITE} ${SITE}/*)
get_filename_component(worker ${OUTPUT} NAME)
list(REMOVE_ITEM site_files ${worker})
list(SORT site_files)
if(NOT site_files)
  message(FATAL_ERROR "offline-copy.cmake: the site folder ${SITE} has no files")
endif()

set(digest_input "")
set(quoted "")
foreach(file IN LISTS site_files)
  file(SHA256 ${SITE}/${file} file_hash)
  string(APPEND digest_input "${file} ${file_hash}\n")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 site_hash "${digest_input}")
string(SUBSTRING ${site_hash} 0 16 DUSTFRONT_SITE_VERSION)
list(JOIN quoted ",\n  " DUSTFRONT_SITE_FILES)
set(DUSTFRONT_SITE_FILES "\n  ${DUSTFRONT_SITE_FILES},\n")
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
