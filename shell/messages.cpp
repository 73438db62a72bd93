/*
 * Holds the fixed texts that extraction and update hand to screen::show_message, and turns a
 * failed palette header check into one of them. The operations pass a text around as a plain
 * pointer, which stays valid because each array has static storage. The extern declarations in the
 * header give the shared arrays external linkage, which a const array would otherwise lack; the
 * three header-check texts stay private and are reached through header_failure. A line must fit
 * the 79 bytes of dialog_line_capacity, colour codes included.
 */
#include "shell/messages.h"

namespace shell::messages {

// Also shown when the file was located but reading its palette failed, since extract uses one
// message for both.
const char lookup_missing[] =
    "~!C3Error opening LOOKUP.DAT!~@\n"
    "Make sure that the file is in the current\n"
    "directory, then try again.\n"
    "\n"
    "Press any key to continue.";

const char palette_dat_missing[] =
    "~!C3Error opening PALETTE.DAT!~@\n"
    "Make sure that the file is in the current\n"
    "directory, then try again.\n"
    "\n"
    "Press any key to continue.";

const char lookup_short[] =
    "~!C3Error reading LOOKUP.DAT!~@\n"
    "The file ends before the palette does. It\n"
    "may be damaged or belong to another game.\n"
    "\n"
    "Press any key to continue.";

const char palette_dat_short[] =
    "~!C3Error reading PALETTE.DAT!~@\n"
    "The file ends before the palette does. It\n"
    "may be damaged or belong to another game.\n"
    "\n"
    "Press any key to continue.";

// Chosen when apply_writes fails at the making stage; a failure at any other stage shows
// cannot_write_output.
const char cannot_create[] =
    "~!C3Error creating output file!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

const char replaces_source[] =
    "~!C3Error creating output file!~@\n"
    "The output file would replace the game file\n"
    "that the palette is read from.\n"
    "\n"
    "Press any key to continue.";

// The fallback for every refusal reason other than replaces_source.
const char replaces_game_data[] =
    "~!C3Error creating output file!~@\n"
    "The output file would replace one of the\n"
    "game's data files.\n"
    "\n"
    "Press any key to continue.";

const char cannot_write_output[] =
    "~!C3Error writing output file!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

const char dumped[] =
    "~!E3Palette dumped successfully!~@\n"
    "\n"
    "Press any key to continue.";

// Covers a failed search for the file as well as a loose file that is not writable; an archive
// member skips the writable test.
const char lookup_locked[] =
    "~!C3Error opening LOOKUP.DAT!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

// A PALETTE.DAT that is simply absent does not lead here, because the update then makes a new one.
const char palette_dat_locked[] =
    "~!C3Error opening PALETTE.DAT!~@\n"
    "The file may be open by another program\n"
    "or is read-only, or the disk may be read-only.\n"
    "\n"
    "Press any key to continue.";

const char palette_file_missing[] =
    "~!C3Error opening palette file!~@\n"
    "Make sure that the file exists.\n"
    "\n"
    "Press any key to continue.";

const char incomplete_palette[] =
    "~!C3Error validating palette file!~@\n"
    "This palette file ends, or holds something\n"
    "other than a number, before its 256th colour.\n"
    "\n"
    "Press any key to continue.";

const char lookup_write_failed[] =
    "~!C3Error writing LOOKUP.DAT!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

const char palette_dat_write_failed[] =
    "~!C3Error writing PALETTE.DAT!~@\n"
    "The disk may be full, or the file may have\n"
    "become unavailable while it was written.\n"
    "\n"
    "Press any key to continue.";

// The first line is the widest: 29 visible characters plus 6 bytes of codes count as 35, against
// 26 for the last line.
const char lookup_updated[] =
    "~!E3Palette updated successfully!~@\n"
    "\n"
    "Press any key to continue.";

const char palette_dat_updated[] =
    "~!E3Palette updated successfully!~@\n"
    "Now run VIZOVODO.EXE to create the shading\n"
    "and translucency tables for the palette.\n"
    "\n"
    "Press any key to continue.";

namespace {

const char wrong_format[] =
    "~!C3Error validating palette file!~@\n"
    "This palette file appears to be in a format\n"
    "other than Paint Shop Pro format. This program\n"
    "works only with Paint Shop Pro palette files.\n"
    "\n"
    "Press any key to continue.";

const char wrong_version[] =
    "~!C3Error validating palette file!~@\n"
    "This palette file appears to be in a version\n"
    "other than 0100. This program works only with\n"
    "Paint Shop Pro palettes of version 0100.\n"
    "\n"
    "Press any key to continue.";

const char wrong_size[] =
    "~!C3Error validating palette file!~@\n"
    "This palette file appears to be for a palette\n"
    "size other than 256 colours. This program works\n"
    "only with Paint Shop Pro palettes of 256 colours.\n"
    "\n"
    "Press any key to continue.";

}  // namespace

// Every failing value needs its own case: read_palette_file returns this pointer as its own
// result, where nullptr means that the colours were read.
const char* header_failure(formats::HeaderCheck failure) {
    switch (failure) {
    case formats::HeaderCheck::wrong_format: return wrong_format;
    case formats::HeaderCheck::wrong_version: return wrong_version;
    case formats::HeaderCheck::wrong_size: return wrong_size;
    // Leaves the switch for the nullptr below; read_palette_file tests for passed first and does
    // not call with it.
    case formats::HeaderCheck::passed: break;
    }
    return nullptr;
}

}  // namespace shell::messages
