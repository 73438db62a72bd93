// PNG through libpng, reading from and writing to memory. libpng reports errors by longjmp, so
// the functions that call setjmp make no C++ object with a destructor after it (the one made
// before, which frees libpng's structures, lives on when the jump lands), and the callbacks that
// libpng calls let no exception out into it.

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/png_image.h"
#include "formats/png_indexed.h"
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

enum class Decoded : std::uint8_t { palette, not_indexed, too_large, corrupt, no_memory };

struct PngPalette {
    png_color colours[256];
    int count;
};

// Sets up the reading of an image from `io` within the limits and reads its header; false when it
// is not an indexed-colour image. libpng may jump from here to the caller's setjmp: nothing here
// needs unwinding.
bool start_indexed_read(png_structp png, png_infop info, PngIo& io) {
    png_set_read_fn(png, &io, on_read);
    png_set_user_limits(png, largest_side, largest_side);
    png_set_chunk_malloc_max(png, 8 << 20);  // no text or profile chunk may ask for more
    png_set_chunk_cache_max(png, 128);
    png_read_info(png, info);
    return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
}

// Copies the image's PLTE into `colours` and gives how many it holds: 0 when the image has none,
// or one libpng would not give whole. Called after start_indexed_read.
int copy_palette(png_structp png, png_infop info, png_color (&colours)[256]) {
    png_colorp read = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &read, &count) == 0 || read == nullptr || count < 0 || count > 256) return 0;
    std::memcpy(colours, read, sizeof(png_color) * static_cast<std::size_t>(count));
    return count;
}

// Reads the palette, then the whole image a row at a time into one fixed buffer, so that a
// damaged or cut-off file is refused although its palette came first.
// A read's libpng structures, destroyed on every way out of the function that holds them: where
// libpng fails it jumps back to that function's setjmp, which then returns.
struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;

    explicit ReadStructs(PngIo& io) : png(png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning)) {
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~ReadStructs() {
        if (png != nullptr) png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    }
    ReadStructs(const ReadStructs&) = delete;
    ReadStructs& operator=(const ReadStructs&) = delete;

    bool made() const { return png != nullptr && info != nullptr; }
};

Decoded decode(PngIo& io, PngPalette& result) {
    const ReadStructs read(io);
    if (!read.made()) return Decoded::corrupt;
    png_structp const png = read.png;
    png_infop const info = read.info;
    static_assert(sizeof(png_byte) == 1);
    png_byte row[largest_side];
    if (setjmp(png_jmpbuf(png))) return Decoded::corrupt;
    if (!start_indexed_read(png, info, io)) return Decoded::not_indexed;
    result.count = copy_palette(png, info, result.colours);

    // Palette images have at most 8 bits a pixel, so a row fits the buffer.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) > sizeof row) return Decoded::too_large;
    const png_uint_32 height = png_get_image_height(png, info);
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, row, nullptr);
    png_read_end(png, nullptr);
    return Decoded::palette;
}

// An image to encode: 8-bit palette indexes, a row at a time from `row`, which gives row y (in
// a buffer of its own or in the image itself).
struct EncodeSource {
    png_uint_32 width;
    png_uint_32 height;
    const png_color* colours;  // 256 of them
    int transparent;           // the index that a tRNS chunk makes transparent, or -1 for none
    const png_byte* (*row)(void* context, png_uint_32 y);
    void* context;
    int compression_level = -1;  // zlib's level, or -1 for libpng's default
};

