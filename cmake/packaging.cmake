# Installing (cmake --install build --prefix P) and the packages: on Linux the program, its
# manual page, its bash completion and PALTROVE.TXT, made into a Debian package by cpack -G DEB
# in the build directory; in the Windows cross build paltrove.exe, PALTROVE.TXT and README.md
# side by side in one folder, made into a zip by cpack -G ZIP there.
include(GNUInstallDirs)

# The manual page with the version in its title line.
configure_file(man/paltrove.1.in ${PROJECT_BINARY_DIR}/man/paltrove.1 @ONLY)

if(WIN32)
  # The zip is paltrove-VERSION-win64.zip, holding one folder of that name.
  install(TARGETS paltrove RUNTIME DESTINATION .)
  install(FILES doc/PALTROVE.TXT README.md DESTINATION .)
  set(CPACK_GENERATOR ZIP)
else()
  install(TARGETS paltrove RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_BINARY_DIR}/man/paltrove.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  # The completion is written at build time from the program's tables (completion/CMakeLists.txt).
  install(FILES ${PROJECT_BINARY_DIR}/completion/paltrove DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
  install(FILES doc/PALTROVE.TXT DESTINATION ${CMAKE_INSTALL_DOCDIR})
  set(CPACK_GENERATOR DEB)
endif()

set(CPACK_PACKAGE_NAME paltrove)
set(CPACK_PACKAGE_VERSION ${PALTROVE_VERSION})
set(CPACK_PACKAGE_VENDOR "Paltrove")
set(CPACK_PACKAGE_CONTACT "Paltrove <paltrove@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "extract and update the palettes of Duke Nukem 3D and other Build-engine games")
set(CPACK_PACKAGE_DESCRIPTION
    "Turns the game's palettes (LOOKUP.DAT, PALETTE.DAT) into palette files that paint programs\n\
edit (JASC-PAL, GIMP, Adobe, RIFF, PNG and more) and writes edited ones back, from an\n\
interactive DOS-style text screen or from the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://www.example.org/paltrove/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries the program links become the package's dependencies through
# dpkg-shlibdeps: the C library alone as linked by default (static_libraries.cmake), ncursesw,
# libpng and the C++ runtime as well with -DPALTROVE_STATIC_LIBRARIES=OFF.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
