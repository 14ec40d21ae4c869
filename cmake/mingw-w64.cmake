# Cross-building the core and the command-line programs for 64-bit Windows
# with Debian's mingw-w64. The -posix compilers: the win32 thread model of
# GCC 12 has no std::mutex or std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KORVEX_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${KORVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVEX_MINGW_TRIPLE}-windres)

# Libraries and headers come from the mingw sysroot only, never the host's.
set(CMAKE_FIND_ROOT_PATH /usr/${KORVEX_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config would otherwise answer with the host's .pc files (libudev).
set(ENV{PKG_CONFIG_LIBDIR} /usr/${KORVEX_MINGW_TRIPLE}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# Static programs: no mingw runtime DLLs to ship or to find under wine.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Tests and generators of the build run their Windows programs under wine,
# in a wine prefix of the build's own and without wine's debug chatter.
find_program(KORVEX_WINE NAMES wine wine64 REQUIRED)
set(KORVEX_WINEPREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env WINEPREFIX=${KORVEX_WINEPREFIX} WINEDEBUG=-all ${KORVEX_WINE})
# The same for tests that start the programs themselves (scripts).
set(KORVEX_WINE_TEST_ENV "WINEPREFIX=${KORVEX_WINEPREFIX};WINEDEBUG=-all")
