/*
 * Reads a game's palette swaps into one SwapFile, whichever way the game stores them, and writes a
 * changed table back. LOOKUP.DAT is parsed as it stands, while Blood's separate PLU files are
 * first joined into bytes of the same layout, so later code works on one kind of record. The
 * records are views into the SwapFile's bytes, which must stay unchanged while the records are in
 * use. Changes go through change_swap, which reads the tables, lets the caller build a new one and
 * turns the result into a game change.
 */
#include "cli/swap_files.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>

#include "pictures/console_output.h"
#include "cli/game_change.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "formats/remap.h"
#include "os/files.h"
#include "game/lookup_write.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "game/plu_files.h"
#include "tables/swap_tables.h"

namespace cli {

namespace {

// Gives the first palette marked as the game's, or null when none is. The callers differ on null:
// read_swap_file leaves the levels as they were, and read_game_colours fails.
const game::PaletteInfo* game_palette_of(const game::GameInfo& game) {
    for (const game::PaletteInfo& palette : game.palettes)
        if (palette.is_game_palette) return &palette;
    return nullptr;
}

// The archive the game palette is read from: the one --from or --to names; else none, and the
// game palette is found here as every command finds it (a --from that names a copy of LOOKUP.DAT
// says nothing of where PALETTE.DAT is).
std::optional<std::string_view> game_palette_from(const Invocation& invocation) {
    if (!invocation.game_file.empty() && game::taken_as_archive(invocation.game_file)) return invocation.game_file;
    return std::nullopt;
}

// Shade S of a shade table file's 256-byte rows, or the identity without --shade.
game::SwapTable row_of(std::span<const std::uint8_t> shade_tables, std::optional<int> shade) {
    if (!shade) return tables::identity_swap_table();
    game::SwapTable table;
    // Shade 2 is bytes 512 to 767. There is no range check here: read_plu_swaps has already
    // refused a shade past the last row, and the caller has refused an empty NORMAL.PLU.
    const auto row = shade_tables.subspan(static_cast<std::size_t>(*shade) * game::shade_table_bytes,
                                          game::shade_table_bytes);
    std::copy(row.begin(), row.end(), table.begin());
    return table;
}

// A game whose files hold no palette swaps, refused in words that say where they are.
Status refuse_game_without_swaps(const game::GameInfo& game) {
    // An empty Status is success, so a caller's if around this call is entered just for a refusal.
    if (game.swaps == game::SwapSource::none)
        return Failure{game.title, "makes its palette swaps in its code; its files hold none"};
    return std::nullopt;
}

// Blood's PLU files as records: for each PLU there, its number and its row 0 (row S with --shade),
// after a byte that counts them, and room for LOOKUP.DAT's five palettes, so that the records
// read as LOOKUP.DAT's do.
Status read_plu_swaps(const Invocation& invocation, SwapFile& swaps) {
    // No --shade and --shade 0 both give row 0. The range is checked before any file is opened,
    // since the row is used as an offset into each PLU.
    const int row = invocation.shade.value_or(0);
    if (row >= game::plu_shades)
        return Failure{game::normal_plu_name, "holds 64 shade tables, 0 to 63, as every PLU file does: there is no shade " +
                                                  std::to_string(row)};
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    std::vector<std::uint8_t> bytes(1, 0);
    for (std::size_t number = 0; number < game::blood_plu_files.size(); ++number) {
        const common::Result<game::GameFile> file = game::locate_game_file(*swaps.game, game::blood_plu_files[number], from);
        // An absent PLU is skipped and leaves a gap, but any other failure stops the read, so a
        // file that is there and can't be used is not passed over as missing.
        if (!file && file.failure().absent) continue;
        if (!file) return file.failure();
        std::vector<std::uint8_t> plu;
        if (Status failure = game::read_whole_game_file(*file, plu)) return failure;
        // Checked before anything is cut from it: the row taken below and the fixed-size span in
        // plu_write both count on a whole PLU.
        if (Status wrong = game::check_plu(plu)) return wrong->about(game::describe(*file));
        // Number 0 is NORMAL.PLU. It is kept whole because plu_write makes every other PLU through
        // it and read_game_colours takes the plain shade from it; it stays empty when the file is
        // absent.
        if (number == 0) swaps.normal = plu;
        // The record carries the PLU's own number, not its position among those found, so with PLU
        // 3 absent PLU 4 is still recorded as 4.
        bytes.push_back(static_cast<std::uint8_t>(number));
        const auto shown = std::span(plu).subspan(static_cast<std::size_t>(row) * game::shade_table_bytes,
                                                  game::shade_table_bytes);
        bytes.insert(bytes.end(), shown.begin(), shown.end());
        // The count grows with the records, so it matches them whatever was skipped. All fifteen
        // PLUs make 1 + 15 * 257 = 3856 bytes before the palettes.
        ++bytes[0];
    }
    bytes.resize(bytes.size() + game::lookup_palette_count * game::palette_bytes, 0);
    // The bytes are moved to their lasting place before they are parsed, because the records point
    // into them. The size below is also taken from there, as the local vector has been emptied.
    swaps.bytes = std::move(bytes);
    swaps.file = game::GameFile{"the PLU files", {}, 0, swaps.bytes.size()};
    common::Result<game::LookupRecords> records = game::parse_lookup_records(swaps.bytes);
    if (!records) return records.failure().about(swaps.file.path);
    swaps.records = std::move(*records);
    return std::nullopt;
}

// The name of PLU P, one of Blood's fourteen besides NORMAL.PLU.
common::Result<const char*> plu_name(int pal) {
    if (pal >= static_cast<int>(game::blood_plu_files.size()))
        return Failure{"PLU " + std::to_string(pal), "is none of Blood's: its PLU files are 1 (SATURATE.PLU) to 14 (P4.PLU)"};
    return game::blood_plu_files[static_cast<std::size_t>(pal)];
}

// PLU P made through NORMAL.PLU, written whole as a loose file of its name.
common::Result<game::GameWrite> plu_write(const SwapFile& swaps, int pal, const game::SwapTable& table) {
    // An absent PLU is no failure here: the target is then the bare file name. For one that is
    // found, update_target decides where the write goes.
    const common::Result<const char*> name = plu_name(pal);
    if (!name) return name.failure();
    if (swaps.normal.empty()) return Failure{game::normal_plu_name, "No such file or directory; each PLU is made through it"};
    const common::Result<game::GameFile> file =
        game::locate_game_file(*swaps.game, *name, optional_name(swaps.game_file));
    if (!file && !file.failure().absent) return file.failure();
    common::Result<std::string> target = std::string(*name);
    if (file) target = game::update_target(*file, *name);
    if (!target) return target.failure();
    // The span has a fixed size and does not check the vector's length. It relies on the refusal
    // of an empty NORMAL.PLU above and on check_plu having passed when it was read.
    const std::array<std::uint8_t, game::plu_bytes> plu =
        game::plu_through(std::span<const std::uint8_t, game::plu_bytes>(swaps.normal.data(), game::plu_bytes), table);
    // The last argument is true when no loose file of that name was found, either because the PLU
    // is absent or because it lies in an archive.
    return game::whole_file_write(*target, {plu.begin(), plu.end()}, !file || file->in_archive());
}

// Takes the failure by value and adds to its reason, so "to turn hues" yields "...; the game
// palette is needed to turn hues".
common::Failure needed(common::Failure failure, std::string_view needed_for) {
    failure.reason += "; the game palette is needed " + std::string(needed_for);
    return failure;
}

// Reads one shade row from the file the game palette came from. Whether there are tables at all is
// asked before the range, so that a file without any gets its own message.
common::Result<game::SwapTable> shade_table(const game::GameFile& file, int shade) {
    std::vector<std::uint8_t> bytes;
    if (Status failure = game::read_whole_game_file(file, bytes)) return *failure;
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    if (!layout) return layout.failure().about(game::describe(file));
    if (!layout->has_tables)
        return common::failed(game::describe(file), "holds no shade tables: there is no shade " + std::to_string(shade));
    // With 32 tables, shade 31 is the last one accepted and starts at byte 7936; shade 32 is
    // refused before the offset is worked out.
    if (shade >= layout->shades)
        return common::failed(game::describe(file), "holds " + std::to_string(layout->shades) + " shade tables, 0 to " +
                                                        std::to_string(layout->shades - 1) + ": there is no shade " +
                                                        std::to_string(shade));
    // As the file gives it: a shade table's entry 255 is no swap's, and is shown as it is.
    const std::span<const std::uint8_t> bytes_of_shade =
        layout->shade_tables.subspan(static_cast<std::size_t>(shade) * game::shade_table_bytes, game::shade_table_bytes);
    game::SwapTable table;
    // Copied out because the row is a view and the file's bytes go away when this function
    // returns.
    std::copy(bytes_of_shade.begin(), bytes_of_shade.end(), table.begin());
    return table;
}

}  // namespace

// Fills swaps step by step, so after a failure it may be half filled and is not to be used. The
// game and the --from or --to name are set before the branches because the PLU code reads them
// from swaps.
Status read_swap_file(const Invocation& invocation, SwapAccess access, SwapFile& swaps) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    const game::GameInfo& game = **chosen;
    // Where the game keeps its palette swaps: each kind of source is a branch here.
    swaps.game = &game;
    swaps.game_file = invocation.game_file;
    if (const game::PaletteInfo* palette = game_palette_of(game)) swaps.levels = palette->levels;
    if (Status none = refuse_game_without_swaps(game)) return none;
    // This branch takes no notice of access and leaves swaps.target unset; plu_write works out the
    // target of a PLU by itself.
    if (game.swaps == game::SwapSource::plu_files) return read_plu_swaps(invocation, swaps);
    common::Result<game::GameFile> file =
        game::locate_game_file(game, game::lookup_file_name, optional_name(invocation.game_file));
    if (!file) return file.failure();
    swaps.file = std::move(*file);
    // The target is settled before the file is read, so one that can't be written is refused
    // early. The check for writing is made when the file found is a loose one, not when it is
    // inside an archive.
    if (access == SwapAccess::write) {
        common::Result<std::string> target = game::update_target(swaps.file, game::lookup_file_name);
        if (!target) return target.failure();
        if (!swaps.file.in_archive())
            if (Status failure = game::check_writable(*target)) return failure;
        swaps.target = std::move(*target);
    }
    if (Status failure = game::read_whole_game_file(swaps.file, swaps.bytes)) return failure;
    // Parsed from swaps.bytes and not from a local copy, since the records must have the same
    // lifetime as the bytes they view.
    common::Result<game::LookupRecords> records = game::parse_lookup_records(swaps.bytes);
    if (!records) return records.failure().about(game::describe(swaps.file));
    swaps.records = std::move(*records);
    return std::nullopt;
}

