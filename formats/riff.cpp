// The Microsoft RIFF palette: a "RIFF" file of form "PAL " whose "data" chunk holds a LOGPALETTE,
// a version (0x0300), the number of entries and then red, green, blue and a flags byte for each.
// All numbers are little-endian. Reading walks the chunks inside the RIFF form, passing over the
// ones it does not know, and never trusts a size beyond the bytes that are there.

#include <string>

#include "common/little_endian.h"
#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/signatures.h"

namespace formats::codecs {

namespace {

using signatures::holds_at;

// "RIFF", the form's size, "PAL "
constexpr std::size_t header_size = signatures::riff_form_at + signatures::riff_palette_form.size();
constexpr std::size_t chunk_header_size = 8;
constexpr std::string_view data_id = "data";
constexpr std::size_t logpalette_header_size = 4;
constexpr std::uint16_t logpalette_version = 0x0300;

void put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void put(std::vector<std::uint8_t>& out, std::string_view id) { out.insert(out.end(), id.begin(), id.end()); }

common::Failure failure(std::string reason) { return common::failed(std::move(reason)); }

FileColoursResult read_logpalette(Bytes data) {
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

FileColoursResult read_riff(Bytes bytes) {
    if (!holds_at(bytes, 0, signatures::riff) ||
        !holds_at(bytes, signatures::riff_form_at, signatures::riff_palette_form))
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
            return failure(holds_at(bytes, at, data_id)
                               ? "the RIFF palette's data chunk runs past the end of the file"
                               : "a chunk of the RIFF palette runs past the end of the file");
        }
        if (holds_at(bytes, at, data_id)) return read_logpalette(bytes.subspan(body, size));
        // Chunks start on even offsets: an odd-sized one has a pad byte after it.
        at = body + size + (size & 1);
        if (at > end) break;
    }
    return failure("the RIFF palette has no data chunk");
}

std::vector<std::uint8_t> write_riff(const FileColours& colours) {
    constexpr std::uint32_t data_size = logpalette_header_size + 4 * game::palette_colours;
    std::vector<std::uint8_t> out;
    out.reserve(header_size + chunk_header_size + data_size);
    put(out, signatures::riff);
    put32(out, 4 + chunk_header_size + data_size);
    put(out, signatures::riff_palette_form);
    put(out, data_id);
    put32(out, data_size);
    out.push_back(logpalette_version & 0xff);
    out.push_back(logpalette_version >> 8);
    out.push_back(game::palette_colours & 0xff);
    out.push_back(game::palette_colours >> 8);
    for (int i = 0; i < game::palette_colours; ++i) {
        for (int c = 0; c < 3; ++c)
            out.push_back(static_cast<std::uint8_t>(colours.bytes[3 * i + c]));
        out.push_back(0);  // flags: an ordinary colour
    }
    return out;
}

}  // namespace formats::codecs
