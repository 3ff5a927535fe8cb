# What both Windows toolchains share; KENDRY_MINGW_TRIPLE names the target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${KENDRY_MINGW_TRIPLE})

set(CMAKE_C_COMPILER ${KENDRY_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KENDRY_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KENDRY_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KENDRY_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The runtime goes into each program, so nothing but Windows' own DLLs need
# lie beside it; winpthread too, which the posix thread model pulls in.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of the build folder's own.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tools/wine/run --prefix
    ${CMAKE_BINARY_DIR}/wine-prefix)
