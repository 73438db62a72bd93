# Whether the tests' own dependencies are here: GoogleTest (for a cross build to Windows, its
# sources, built with the tests), and libvterm for the end-to-end tests on a POSIX terminal. The
# program needs neither, so without them the tests are left out unless asked for by name
# (-DPALTROVE_TESTS=ON then stops with what is missing).
function(paltrove_test_dependencies_found result)
  set(found TRUE)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    if(NOT EXISTS /usr/src/googletest/googletest/CMakeLists.txt)
      set(found FALSE)
    endif()
  else()
    find_package(GTest QUIET)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(PALTROVE_PROBE_VTERM QUIET vterm)
    endif()
    if(NOT GTest_FOUND OR NOT PALTROVE_PROBE_VTERM_FOUND)
      set(found FALSE)
    endif()
  endif()
  set(${result} ${found} PARENT_SCOPE)
endfunction()
