// Whether the screen's characters are sent in UTF-8: whether the character set of the locale the
// user chose for character types (LC_ALL, else LC_CTYPE, else LANG, as the C library takes
// them) is UTF-8.
#pragma once

namespace platform {

// The C library's own answer (setlocale, then the locale's codeset), except where the answer can
// be had without loading the locale: the C locale (no name, C, POSIX) has no UTF-8, and a name
// of the UTF-8 codeset ("C.UTF-8", "en_GB.utf8") that the system keeps as a directory of files in
// this C library's format (no locale archive, no LOCPATH) is UTF-8. Loading the locale's
// character types (its alias file read, a file of 350 KB mapped, the converters' cache mapped)
// was a fifth of an interactive start-up's time, and only the character set is wanted of it.
bool locale_is_utf8();

}  // namespace platform
