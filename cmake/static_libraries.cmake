# Which libraries the program carries inside itself, and why.
#
# A start-up of the interactive program is mostly the dynamic loader's work and the pages it
# maps: with the C++ runtime, ncurses, libpng and zlib as shared libraries it maps eight of
# them, and libstdc++ alone brings some 2,300 relocations with their symbol look-ups. Linked
# into the program, only the parts it uses come along (--gc-sections drops the rest of the C++
# runtime) and start-up, memory and CPU time fall below those of the curses menus of dialog and
# whiptail (see the benchmark in the README). The C library and libm stay shared, and the
# terminal database is the system's, read at run time as before. The price: a fix in one of the
# linked libraries reaches the program when it is rebuilt. -DPALTROVE_STATIC_LIBRARIES=OFF links
# everything shared. The Windows build is linked statically as a whole already, and a sanitizer
# build links shared libraries, which the sanitizers' own runtime expects.
option(PALTROVE_STATIC_LIBRARIES "Link the C++ runtime, ncurses, libpng and zlib into the program" ON)

set(PALTROVE_PROGRAM_LINK_OPTIONS "")
set(PALTROVE_STATIC_TINFO "")
if(PALTROVE_STATIC_LIBRARIES AND NOT WIN32 AND NOT PALTROVE_SANITIZE)
  set(PALTROVE_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc LINKER:--gc-sections)

  # The archives of Debian's -dev packages (libncurses-dev, libpng-dev, zlib1g-dev). One that is
  # missing leaves that library shared.
  find_library(PALTROVE_TINFO_ARCHIVE NAMES libtinfo.a)
  find_library(PALTROVE_PNG_ARCHIVE NAMES libpng16.a libpng.a)
  find_library(PALTROVE_ZLIB_ARCHIVE NAMES libz.a)
  mark_as_advanced(PALTROVE_TINFO_ARCHIVE PALTROVE_PNG_ARCHIVE PALTROVE_ZLIB_ARCHIVE)
  if(PALTROVE_TINFO_ARCHIVE)
    set(PALTROVE_STATIC_TINFO ${PALTROVE_TINFO_ARCHIVE})
  endif()
  # FindPNG and FindZLIB take these for the libraries they would otherwise search for.
  if(PALTROVE_PNG_ARCHIVE AND PALTROVE_ZLIB_ARCHIVE)
    set(PNG_LIBRARY_RELEASE ${PALTROVE_PNG_ARCHIVE})
    set(ZLIB_LIBRARY_RELEASE ${PALTROVE_ZLIB_ARCHIVE})
  endif()
endif()
