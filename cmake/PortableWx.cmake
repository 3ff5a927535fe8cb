# The portable program: setup linked against the static wxWidgets of tools/wx/build-wx (wxGTK
# for Linux, wxMSW for Windows), so that a machine without wxWidgets runs it. KENDRY_WX_PREFIX
# names the folder build-wx installed it in; left empty, build-wx is asked where it puts it.
if(WIN32)
  # The toolchain names the processor by the compiler's triple: x86_64-w64-mingw32.
  string(REGEX REPLACE "-.*" "" kendry_wx_arch "${CMAKE_SYSTEM_PROCESSOR}")
  set(kendry_wx_target msw-${kendry_wx_arch})
else()
  set(kendry_wx_target gtk3)
endif()
set(KENDRY_WX_PREFIX "" CACHE PATH
    "Folder of the static wxWidgets that tools/wx/build-wx ${kendry_wx_target} built")

set(kendry_wx_prefix "${KENDRY_WX_PREFIX}")
if(NOT kendry_wx_prefix)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/wx/build-wx --where ${kendry_wx_target}
                  OUTPUT_VARIABLE kendry_wx_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE kendry_wx_result)
  if(NOT kendry_wx_result EQUAL 0)
    message(FATAL_ERROR
            "tools/wx/build-wx --where ${kendry_wx_target} failed; give -DKENDRY_WX_PREFIX=FOLDER")
  endif()
endif()
if(NOT EXISTS "${kendry_wx_prefix}/bin/wx-config")
  message(FATAL_ERROR
          "No static wxWidgets in ${kendry_wx_prefix}: run tools/wx/build-wx ${kendry_wx_target}")
endif()
message(STATUS "Static wxWidgets: ${kendry_wx_prefix}")

set(wxWidgets_CONFIG_EXECUTABLE "${kendry_wx_prefix}/bin/wx-config" CACHE FILEPATH "" FORCE)
set(wxWidgets_USE_STATIC ON)
if(CMAKE_CROSSCOMPILING)
  # A cross build looks for libraries in the target's root only: the static wxWidgets, with the
  # libpng built for it, is a root of its own.
  list(APPEND CMAKE_FIND_ROOT_PATH "${kendry_wx_prefix}")
endif()
# The toolkit's headers name their own files in assertion messages: where the cache lies is no
# part of the programs (cmake/ShippedPrograms.cmake).
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${kendry_wx_prefix}=wx>")