// Gives the palette with two shade tables: shade goes on top of a swap, plain_shade on colours
// shown without one. For LOOKUP.DAT both are the same row; for PLU files shade stays the identity,
// or the colours would be shaded twice. Without --shade both are the identity.
common::Result<GameColours> read_game_colours(const SwapFile& swaps, const Invocation& invocation,
                                              std::string_view needed_for) {
    const game::PaletteInfo* palette = game_palette_of(*swaps.game);
    if (palette == nullptr) return common::failed(swaps.game->title, "has no game palette");
    const common::Result<game::PalettePlace> place =
        game::locate_palette(*swaps.game, *palette, game_palette_from(invocation));
    if (!place) return needed(place.failure(), needed_for);
    const common::Result<game::GamePalette> colours = game::read_palette(*place);
    if (!colours) return needed(colours.failure(), needed_for);
    GameColours result{*colours, tables::identity_swap_table(), tables::identity_swap_table()};
    if (swaps.game->swaps == game::SwapSource::plu_files) {
        // The rows shown are shaded already; the colours as they are, through NORMAL.PLU's row.
        if (invocation.shade && swaps.normal.empty())
            return common::failed(game::normal_plu_name, "No such file or directory; the shade is taken from it");
        result.plain_shade = row_of(swaps.normal, invocation.shade);
        return result;
    }
    if (invocation.shade) {
        // The shade comes from the very file the palette was located in, so the two belong
        // together.
        const common::Result<game::SwapTable> shade = shade_table(place->file, *invocation.shade);
        if (!shade) return shade.failure();
        result.shade = *shade;
        result.plain_shade = *shade;
    }
    return result;
}

