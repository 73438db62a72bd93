// The lines of the message boxes the interactive extraction and update show, as the user reads
// them (without the closing "Press any key to continue."), for fixtures::last_message_is. The
// two operations word a file that cannot be opened differently, so each has its own set.
#pragma once

#include <string_view>
#include <vector>

namespace fixtures {

namespace extraction_messages {

inline const std::vector<std::string_view> dumped = {"Palette dumped successfully!"};
inline const std::vector<std::string_view> cannot_open_lookup = {
    "Error opening LOOKUP.DAT!", "Make sure that the file is in the current", "directory, then try again."};
inline const std::vector<std::string_view> cannot_open_game_palette = {
    "Error opening PALETTE.DAT!", "Make sure that the file is in the current", "directory, then try again."};
inline const std::vector<std::string_view> cannot_create = {
    "Error creating output file!", "The file may be open by another program",
    "or is read-only, or the disk may be read-only."};
inline const std::vector<std::string_view> would_replace_source = {
    "Error creating output file!", "The output file would replace the game file",
    "that the palette is read from."};
inline const std::vector<std::string_view> would_replace_game_data = {
    "Error creating output file!", "The output file would replace one of the", "game's data files."};
inline const std::vector<std::string_view> cannot_write = {
    "Error writing output file!", "The disk may be full, or the file may have",
    "become unavailable while it was written."};

}  // namespace extraction_messages

namespace update_messages {

inline const std::vector<std::string_view> lookup_updated = {"Palette updated successfully!"};
inline const std::vector<std::string_view> game_palette_updated = {
    "Palette updated successfully!", "Now run VIZOVODO.EXE to create the shading",
    "and translucency tables for the palette."};
inline const std::vector<std::string_view> cannot_open_lookup = {
    "Error opening LOOKUP.DAT!", "The file may be open by another program",
    "or is read-only, or the disk may be read-only."};
inline const std::vector<std::string_view> cannot_open_game_palette = {
    "Error opening PALETTE.DAT!", "The file may be open by another program",
    "or is read-only, or the disk may be read-only."};
inline const std::vector<std::string_view> cannot_open_palette_file = {
    "Error opening palette file!", "Make sure that the file exists."};
inline const std::vector<std::string_view> incomplete = {
    "Error validating palette file!", "This palette file ends, or holds something",
    "other than a number, before its 256th colour."};

}  // namespace update_messages

}  // namespace fixtures
