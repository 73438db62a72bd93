# Which libraries the program carries inside itself, and why.
#
# A start-up of the interactive program is mostly the kernel's and the dynamic loader's work
# and the pages they map: with the C++ runtime, ncurses, libpng and zlib as shared libraries it
# maps eight of them, and libstdc++ alone brings some 2,300 relocations with their symbol
# look-ups. Linked into the program, only the parts it uses come along (--gc-sections drops the
# rest) and start-up, memory and CPU time fall below those of the curses menus of dialog and
# whiptail. The C library and libm are linked in as well, as a static position-independent
# executable (-static-pie, which keeps the program's addresses random): with them shared,
# mapping the two libraries and resolving their symbols was two thirds of what the start-up
# spent beyond the least a program can do to show its screen (see the benchmark in bench/README.md).
# The locale's files and the terminal database are the system's, read at run time as before;
# the locale's by the C library linked in, so on a system whose C library keeps them in another
# format the locale is not found and the screen is drawn as in the C locale (ASCII and the
# line-drawing set), as where it is not installed. The program looks up no users or hosts, so
# nothing needs the C library's shared name-service modules. The price: a fix in one of the
# linked libraries, the C library among them, reaches the program when it is rebuilt.
# -DPALTROVE_STATIC_LIBRARIES=OFF links everything shared. The Windows build is linked
# statically as a whole already, and a sanitizer build links shared libraries, which the
# sanitizers' own runtime expects.
option(PALTROVE_STATIC_LIBRARIES "Link the C and C++ runtimes, ncurses' terminfo library, libpng and zlib into the program" ON)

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

  # With every other library an archive, the C library and libm come in too, where the C
  # library's archives (libc6-dev) link a static position-independent executable.
  if(PALTROVE_TINFO_ARCHIVE AND PALTROVE_PNG_ARCHIVE AND PALTROVE_ZLIB_ARCHIVE)
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_compiles("#include <clocale>\n#include <cmath>\nint main(int argc, char**) { return std::setlocale(LC_CTYPE, \"\") == nullptr || std::cbrt(argc) > 2; }"
                              PALTROVE_STATIC_PIE_LINKS)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(PALTROVE_STATIC_PIE_LINKS)
      set(PALTROVE_PROGRAM_LINK_OPTIONS -static-pie LINKER:--gc-sections)
      # The program's relocations (some 2,200 addresses in its tables, vtables and the C
      # library's own) packed as bitmaps (DT_RELR): read and applied at start-up in a tenth of
      # the work, from a table of half a kilobyte instead of fifty. Only where the linker packs
      # them and the C library's start-up applies them: a program that runs shows both.
      include(CheckCXXSourceRuns)
      set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie LINKER:-z,pack-relative-relocs)
      check_cxx_source_runs("static const char* const words[] = {\"a\", \"bc\", \"def\"};\nint main(int argc, char**) { return words[argc % 3][0] == 'b' ? 0 : 1; }"
                            PALTROVE_PACKED_RELOCATIONS_RUN)
      unset(CMAKE_REQUIRED_LINK_OPTIONS)
      if(PALTROVE_PACKED_RELOCATIONS_RUN)
        list(APPEND PALTROVE_PROGRAM_LINK_OPTIONS LINKER:-z,pack-relative-relocs)
      endif()
    endif()
  endif()
endif()
