# Cross-builds for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# which std::mutex and std::thread need). Tests run under Wine.
set(KENDRY_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
