# What an installed Tavrel32 offers other builds, and the Linux packages that carry it:
# find_package(Tavrel32 CONFIG) with the targets Tavrel32::Tavrel32 and Tavrel32::Tavrel32Almanac,
# a pkg-config file for each library, and a .deb and a .tar.gz made by CPack (scripts/package.sh).
include(CMakePackageConfigHelpers)

set(TAVREL32_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tavrel32)
install(EXPORT Tavrel32Targets NAMESPACE Tavrel32:: DESTINATION ${TAVREL32_CMAKE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/Tavrel32Config.cmake.in
                              ${PROJECT_BINARY_DIR}/Tavrel32Config.cmake
                              INSTALL_DESTINATION ${TAVREL32_CMAKE_DIR})
# Any newer version serves a consumer that asks for an older one: 2.0.0 changed the tool, and
# the library's header and exports only ever grew (the soname is still libTavrel32.so.1).
write_basic_package_version_file(${PROJECT_BINARY_DIR}/Tavrel32ConfigVersion.cmake
                                 COMPATIBILITY AnyNewerVersion)
install(FILES ${PROJECT_BINARY_DIR}/Tavrel32Config.cmake
              ${PROJECT_BINARY_DIR}/Tavrel32ConfigVersion.cmake
        DESTINATION ${TAVREL32_CMAKE_DIR})

# The .pc files find their prefix from their own place, so an unpacked tarball works where it
# lies. One per library, as pkg-config has it (a module is what a program links): tavrel32 for
# SYUTUBOTU, tavrel32-almanac for the almanac, so that neither program links the other library.
set(pc_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH TAVREL32_PC_TO_PREFIX /prefix/${pc_dir} /prefix)
foreach(pc tavrel32 tavrel32-almanac)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${pc}.pc.in ${PROJECT_BINARY_DIR}/${pc}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/${pc}.pc DESTINATION ${pc_dir})
endforeach()

set(CPACK_PACKAGE_NAME tavrel32)
set(CPACK_PACKAGE_VENDOR "Tavrel32")
set(CPACK_PACKAGE_CONTACT "Tavrel32 developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Moon age, sunrise and sunset (UTC+9) for one day at one site: libraries and tool")
set(CPACK_PACKAGE_DESCRIPTION
    "libTavrel32 exports the C function SYUTUBOTU, which gives the Moon's age and the times of\n sunrise and sunset for a day and a site as clock times of UTC+9, and tavrel32_days, the same\n for many days in one call. libTavrel32Almanac gives the almanac of a range of dates of a\n clock (a time zone, an offset or the computer's own) through a C interface: every sunrise\n and sunset, the twilights, the Moon and its phases. With their headers, a CMake package,\n pkg-config files and the command-line almanac tavrel.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The zones of tavrel and libTavrel32Almanac: the system's database (libdate-tz3, liberfa1 and
# libstdc++6 come from the shared-library scan of both)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tzdata")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_PACKAGE_FILE_NAME Tavrel32-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
