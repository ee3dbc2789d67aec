# Tavrel32.dll for 64-bit Windows hosts.
set(TAVREL32_MINGW_ARCH x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
