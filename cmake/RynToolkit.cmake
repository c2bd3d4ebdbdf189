# Imported targets for the toolkit, split so that headless code links wxBase only.
find_program(WX_CONFIG NAMES wx-config REQUIRED)

function(ryn_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs}
                  OUTPUT_VARIABLE cxxflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs}
                  OUTPUT_VARIABLE ldflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(cxxflags UNIX_COMMAND "${cxxflags}")
  separate_arguments(ldflags UNIX_COMMAND "${ldflags}")
  set(includes "")
  set(defines "")
  set(options "")
  foreach(flag IN LISTS cxxflags)
    if(flag MATCHES "^-I(.*)")
      list(APPEND includes "${CMAKE_MATCH_1}")
    elseif(flag STREQUAL "-DwxUSE_GUI=0")
      # Headless code simply includes no window headers; keeping the define would leak into
      # every window target that links a headless library.
    elseif(flag MATCHES "^-D(.*)")
      list(APPEND defines "${CMAKE_MATCH_1}")
    else()
      list(APPEND options "${flag}")
    endif()
  endforeach()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${name} SYSTEM INTERFACE ${includes})
  target_compile_definitions(${name} INTERFACE ${defines})
  target_compile_options(${name} INTERFACE ${options})
  target_link_libraries(${name} INTERFACE ${ldflags})
endfunction()

ryn_wx_target(wx::base "base")
ryn_wx_target(wx::gui "std,aui,html,richtext,stc,xml")
