// Reading and writing by format: each format's codec, chosen from the table's order.

#include "formats/formats.h"

#include "formats/codecs.h"

namespace formats {

// Picks one codec by the Format value, for reading and for writing alike, and hands its result
// straight back, with no check or conversion of levels in between. Neither function keeps state,
// so calls may come in any order.
PaletteRead read_palette(Format format, std::span<const std::uint8_t> bytes) {
    switch (format) {
    case Format::jasc: return codecs::read_jasc(bytes);
    case Format::gimp: return codecs::read_gimp(bytes);
    case Format::act: return codecs::read_act(bytes);
    case Format::riff: return codecs::read_riff(bytes);
    case Format::raw: return codecs::read_raw(bytes);
    case Format::vga: return codecs::read_vga(bytes);
    case Format::hex: return codecs::read_hex(bytes);
    case Format::paintnet: return codecs::read_paintnet(bytes);
    case Format::png: return codecs::read_png(bytes);
    }
    // Reached by a value that is no enumerator, such as 9 cast to Format, since png is 8. With no
    // default in the switch, compilers that check enum switches can warn of an enumerator left
    // without a case.
    PaletteRead unknown;
    unknown.error = "is in no format this program knows";
    return unknown;
}

// The name goes to gimp and paintnet alone; for the other formats it is dropped without a message.
std::vector<std::uint8_t> write_palette(Format format, const game::GamePalette& colours,
                                        std::string_view palette_name) {
    switch (format) {
    case Format::jasc: return codecs::write_jasc(colours);
    case Format::gimp: return codecs::write_gimp(colours, palette_name);
    case Format::act: return codecs::write_act(colours);
    case Format::riff: return codecs::write_riff(colours);
    case Format::raw: return codecs::write_raw(colours);
    case Format::vga: return codecs::write_vga(colours);
    case Format::hex: return codecs::write_hex(colours);
    case Format::paintnet: return codecs::write_paintnet(colours, palette_name);
    case Format::png: return codecs::write_png(colours);
    }
    // A bare byte vector has no room for an error text, so an unknown format shows as an empty
    // result, which the caller must check before writing a file.
    return {};
}

}  // namespace formats
