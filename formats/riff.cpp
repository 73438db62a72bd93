// The Microsoft RIFF palette: a "RIFF" file of form "PAL " whose "data" chunk holds a LOGPALETTE,
// a version (0x0300), the number of entries and then red, green, blue and a flags byte for each.
// All numbers are little-endian. Reading walks the chunks inside the RIFF form, passing over the
// ones it does not know, and never trusts a size beyond the bytes that are there.

#include <string>

#include "common/little_endian.h"
#include "formats/codecs.h"
#include "formats/colour_list.h"

namespace formats::codecs {

namespace {

constexpr std::size_t header_size = 12;  // "RIFF", the form's size, "PAL "
constexpr std::size_t chunk_header_size = 8;
constexpr std::size_t logpalette_header_size = 4;
constexpr std::uint16_t logpalette_version = 0x0300;

bool has_id(Bytes bytes, std::size_t at, const char (&id)[5]) {
    for (std::size_t i = 0; i < 4; ++i)
        if (bytes[at + i] != static_cast<std::uint8_t>(id[i])) return false;
    return true;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

PaletteRead failure(std::string error) {
    PaletteRead read;
    read.error = std::move(error);
    return read;
}

PaletteRead read_logpalette(Bytes data) {
    if (data.size() < logpalette_header_size)
        return failure("the RIFF palette's data chunk is too short to hold a colour count");
    // The version is not checked: writers differ, and the layout does not depend on it.
    const std::size_t count = common::little_endian_16(data.data() + 2);
    if (count != game::palette_colours) return failure(colour_count_error(count));
    if (data.size() < logpalette_header_size + 4 * count)
        return failure("the RIFF palette's data chunk ends before its 256th colour");
    ColourList list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = logpalette_header_size + 4 * i;
        list.add(data[at], data[at + 1], data[at + 2]);
    }
    return list.result();
}

}  // namespace

PaletteRead read_riff(Bytes bytes) {
    if (bytes.size() < header_size || !has_id(bytes, 0, "RIFF") || !has_id(bytes, 8, "PAL "))
        return failure("not a RIFF palette (it does not start with RIFF and PAL)");
    // The form ends where its size says, or at the end of the file if that comes first.
    std::size_t end = bytes.size();
    const std::uint32_t form_size = common::little_endian_32(bytes.data() + 4);
    if (form_size >= 4 && form_size - 4 < bytes.size() - header_size) end = header_size + (form_size - 4);

    std::size_t at = header_size;
    while (end - at >= chunk_header_size) {
        const std::size_t size = common::little_endian_32(bytes.data() + at + 4);
        const std::size_t body = at + chunk_header_size;
        if (size > end - body) {
            return failure(has_id(bytes, at, "data")
                               ? "the RIFF palette's data chunk runs past the end of the file"
                               : "a chunk of the RIFF palette runs past the end of the file");
        }
        if (has_id(bytes, at, "data")) return read_logpalette(bytes.subspan(body, size));
        // Chunks start on even offsets: an odd-sized one has a pad byte after it.
        at = body + size + (size & 1);
        if (at > end) break;
    }
    return failure("the RIFF palette has no data chunk");
}

std::vector<std::uint8_t> write_riff(const game::GamePalette& colours) {
    constexpr std::uint32_t data_size = logpalette_header_size + 4 * game::palette_colours;
    std::vector<std::uint8_t> out;
    out.reserve(header_size + chunk_header_size + data_size);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 4 + chunk_header_size + data_size);
    out.insert(out.end(), {'P', 'A', 'L', ' ', 'd', 'a', 't', 'a'});
    put32(out, data_size);
    out.push_back(logpalette_version & 0xff);
    out.push_back(logpalette_version >> 8);
    out.push_back(game::palette_colours & 0xff);
    out.push_back(game::palette_colours >> 8);
    for (int i = 0; i < game::palette_colours; ++i) {
        for (int c = 0; c < 3; ++c)
            out.push_back(static_cast<std::uint8_t>(game::game_to_text(colours.bytes[3 * i + c])));
        out.push_back(0);  // flags: an ordinary colour
    }
    return out;
}

}  // namespace formats::codecs
