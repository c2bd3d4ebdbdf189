# Script mode: writes OUTPUT, a C++ source defining FUNCTION() that returns the table of the
# files in RESOURCE_DIR. Called by ryn_add_image_resources.
file(GLOB files ${RESOURCE_DIR}/*)
list(SORT files)
set(arrays "")
set(rows "")
set(index 0)
foreach(file IN LISTS files)
  if(IS_DIRECTORY ${file})
    continue()
  endif()
  get_filename_component(file_name ${file} NAME)
  # The name may hold dots ("warning.48x48"); the type follows the last one.
  if(file_name MATCHES "^([^@]+)@([0-9]+)\\.([A-Za-z0-9]+)$")
    set(name ${CMAKE_MATCH_1})
    set(scale "${CMAKE_MATCH_2}")
    set(type ${CMAKE_MATCH_3})
  elseif(file_name MATCHES "^([^@]+)\\.([A-Za-z0-9]+)$")
    set(name ${CMAKE_MATCH_1})
    set(scale "")
    set(type ${CMAKE_MATCH_2})
  else()
    message(FATAL_ERROR "Resource file name not of the form name[@scale].type: ${file_name}")
  endif()
  if("${scale}" STREQUAL "")
    if(type STREQUAL "png")
      set(scale 100)
    else()
      set(scale 0)
    endif()
  endif()
  file(READ ${file} bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  if(size EQUAL 0)
    set(bytes "0")
  endif()
  string(APPEND arrays "const unsigned char kResource${index}[] = {${bytes}};\n")
  string(APPEND rows "        {\"${type}\", \"${name}\", ${scale}, \"${file_name}\", kResource${index}, ${size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT} "// Generated from ${RESOURCE_DIR}; do not edit.
#include \"ulvo_imageresources.h\"

namespace
{
${arrays}} // namespace

const ulvo::gui::wx::ImageResourceTable& ${FUNCTION}()
{
    static const ulvo::gui::wx::ImageResourceTable table = {
${rows}    };
    return table;
}
")
