// tile show N, tile extract N, tile list: the game's art in the terminal and as PNG files.
#include "cli/tile_commands.h"

#include <cstdio>
#include <string>

#include "pictures/console_output.h"
#include "cli/output_files.h"
#include "pictures/swatches.h"
#include "os/console_code_page.h"
#include "os/terminal_size.h"
#include "pictures/tile_picture.h"
#include "cli/tile_source.h"
#include "formats/png_indexed.h"

namespace cli {

namespace {

// TILE0042.PNG, TILE1405.PNG.
std::string default_tile_output(std::uint32_t tile) {
    // The width in %04u is a minimum, not a limit: 42 gives TILE0042.PNG and 123456 gives
    // TILE123456.PNG. A 32-bit number has at most ten digits, so the name takes no more than 18
    // characters and fits the buffer.
    char name[32];
    std::snprintf(name, sizeof name, "TILE%04u.PNG", static_cast<unsigned>(tile));
    return name;
}

// tile show draws with colours on a terminal, or not at all: a picture has no plain form.
Status refuse_without_colours(const Console& console, std::uint32_t tile) {
    // An empty Status means carry on; a caller returns at once with one that is set.
    if (show_style(console) != pictures::ShowStyle::plain) return std::nullopt;
    return Failure{"standard output",
                   std::string(console.out_is_terminal ? "NO_COLOR is set" : "is not a terminal") +
                       ", and tile show draws in colour on a terminal; paltrove tile extract " + std::to_string(tile) +
                       " writes the tile to " + default_tile_output(tile)};
}

// The finders stay beside the tile because the colours are read through them afterwards, without a
// second search.
struct TileToDraw {
    TileFinders finders;
    FoundTile held;
};

// The finders are moved into the result only once find_tile, which reads through them by
// reference, is done.
common::Result<TileToDraw> tile_to_draw(const Invocation& invocation, std::uint32_t tile) {
    common::Result<TileFinders> finders = tile_finders(invocation);
    if (!finders) return finders.failure();
    common::Result<FoundTile> held = find_tile(*finders, tile);
    if (!held) return held.failure();
    return TileToDraw{std::move(*finders), std::move(*held)};
}

// Empty without a shade, so a caption can append it unconditionally: shade 5 turns "tile 42" into
// "tile 42, shade 5".
std::string shade_label(const Invocation& invocation) {
    return invocation.shade ? ", shade " + std::to_string(*invocation.shade) : std::string();
}

}  // namespace

// Needs invocation.tile to be set. The console is checked before any game file is looked for, and
// the drawing is built whole before it is written, so a failure to find the tile or its colours
// prints no part of a picture.
Status run_tile_show(const Invocation& invocation, const Console& console) {
    const std::uint32_t tile = *invocation.tile;
    if (Status refused = refuse_without_colours(console, tile)) return refused;
    common::Result<TileToDraw> found = tile_to_draw(invocation, tile);
    if (!found) return found.failure();
    const common::Result<pictures::DrawnColours> colours =
        drawn_colours(invocation, found->finders, invocation.swap, invocation.shade);
    if (!colours) return colours.failure();
    const std::string drawing =
        render_tile(pictures::pixels_of(found->held.columns), *colours, show_style(console), os::terminal_size(console.out));
    // Declared before the write and alive until the function returns, so that it covers all the
    // output of the half blocks, which are UTF-8.
    const os::Utf8ConsoleOutput half_blocks(console.out);
    return write_to_console(console, drawing);
}

Status run_tile_extract(const Invocation& invocation, const Console& console) {
    if (invocation.last_tile) return run_tile_extract_range(invocation, console);
    const std::uint32_t tile = *invocation.tile;
    const std::string output = invocation.output.empty() ? default_tile_output(tile) : invocation.output;
    common::Result<TileToDraw> found = tile_to_draw(invocation, tile);
    if (!found) return found.failure();
    // This has to wait until the tile is found, because the file that holds it is one of the paths
    // the output is checked against.
    if (Status refused = refuse_replacing(found->finders.game_files.game, output, found->held.file.file.path,
                                          OutputOf::tile)) return refused;
    // Here the input is a palette file, which drawn_colours reads further down; the output is
    // checked against it too.
    if (!invocation.input.empty()) {
        if (Status refused = refuse_replacing(found->finders.game_files.game, output, invocation.input)) return refused;
    }
    const common::Result<pictures::DrawnColours> colours =
        drawn_colours(invocation, found->finders, invocation.swap, invocation.shade);
    if (!colours) return colours.failure();

    art::Tile pixels = found->held.rows();
    formats::IndexedImage image;
    image.width = pixels.width;
    image.height = pixels.height;
    image.pixels = std::move(pixels.pixels);
    // The pixels keep their stored indexes, and a swap or shade shows only in the palette. If the
    // swap sends 10 to 50, a pixel of 10 stays 10 and palette entry 10 takes the colour of 50.
    image.palette = *colours;
    image.transparent = art::transparent_index;
    return write_output(output, formats::write_indexed_png(image), console);
}

Status run_tile_list(const Invocation& invocation, const Console& console) {
    common::Result<TileFinders> finders = tile_finders(invocation);
    if (!finders) return finders.failure();
    const common::Result<std::vector<LocatedTileFile>> files = locate_tile_files(*finders);
    if (!files) return files.failure();
    // Every file gets its line, a broken one too; the first of those is the failure.
    std::string listing;
    Status first_problem;
    for (const LocatedTileFile& file : *files) {
        char name[32];
        // Pads the name to 14 columns: TILES000.ART has 12 characters, so two blanks follow it.
        std::snprintf(name, sizeof name, "%-14s", file.name.c_str());
        listing += name + describe_tile_file(file) + "\n";
        if (!file.tables && !first_problem) first_problem = file.tables.failure();
    }
    // A failed write is reported ahead of a broken tile file, whose failure is returned only after
    // the listing is out.
    if (Status failure = write_to_console(console, listing)) return failure;
    return first_problem;
}

Status show_tile_beside_swap(const Invocation& invocation, const Console& console, std::uint32_t tile, int pal) {
    if (Status refused = refuse_without_colours(console, tile)) return refused;
    common::Result<TileToDraw> found = tile_to_draw(invocation, tile);
    if (!found) return found.failure();
    // Both drawings go through the same shade, so the swap is the only difference between them.
    // The swap comes from `pal`; invocation.swap is not used here.
    const common::Result<pictures::DrawnColours> as_is = drawn_colours(invocation, found->finders, std::nullopt, invocation.shade);
    if (!as_is) return as_is.failure();
    const common::Result<pictures::DrawnColours> swapped = drawn_colours(invocation, found->finders, pal, invocation.shade);
    if (!swapped) return swapped.failure();
    const std::string drawing = render_tiles_side_by_side(
        pictures::pixels_of(found->held.columns), *as_is, "tile " + std::to_string(tile) + shade_label(invocation),
        *swapped, "pal " + std::to_string(pal) + shade_label(invocation), show_style(console),
        os::terminal_size(console.out));
    const os::Utf8ConsoleOutput half_blocks(console.out);
    return write_to_console(console, drawing);
}

}  // namespace cli