bool encode(PngIo& io, const EncodeSource& source) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, on_error, on_warning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Colour i's alpha for tRNS: opaque up to the transparent index, which is the last entry.
    png_byte alpha[256];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &io, on_write, on_flush);
    if (source.compression_level >= 0) png_set_compression_level(png, source.compression_level);
    png_set_IHDR(png, info, source.width, source.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, source.colours, 256);
    if (source.transparent >= 0) {
        std::memset(alpha, 255, sizeof alpha);
        alpha[source.transparent] = 0;
        png_set_tRNS(png, info, alpha, source.transparent + 1, nullptr);
    }
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < source.height; ++y) png_write_row(png, source.row(source.context, y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The rows of the swatch image, made one at a time.
struct SwatchRows {
    png_byte row[image_side];
};

const png_byte* swatch_row(void* context, png_uint_32 y) {
    auto* rows = static_cast<SwatchRows*>(context);
    for (int x = 0; x < image_side; ++x) rows->row[x] = index_at(x, static_cast<int>(y));
    return rows->row;
}

const png_byte* image_row(void* context, png_uint_32 y) {
    const auto* image = static_cast<const IndexedImage*>(context);
    return image->pixels.data() + std::size_t{y} * image->width;
}

// What an indexed image's decoding finds besides its pixels.
struct ImageFacts {
    png_uint_32 width;
    png_uint_32 height;
    png_color colours[256];
    int count;
    png_byte alpha[256];
    int alpha_count;
};

// Room for the pixels, or false when there is no memory for them; no exception may pass through
// libpng's frames.
bool make_room(std::vector<std::uint8_t>& pixels, std::size_t size) noexcept {
    try {
        pixels.resize(size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Deflate packs at most 1032 bytes into one, so image data that would unpack to more than this
// many times the whole file cannot be whole: the image is refused before room is made for it.
constexpr std::uint64_t largest_unpacking = 1032;

// Reads an indexed image whole: its facts, then its rows into `pixels`, one byte a pixel.
Decoded decode_image(PngIo& io, ImageFacts& facts, std::vector<std::uint8_t>& pixels) {
    const ReadStructs read(io);
    if (!read.made()) return Decoded::corrupt;
    png_structp const png = read.png;
    png_infop const info = read.info;
    if (setjmp(png_jmpbuf(png))) return Decoded::corrupt;
    if (!start_indexed_read(png, info, io)) return Decoded::not_indexed;
    facts.count = copy_palette(png, info, facts.colours);
    png_bytep alpha = nullptr;
    facts.alpha_count = 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS) == 0 ||
        png_get_tRNS(png, info, &alpha, &facts.alpha_count, nullptr) == 0 || facts.alpha_count < 0)
        facts.alpha_count = 0;
    if (facts.alpha_count > 256) facts.alpha_count = 256;
    if (facts.alpha_count > 0) std::memcpy(facts.alpha, alpha, static_cast<std::size_t>(facts.alpha_count));
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    if (std::uint64_t{facts.height} * (png_get_rowbytes(png, info) + 1) > largest_unpacking * io.input_size) {
        std::strncpy(io.message, "its image data is too short for its size", sizeof io.message - 1);
        return Decoded::corrupt;
    }

    // Pixels of fewer than 8 bits are unpacked to a byte each; interlaced images are put
    // together in place, pass after pass.
    png_set_packing(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != facts.width) return Decoded::too_large;
    if (!make_room(pixels, std::size_t{facts.width} * facts.height)) return Decoded::no_memory;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < facts.height; ++y)
            png_read_row(png, pixels.data() + std::size_t{y} * facts.width, nullptr);
    png_read_end(png, nullptr);
    return Decoded::palette;
}

// What the decoding of an image of any kind finds besides its pixels.
struct AnyImageFacts {
    png_uint_32 width;
    png_uint_32 height;
    bool indexed;
    png_color colours[256];
    int count;
    png_byte alpha[256];
    int alpha_count;
};

// Reads an image of any kind whole into `pixels`: an indexed one a byte a pixel, any other as
// 8-bit RGBA. The same limits as decode_image's, with tiles' largest side.
Decoded decode_any_image(PngIo& io, AnyImageFacts& facts, std::vector<std::uint8_t>& pixels) {
    const ReadStructs read(io);
    if (!read.made()) return Decoded::corrupt;
    png_structp const png = read.png;
    png_infop const info = read.info;
    if (setjmp(png_jmpbuf(png))) return Decoded::corrupt;
    png_set_read_fn(png, &io, on_read);
    png_set_user_limits(png, largest_image_side, largest_image_side);
    png_set_chunk_malloc_max(png, 8 << 20);
    png_set_chunk_cache_max(png, 128);
    png_read_info(png, info);
    facts.width = png_get_image_width(png, info);
    facts.height = png_get_image_height(png, info);
    const int colour_type = png_get_color_type(png, info);
    facts.indexed = colour_type == PNG_COLOR_TYPE_PALETTE;
    facts.count = 0;
    facts.alpha_count = 0;
    if (facts.indexed) {
        facts.count = copy_palette(png, info, facts.colours);
        png_bytep alpha = nullptr;
        if (png_get_valid(png, info, PNG_INFO_tRNS) == 0 ||
            png_get_tRNS(png, info, &alpha, &facts.alpha_count, nullptr) == 0 || facts.alpha_count < 0)
            facts.alpha_count = 0;
        if (facts.alpha_count > 256) facts.alpha_count = 256;
        if (facts.alpha_count > 0) std::memcpy(facts.alpha, alpha, static_cast<std::size_t>(facts.alpha_count));
    }
    if (std::uint64_t{facts.height} * (png_get_rowbytes(png, info) + 1) > largest_unpacking * io.input_size) {
        std::strncpy(io.message, "its image data is too short for its size", sizeof io.message - 1);
        return Decoded::corrupt;
    }

    std::size_t pixel_bytes = 1;
    if (facts.indexed) {
        png_set_packing(png);
    } else {
        // Everything to 8-bit RGBA: fewer bits of grey and a tRNS colour expanded, 16 bits scaled
        // down, grey made RGB, and an opaque alpha added where the image has none.
        png_set_expand(png);
        png_set_scale_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        pixel_bytes = 4;
    }
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t row_bytes = std::size_t{facts.width} * pixel_bytes;
    if (png_get_rowbytes(png, info) != row_bytes) return Decoded::too_large;
    if (!make_room(pixels, row_bytes * facts.height)) return Decoded::no_memory;
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < facts.height; ++y) png_read_row(png, pixels.data() + row_bytes * y, nullptr);
    png_read_end(png, nullptr);
    return Decoded::palette;
}

// The message of a refusal, as read_png words it.
std::string refusal(Decoded decoded, const PngIo& io) {
    switch (decoded) {
    case Decoded::not_indexed: return not_indexed_message;
    case Decoded::too_large: return too_large_message;
    case Decoded::no_memory: return "cannot be read: there is no memory for its pixels";
    default:
        return io.too_large ? std::string(too_large_message)
                            : corrupt_message(io.message[0] != '\0' ? io.message : "libpng cannot read it");
    }
}

}  // namespace

