// The bare binary palettes: 768 bytes of red, green and blue, colour 0 first. raw and act hold
// 8-bit levels, vga the game's own 6-bit ones. An Adobe colour table may carry four more bytes:
// how many colours it holds and which one is transparent, both big-endian.

#include <algorithm>
#include <string>

#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/signatures.h"

namespace formats::codecs {

namespace {

using signatures::act_with_count_size;

std::string size_error(std::size_t size, const char* what) {
    if (size % 3 == 0 && size < game::palette_bytes) return colour_count_error(size / 3);
    return "is " + std::to_string(size) + " bytes long, not 768 (" + what + ")";
}

FileColoursResult eight_bit_colours(Bytes bytes) {
    FileColours colours{};
    std::copy(bytes.begin(), bytes.begin() + game::palette_bytes, colours.bytes);
    return colours;
}

std::vector<std::uint8_t> eight_bit_bytes(const FileColours& colours) {
    return std::vector<std::uint8_t>(colours.bytes, colours.bytes + game::palette_bytes);
}

}  // namespace

FileColoursResult read_raw(Bytes bytes) {
    if (bytes.size() != game::palette_bytes)
        return common::failed(size_error(bytes.size(), "256 colours of three 8-bit levels"));
    return eight_bit_colours(bytes);
}

std::vector<std::uint8_t> write_raw(const FileColours& colours) { return eight_bit_bytes(colours); }

// The count in the tail must be 256, or 0, which some writers leave there for a full table. The
// transparent colour has no place in the game's palette and is not looked at.
FileColoursResult read_act(Bytes bytes) {
    if (bytes.size() != game::palette_bytes && bytes.size() != act_with_count_size) {
        return common::failed(bytes.size() % 3 == 0 && bytes.size() < game::palette_bytes
                                  ? colour_count_error(bytes.size() / 3)
                                  : "is " + std::to_string(bytes.size()) +
                                        " bytes long; an Adobe colour table is 768 bytes, or 772 with its "
                                        "colour count");
    }
    if (bytes.size() == act_with_count_size) {
        const std::size_t count = std::size_t{bytes[768]} << 8 | bytes[769];
        if (count != 0 && count != game::palette_colours) return common::failed(colour_count_error(count));
    }
    return eight_bit_colours(bytes.first(game::palette_bytes));
}

// Exactly 768 bytes: one reader refuses the form with the count.
std::vector<std::uint8_t> write_act(const FileColours& colours) { return eight_bit_bytes(colours); }

// A byte above 63 cannot be a 6-bit level, so the file is not what vga says it is.
FileColoursResult read_vga(Bytes bytes) {
    if (bytes.size() != game::palette_bytes)
        return common::failed(size_error(bytes.size(), "256 colours of three 6-bit levels"));
    FileColours colours{};
    for (int i = 0; i < game::palette_bytes; ++i) {
        if (bytes[i] > 63) {
            return common::failed("byte " + std::to_string(i) + " is " + std::to_string(bytes[i]) +
                                  ", above the 6-bit levels 0 to 63 (an 8-bit palette is read with -f raw)");
        }
        colours.bytes[i] = static_cast<std::uint8_t>(bytes[i] * 4);
    }
    return colours;
}

// The 8-bit level's top six bits. A 6-bit game byte above 63 comes here as its x 4, which wraps
// at 256, so vga writes it as byte mod 64, the level every 8-bit format carries for it, and so
// what vga writes, its own reader takes.
std::vector<std::uint8_t> write_vga(const FileColours& colours) {
    std::vector<std::uint8_t> bytes(game::palette_bytes);
    for (int i = 0; i < game::palette_bytes; ++i) bytes[i] = static_cast<std::uint8_t>(colours.bytes[i] / 4);
    return bytes;
}

}  // namespace formats::codecs
