// PNG through libpng, reading from and writing to memory. libpng reports errors by longjmp, so
// the functions that call setjmp hold no C++ object with a destructor, and the callbacks that
// libpng calls let no exception out into it.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/png_swatches.h"

namespace formats::codecs {

namespace {

using namespace png_swatches;

// What a read or a write carries through libpng's callbacks.
struct PngIo {
    const std::uint8_t* input;
    std::size_t input_size;
    std::size_t input_at;
    std::vector<std::uint8_t>* output;
    char message[160];
    bool too_large;
};

void on_error(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::strncpy(io->message, message != nullptr ? message : "unknown error", sizeof io->message - 1);
    io->message[sizeof io->message - 1] = '\0';
    png_longjmp(png, 1);
}

// libpng says that a limit was passed in a warning ("Image width exceeds user limit in IHDR")
// and then fails with "Invalid IHDR data".
void on_warning(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    if (message != nullptr && std::strstr(message, "exceeds user limit") != nullptr) io->too_large = true;
}

void on_read(png_structp png, png_bytep into, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    if (length > io->input_size - io->input_at) png_error(png, "the file ends too soon");
    std::memcpy(into, io->input + io->input_at, length);
    io->input_at += length;
}

void on_write(png_structp png, png_bytep bytes, png_size_t length) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool stored = true;
    try {
        io->output->insert(io->output->end(), bytes, bytes + length);
    } catch (const std::bad_alloc&) {
        stored = false;
    }
    if (!stored) png_error(png, "out of memory");
}

void on_flush(png_structp) {}

enum class Decoded : std::uint8_t { palette, not_indexed, too_large, corrupt };

struct PngPalette {
    png_color colours[256];
    int count;
};

// Reads the palette, then the whole image a row at a time into one fixed buffer, so that a
// damaged or cut-off file is refused although its palette came first.
Decoded decode(PngIo& io, PngPalette& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning);
    if (png == nullptr) return Decoded::corrupt;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Decoded::corrupt;
    }
    static_assert(sizeof(png_byte) == 1);
    png_byte row[largest_side];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::corrupt;
    }
    png_set_read_fn(png, &io, on_read);
    png_set_user_limits(png, largest_side, largest_side);
    png_set_chunk_malloc_max(png, 8 << 20);  // no text or profile chunk may ask for more
    png_set_chunk_cache_max(png, 128);

    png_read_info(png, info);
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::not_indexed;
    }
    png_colorp colours = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &colours, &count) == 0 || count < 0 || count > 256) count = 0;
    std::memcpy(result.colours, colours, sizeof(png_color) * static_cast<std::size_t>(count));
    result.count = count;

    // Palette images have at most 8 bits a pixel, so a row fits the buffer.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > sizeof row) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Decoded::too_large;
    }
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row, nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Decoded::palette;
}

bool encode(PngIo& io, const png_color (&colours)[256]) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    png_byte row[image_side];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &io, on_write, on_flush);
    png_set_IHDR(png, info, image_side, image_side, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, colours, 256);
    png_write_info(png, info);
    for (int y = 0; y < image_side; ++y) {
        for (int x = 0; x < image_side; ++x) row[x] = index_at(x, y);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

PaletteResult read_png(Bytes bytes) {
    if (!has_signature(bytes.data(), bytes.size())) return common::failed(not_png_message);
    PngIo io{bytes.data(), bytes.size(), 0, nullptr, {}, false};
    PngPalette palette{};
    switch (decode(io, palette)) {
    case Decoded::palette: break;
    case Decoded::not_indexed: return common::failed(not_indexed_message);
    case Decoded::too_large: return common::failed(too_large_message);
    case Decoded::corrupt:
        return common::failed(io.too_large ? std::string(too_large_message)
                                           : corrupt_message(io.message[0] != '\0' ? io.message
                                                                                     : "libpng cannot read it"));
    }
    ColourList list;
    for (int i = 0; i < palette.count; ++i)
        list.add(palette.colours[i].red, palette.colours[i].green, palette.colours[i].blue);
    return list.result();
}

std::vector<std::uint8_t> write_png(const game::GamePalette& colours) {
    png_color plte[256];
    for (int i = 0; i < 256; ++i) {
        plte[i].red = static_cast<png_byte>(game::game_to_text(colours.bytes[3 * i]));
        plte[i].green = static_cast<png_byte>(game::game_to_text(colours.bytes[3 * i + 1]));
        plte[i].blue = static_cast<png_byte>(game::game_to_text(colours.bytes[3 * i + 2]));
    }
    std::vector<std::uint8_t> out;
    PngIo io{nullptr, 0, 0, &out, {}, false};
    if (!encode(io, plte)) out.clear();
    return out;
}

}  // namespace formats::codecs
