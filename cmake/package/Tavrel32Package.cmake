# What an installed Tavrel32 offers other builds, and the Linux packages that carry it:
# find_package(Tavrel32 CONFIG) with the targets Tavrel32::Tavrel32 and Tavrel32::Tavrel32Almanac,
# a pkg-config file for each library, the terms, and the relocatable .tar.gz made by CPack.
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

# The terms: the MIT licence, and the copyright file (Debian's format) that also names those of
# what the packages link or carry.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_CURRENT_LIST_DIR}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The relocatable tarball is CPack's; the Debian packages are made from the same install by
# scripts/make_debs.sh, split as Debian splits a library (cmake/package/debian).
set(CPACK_PACKAGE_NAME tavrel32)
set(CPACK_PACKAGE_VENDOR "the Tavrel32 authors")
set(CPACK_PACKAGE_CONTACT "Tavrel32 maintainers <maintainers@tavrel32.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Moon age, sunrise and sunset (UTC+9) for one day at one site: libraries and tool")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR "TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME Tavrel32-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
include(CPack)
