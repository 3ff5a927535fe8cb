# The programs a vendor ships (setup and kendry-check): the same bytes from the same sources in
# any folder on any day, and no code they never call.

# The folders a build happens to use are mapped away from assertion messages and debug
# information, so two checkouts of one commit give the same programs. The build folder may lie
# inside the source folder: its map comes last, and the last match wins.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>"
                    "$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${CMAKE_BINARY_DIR}=build>")
# Static libraries without time stamps, owners or modes.
foreach(lang IN ITEMS C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()
if(WIN32)
  # The linker would stamp the time of the link into the PE header.
  add_link_options(LINKER:--no-insert-timestamp)
  # setup.exe ships as one file, so an optimised Windows build is optimised for size: speed is
  # measured on Linux, and a copy's time goes to the disk. Given last, -Os overrides the -O2 of
  # the build type.
  add_compile_options(
    "$<$<AND:$<COMPILE_LANGUAGE:C,CXX>,$<CONFIG:Release,RelWithDebInfo>>:-Os>")
endif()

# A section per function and per object, so the shipped programs' linker can leave out each
# one no call reaches. Not per object for Windows: there the compiler gives each its own
# section of initialised data, and a zeroed buffer would take its size in the file.
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffunction-sections>")
if(NOT WIN32)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-fdata-sections>")
endif()

function(kendry_shipped_program target)
  target_link_options(${target} PRIVATE LINKER:--gc-sections)
  if(KENDRY_PORTABLE AND NOT WIN32)
    # The C++ runtime goes into the program, as few desktops have this compiler's; of the
    # libraries named at the link, only those the program calls into are asked for at start.
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--as-needed)
  endif()
endfunction()
