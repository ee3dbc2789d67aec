# Tavrel32.dll for 32-bit Windows hosts.
set(TAVREL32_MINGW_ARCH i686)
# double must behave exactly as on x86-64: SSE2 arithmetic, not x87 excess precision.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