FileColoursResult read_png(Bytes bytes) {
    if (!has_signature(bytes.data(), bytes.size())) return common::failed(not_png_message);
    PngIo io{bytes.data(), bytes.size(), 0, nullptr, {}, false};
    PngPalette palette{};
    if (const Decoded decoded = decode(io, palette); decoded != Decoded::palette)
        return common::failed(refusal(decoded, io));
    ColourList list;
    for (int i = 0; i < palette.count; ++i)
        list.add(palette.colours[i].red, palette.colours[i].green, palette.colours[i].blue);
    return list.result();
}

common::Result<std::vector<std::uint8_t>> write_png(const FileColours& colours) {
    png_color plte[256];
    for (int i = 0; i < 256; ++i) {
        plte[i].red = static_cast<png_byte>(colours.bytes[3 * i]);
        plte[i].green = static_cast<png_byte>(colours.bytes[3 * i + 1]);
        plte[i].blue = static_cast<png_byte>(colours.bytes[3 * i + 2]);
    }
    std::vector<std::uint8_t> out;
    PngIo io{nullptr, 0, 0, &out, {}, false};
    SwatchRows rows;
    if (!encode(io, {image_side, image_side, plte, -1, swatch_row, &rows})) return common::failed(encode_failure);
    return out;
}

}  // namespace formats::codecs