// Adds the file's name to the failure, which the record lookup can't know.
common::Result<game::SwapTable> table_in_effect(const SwapFile& swaps, int pal) {
    const common::Result<game::SwapTable> table = game::swap_table_of(swaps.records, pal);
    if (!table) return table.failure().about(game::describe(swaps.file));
    return table;
}

// An explicit choice beats the name: a remap request first, then a given format, then the output's
// extension, and JASC when none of these decides. So a name ending in .rmp still gets a palette
// file if a palette format was asked for. When the first member is true the format beside it is a
// filler.
SwapFileForm output_form(const Invocation& invocation, const std::string& output) {
    if (invocation.remap) return {true, formats::Format::jasc};
    if (invocation.format) return {false, *invocation.format};
    if (output != standard_output_name) {
        if (formats::named_as_remap(output)) return {true, formats::Format::jasc};
        if (const std::optional<formats::Format> named = formats::format_by_extension(output)) return {false, *named};
    }
    return {false, formats::Format::jasc};
}

// The extension is joined as given and has to bring its own dot: pal 7 with ".rmp" becomes
// SWAP007.RMP.
std::string swap_file_name(int pal, std::string_view extension) {
    char name[16];
    // Three digits are a minimum, not a limit. The buffer holds "SWAP", the longest 32-bit int
    // with its sign (11 characters) and the final zero, exactly 16 bytes.
    std::snprintf(name, sizeof name, "SWAP%03d", pal);
    std::string file = name;
    // toupper is undefined for negative values other than EOF, which a plain char may hold, hence
    // the cast to unsigned char first.
    for (char c : extension) file += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return file;
}

