# Compiled-in resources. ryn_add_image_resources(target folder function) gives the target a
# generated source whose function `function()` returns the table of every "name[@scale].type"
# file in the folder (scale 100 for png without one, else 0). The table is rebuilt when a file
# changes; a new file needs a new configure, as every glob here does.
function(ryn_add_image_resources target folder function)
  file(GLOB files CONFIGURE_DEPENDS ${folder}/*)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DRESOURCE_DIR=${folder} -DOUTPUT=${output} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/RynResourceTable.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/RynResourceTable.cmake
    COMMENT "Resource table ${function}")
  target_sources(${target} PRIVATE ${output})
endfunction()

# The version record of the program: four numbers, the build's date and time and the legal
# text, compiled into `target`. RYN_BUILD numbers the build (1946 unless the cache says otherwise).
# A release build turns RYN_BUILD_TIMESTAMP on to record the time of the configure run, or
# SOURCE_DATE_EPOCH when it is set; other builds record a fixed time so that configuring again
# rebuilds nothing and every clone compiles the same source.
option(RYN_BUILD_TIMESTAMP "Record the configure time in the version record" OFF)
function(ryn_add_version_record target)
  set(RYN_BUILD 1946 CACHE STRING "Build number of the version record")
  if(RYN_BUILD_TIMESTAMP OR DEFINED ENV{SOURCE_DATE_EPOCH})
    string(TIMESTAMP RYN_BUILD_DATE_TIME "%Y-%m-%d %H:%M:%S UTC" UTC)
  else()
    set(RYN_BUILD_DATE_TIME "1970-01-01 00:00:00 UTC")
  endif()
  string(TIMESTAMP RYN_BUILD_YEAR "%Y" UTC)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/ryn_version_record.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ryn_version_record.cpp.in ${output} @ONLY)
  target_sources(${target} PRIVATE ${output})
endfunction()

# Pictures drawn from SVG at build time. ryn_add_svg_icon_resources(target list function) reads
# `list` (lines "file-name size tango|own svg-path"; # starts a comment): each SVG, from the Tango
# icon theme or the list's own folder, is rendered by rsvg-convert to a square PNG of `size`
# pixels at every scale of the table, and `function()` returns the table of them. Outputs are
# kept in the build tree and redrawn only when their SVG changes.
set(RYN_ICON_SCALES 100 125 150 200 300 400)
set(RYN_TANGO_ICONS /usr/share/icons/Tango/scalable)
function(ryn_add_svg_icon_resources target list function)
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  get_filename_component(own_folder ${list} DIRECTORY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} lines REGEX "^[^#]")
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${function})
  file(MAKE_DIRECTORY ${folder})
  set(pngs "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 file_name)
    list(GET fields 1 size)
    list(GET fields 2 origin)
    list(GET fields 3 svg)
    if(origin STREQUAL "tango")
      set(svg ${RYN_TANGO_ICONS}/${svg})
    else()
      set(svg ${own_folder}/${svg})
    endif()
    string(REGEX REPLACE "\\.png$" "" name ${file_name})
    foreach(scale IN LISTS RYN_ICON_SCALES)
      math(EXPR pixels "${size} * ${scale} / 100")
      set(png ${folder}/${name}@${scale}.png)
      add_custom_command(
        OUTPUT ${png}
        COMMAND ${RSVG_CONVERT} --width ${pixels} --height ${pixels} --keep-aspect-ratio --output ${png} ${svg}
        DEPENDS ${svg}
        VERBATIM)
      list(APPEND pngs ${png})
    endforeach()
  endforeach()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${function}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DRESOURCE_DIR=${folder} -DOUTPUT=${output} -DFUNCTION=${function}
            -P ${PROJECT_SOURCE_DIR}/cmake/RynResourceTable.cmake
    DEPENDS ${pngs} ${PROJECT_SOURCE_DIR}/cmake/RynResourceTable.cmake
    COMMENT "Icon resource table ${function}")
  target_sources(${target} PRIVATE ${output})
endfunction()
