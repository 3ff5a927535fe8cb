# Cross-builds for 32-bit Windows with Debian's mingw-w64 (posix thread model).
# Built and its imports checked; this machine cannot run 32-bit code.
set(KENDRY_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