namespace formats {

using namespace png_swatches;
using codecs::Decoded;

common::Result<std::vector<std::uint8_t>> write_indexed_png(const IndexedImage& image) {
    if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu || image.height > 0x7fffffffu ||
        image.pixels.size() != std::uint64_t{image.width} * image.height)
        return common::failed(unwritable_size_message(image.width, image.height));
    png_color plte[256];
    for (int i = 0; i < 256; ++i) {
        plte[i].red = image.palette[3 * static_cast<std::size_t>(i)];
        plte[i].green = image.palette[3 * static_cast<std::size_t>(i) + 1];
        plte[i].blue = image.palette[3 * static_cast<std::size_t>(i) + 2];
    }
    std::vector<std::uint8_t> out;
    codecs::PngIo io{nullptr, 0, 0, &out, {}, false};
    const int transparent = image.transparent ? *image.transparent : -1;
    // Deflate level 3, the last of zlib's fast ones: an image of a tile is made again at will,
    // and at libpng's default (6) the packing was most of a command's work (a 320 x 200 tile:
    // 3.7 of 5.6 million instructions; at 3, 0.7) for a file a fifth smaller.
    if (!codecs::encode(io, {image.width, image.height, plte, transparent, codecs::image_row,
                             const_cast<IndexedImage*>(&image), 3}))
        return common::failed(encode_failure);
    return out;
}

common::Result<IndexedPng> read_indexed_png(std::span<const std::uint8_t> bytes) {
    if (!has_signature(bytes.data(), bytes.size())) return common::failed(not_png_message);
    codecs::PngIo io{bytes.data(), bytes.size(), 0, nullptr, {}, false};
    codecs::ImageFacts facts{};
    IndexedPng image;
    const Decoded decoded = codecs::decode_image(io, facts, image.pixels);
    if (decoded != Decoded::palette) return common::failed(codecs::refusal(decoded, io));
    image.width = facts.width;
    image.height = facts.height;
    for (int i = 0; i < facts.count; ++i) {
        image.palette.insert(image.palette.end(), {facts.colours[i].red, facts.colours[i].green, facts.colours[i].blue});
        image.alpha.push_back(i < facts.alpha_count ? facts.alpha[i] : 255);
    }
    return image;
}

}  // namespace formats

namespace formats {

common::Result<PngImage> read_png_image(std::span<const std::uint8_t> bytes) {
    using namespace png_swatches;
    if (!has_signature(bytes.data(), bytes.size())) return common::failed(not_png_message);
    if (const std::size_t colours = png_image::indexed_palette_colours(bytes); colours > 256)
        return common::failed(png_image::too_many_colours_message(colours));
    codecs::PngIo io{bytes.data(), bytes.size(), 0, nullptr, {}, false};
    codecs::AnyImageFacts facts{};
    PngImage image;
    std::vector<std::uint8_t> pixels;
    const Decoded decoded = codecs::decode_any_image(io, facts, pixels);
    if (decoded != Decoded::palette) {
        if (io.too_large || decoded == Decoded::too_large) return common::failed(png_image::too_large_message);
        return common::failed(codecs::refusal(decoded, io));
    }
    image.width = facts.width;
    image.height = facts.height;
    image.indexed = facts.indexed;
    if (!facts.indexed) {
        image.rgba = std::move(pixels);
        return image;
    }
    for (int i = 0; i < facts.count; ++i) {
        image.palette.insert(image.palette.end(), {facts.colours[i].red, facts.colours[i].green, facts.colours[i].blue});
        image.alpha.push_back(i < facts.alpha_count ? facts.alpha[i] : 255);
    }
    for (const std::uint8_t index : pixels)
        if (index >= facts.count) return common::failed(png_image::colour_beyond_palette_message(index, facts.count));
    image.indexes = std::move(pixels);
    return image;
}

}  // namespace formats
