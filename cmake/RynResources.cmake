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
# text, compiled into `target`. RYN_BUILD_NUMBER numbers the build (0 for a developer's build);
# the date and time are those of the configure run, or SOURCE_DATE_EPOCH when it is set.
function(ryn_add_version_record target)
  set(RYN_BUILD_NUMBER 0 CACHE STRING "Build number of the version record")
  string(TIMESTAMP RYN_BUILD_DATE_TIME "%Y-%m-%d %H:%M:%S UTC" UTC)
  string(TIMESTAMP RYN_BUILD_YEAR "%Y" UTC)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/ryn_version_record.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ryn_version_record.cpp.in ${output} @ONLY)
  target_sources(${target} PRIVATE ${output})
endfunction()
