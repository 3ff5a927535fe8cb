# The portable program: setup linked against the static wxGTK of tools/wx/build-wx, so that a
# desktop without wxWidgets runs it. KENDRY_WX_PREFIX names the folder build-wx installed it in;
# left empty, build-wx is asked where it puts it on this machine.
set(KENDRY_WX_PREFIX "" CACHE PATH "Folder of the static wxWidgets that tools/wx/build-wx gtk3 built")

if(WIN32)
  message(FATAL_ERROR "KENDRY_PORTABLE builds the Linux program only")
endif()

set(kendry_wx_prefix "${KENDRY_WX_PREFIX}")
if(NOT kendry_wx_prefix)
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/wx/build-wx --where gtk3
                  OUTPUT_VARIABLE kendry_wx_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE kendry_wx_result)
  if(NOT kendry_wx_result EQUAL 0)
    message(FATAL_ERROR "tools/wx/build-wx --where gtk3 failed; give -DKENDRY_WX_PREFIX=FOLDER")
  endif()
endif()
if(NOT EXISTS "${kendry_wx_prefix}/bin/wx-config")
  message(FATAL_ERROR "No static wxWidgets in ${kendry_wx_prefix}: run tools/wx/build-wx gtk3 first")
endif()
message(STATUS "Static wxWidgets: ${kendry_wx_prefix}")

set(wxWidgets_CONFIG_EXECUTABLE "${kendry_wx_prefix}/bin/wx-config" CACHE FILEPATH "" FORCE)
set(wxWidgets_USE_STATIC ON)