// The build callback gets the swaps as just read and answers with a table to store, an empty
// optional to remove the pal, or a failure that ends the change. Both kinds of source hand
// change_game_files two callbacks: one names the files to be written, the other reads, builds and
// returns the writes.
Status change_swap(const Invocation& invocation, const Console& console, const SwapBuild& build) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return chosen.failure();
    const game::GameInfo& game = **chosen;
    if (Status none = refuse_game_without_swaps(game)) return none;
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    if (game.swaps == game::SwapSource::plu_files) {
        const game::ChangeTargets targets = [&]() -> common::Result<std::vector<std::string>> {
            const common::Result<const char*> name = plu_name(invocation.pal);
            if (!name) return name.failure();
            const common::Result<game::GameFile> file = game::locate_game_file(game, *name, from);
            if (!file && !file.failure().absent) return file.failure();
            // An absent PLU is named by its bare file name, the same target plu_write falls back
            // to; the two have to agree.
            return std::vector<std::string>{file ? game::file_written(*file, *name) : std::string(*name)};
        };
        return change_game_files(invocation, console, targets, [&]() -> common::Result<game::Change> {
            SwapFile swaps;
            if (Status failure = read_swap_file(invocation, SwapAccess::write, swaps)) return *failure;
            const common::Result<std::optional<game::SwapTable>> table = build(swaps);
            if (!table) return table.failure();
            // An empty optional asks for removal, which makes sense for records in LOOKUP.DAT but
            // not for a PLU, which is a file of its own.
            if (!*table) return Failure{game.title, "needs all fifteen of its PLU files: none is removed"};
            common::Result<game::GameWrite> write = plu_write(swaps, invocation.pal, **table);
            if (!write) return write.failure();
            game::Change change;
            change.writes.push_back(std::move(*write));
            return change;
        });
    }
    const game::ChangeTargets targets = [&] { return file_to_change(game, game::lookup_file_name, from); };
    return change_game_files(invocation, console, targets, [&]() -> common::Result<game::Change> {
        SwapFile swaps;
        if (Status failure = read_swap_file(invocation, SwapAccess::write, swaps)) return *failure;
        const common::Result<std::optional<game::SwapTable>> table = build(swaps);
        if (!table) return table.failure();
        // A table is put as the pal's record; an empty optional takes the pal's records out.
        // Either way this yields an edit, and swaps.bytes is still untouched.
        const common::Result<game::LookupEdit> edit = *table ? game::put_swap_table(swaps.records, invocation.pal, **table)
                                                             : game::remove_swap_tables(swaps.records, invocation.pal);
        if (!edit) return edit.failure().about(game::describe(swaps.file));
        std::string said;
        if (invocation.dry_run) {
            // Said before the bytes move into the write: the records are views into them.
            std::vector<std::uint8_t> after = swaps.bytes;
            // The edit is tried on a copy, which is parsed again and compared with the old
            // records. Editing swaps.bytes itself would change the data under those records.
            game::apply_lookup_edit(after, *edit);
            const common::Result<game::LookupRecords> records_after = game::parse_lookup_records(after);
            if (!records_after) return records_after.failure().about(game::describe(swaps.file));
            said = game::describe_record_changes(swaps.records, *records_after);
        }
        // The bytes are moved away here, so swaps.records must not be read from this point on.
        return game::Change{{game::lookup_edit_write(swaps.file, swaps.target, std::move(swaps.bytes), *edit)},
                            std::move(said)};
    });
}

}  // namespace cli
