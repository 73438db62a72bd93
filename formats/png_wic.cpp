// PNG through the Windows Imaging Component, for the Windows build, where there is no libpng to
// link. It writes the same swatch image with the same palette and reads the palette of any
// indexed PNG, as the libpng codec does, and the same indexed images of any size; only the
// compressed bytes of the images may differ.

#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "formats/codecs.h"
#include "formats/colour_list.h"
#include "formats/png_image.h"
#include "formats/png_indexed.h"
#include "formats/png_swatches.h"

namespace formats::codecs {

namespace {

using namespace png_swatches;

// A COM interface pointer released when it goes out of scope.
template <class Interface>
struct Com {
    Interface* p = nullptr;
    Com() = default;
    ~Com() {
        if (p != nullptr) p->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    Interface* operator->() const { return p; }
    Interface** out() { return &p; }
};

// COM for the calling thread, for as long as a read or a write takes. A thread that already has
// COM in another mode keeps it; that serves as well.
struct ComSession {
    bool started;
    ComSession() {
        const HRESULT result = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        started = SUCCEEDED(result);
    }
    ~ComSession() {
        if (started) CoUninitialize();
    }
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;
};

bool create_factory(Com<IWICImagingFactory>& factory) {
    return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())));
}

// Bits a pixel of the indexed pixel formats, 0 for every other format.
unsigned indexed_bits(const WICPixelFormatGUID& format) {
    if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) return 8;
    if (IsEqualGUID(format, GUID_WICPixelFormat4bppIndexed)) return 4;
    if (IsEqualGUID(format, GUID_WICPixelFormat2bppIndexed)) return 2;
    if (IsEqualGUID(format, GUID_WICPixelFormat1bppIndexed)) return 1;
    return 0;
}

std::string wic_failure(const char* step, HRESULT result) {
    char detail[96];
    std::snprintf(detail, sizeof detail, "the Windows Imaging Component cannot %s it, error 0x%08lX", step,
                  static_cast<unsigned long>(result));
    return corrupt_message(detail);
}

// The checksum of PNG chunks (CRC-32, as zlib computes it).
std::uint32_t chunk_crc(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xedb88320u ^ (crc >> 1) : crc >> 1;
    }
    return ~crc;
}

std::uint32_t big_endian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3];
}

// Whether the chunks, from the signature to IEND, are all there with the right checksums.
// The decoder stops reading where the image data ends and some builds of it pass over a wrong
// checksum, so that a damaged or cut-off file would be read where libpng refuses it. Only the
// chunks' frame is looked at here; what they hold is left to the decoder. Gives why not, or
// nullptr.
const char* damage_in_chunks(Bytes bytes) {
    std::size_t at = signatures::png.size();
    for (;;) {
        if (bytes.size() - at < 12) return "the file ends too soon";
        const std::size_t length = big_endian32(bytes.data() + at);
        if (length > 0x7fffffffu) return "a chunk's length is too large";
        if (length > bytes.size() - at - 12) return "the file ends too soon";
        const std::uint8_t* type = bytes.data() + at + 4;
        if (chunk_crc(type, 4 + length) != big_endian32(type + 4 + length)) return "a chunk's checksum is wrong";
        if (std::memcmp(type, "IEND", 4) == 0) return nullptr;
        at += 12 + length;
    }
}

common::Failure failure(std::string reason) { return common::failed(std::move(reason)); }

// The first frame of a PNG decoder opened on `bytes`, and what opened it.
struct Frame {
    Com<IWICStream> stream;
    Com<IWICBitmapDecoder> decoder;
    Com<IWICBitmapFrameDecode> frame;
    WICPixelFormatGUID format{};
    UINT width = 0;
    UINT height = 0;
};

HRESULT open_frame(IWICImagingFactory* factory, Bytes bytes, Frame& opened) {
    HRESULT result = factory->CreateStream(opened.stream.out());
    if (SUCCEEDED(result))
        result = opened.stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    if (SUCCEEDED(result)) result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, opened.decoder.out());
    if (SUCCEEDED(result)) result = opened.decoder->Initialize(opened.stream.p, WICDecodeMetadataCacheOnDemand);
    if (SUCCEEDED(result)) result = opened.decoder->GetFrame(0, opened.frame.out());
    if (SUCCEEDED(result)) result = opened.frame->GetPixelFormat(&opened.format);
    if (SUCCEEDED(result)) result = opened.frame->GetSize(&opened.width, &opened.height);
    return result;
}

// The frame's palette: `count` colours, of which the first `copied` (at most 256) into `entries`.
HRESULT read_frame_palette(IWICImagingFactory* factory, const Frame& opened, WICColor (&entries)[256], UINT& count,
                           UINT& copied) {
    Com<IWICPalette> colours;
    HRESULT result = factory->CreatePalette(colours.out());
    if (SUCCEEDED(result)) result = opened.frame->CopyPalette(colours.p);
    if (SUCCEEDED(result)) result = colours->GetColorCount(&count);
    if (SUCCEEDED(result) && count <= 256) result = colours->GetColors(count, entries, &copied);
    return result;
}

// A PNG file opened by the Windows Imaging Component: the session and the factory live as long as
// the frame read through them.
struct OpenedPng {
    ComSession com;
    Com<IWICImagingFactory> factory;
    Frame frame;
};

// What every reader refuses before it looks inside: a file without the PNG signature, or one too
// large for the decoder's 32-bit sizes.
std::optional<std::string> refused_start(Bytes bytes) {
    if (!has_signature(bytes.data(), bytes.size())) return std::string(not_png_message);
    if (bytes.size() > 0xffffffffu) return corrupt_message("it is too large");
    return std::nullopt;
}

// The file's chunks checked, then its first frame opened; the refusal in words otherwise.
std::optional<std::string> open_png(Bytes bytes, OpenedPng& png) {
    if (const char* damage = damage_in_chunks(bytes)) return corrupt_message(damage);
    if (!create_factory(png.factory)) return std::string("cannot be read: the Windows Imaging Component is not available");
    const HRESULT result = open_frame(png.factory.p, bytes, png.frame);
    if (FAILED(result)) return wic_failure("read", result);
    return std::nullopt;
}

// The PNG file of a width x height image of 8-bit indexes, `pixels` row by row, in the colours
// `entries` (alpha 0 in one of them makes the encoder write a tRNS chunk). Empty when the
// encoder fails.
std::vector<std::uint8_t> encode_indexed(UINT width, UINT height, const WICColor (&entries)[256], const BYTE* pixels) {
    ComSession com;
    Com<IWICImagingFactory> factory;
    if (!create_factory(factory)) return {};

    Com<IStream> stream;
    HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    Com<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(result)) result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    if (SUCCEEDED(result)) result = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(frame.out(), options.out());
    if (SUCCEEDED(result)) result = frame->Initialize(options.p);
    if (SUCCEEDED(result)) result = frame->SetSize(width, height);
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
    // The encoder may offer a format of its own instead; only the indexed one will do.
    if (SUCCEEDED(result) && !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) result = E_FAIL;
    Com<IWICPalette> plte;
    if (SUCCEEDED(result)) result = factory->CreatePalette(plte.out());
    if (SUCCEEDED(result)) result = plte->InitializeCustom(const_cast<WICColor*>(entries), 256);
    if (SUCCEEDED(result)) result = frame->SetPalette(plte.p);
    if (SUCCEEDED(result))
        result = frame->WritePixels(height, width, width * height, const_cast<BYTE*>(pixels));
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();

    STATSTG stat{};
    if (SUCCEEDED(result)) result = stream->Stat(&stat, STATFLAG_NONAME);
    HGLOBAL memory = nullptr;
    if (SUCCEEDED(result)) result = GetHGlobalFromStream(stream.p, &memory);
    if (FAILED(result)) return {};
    const auto size = static_cast<std::size_t>(stat.cbSize.QuadPart);
    const void* locked = GlobalLock(memory);
    if (locked == nullptr) return {};
    const auto* first = static_cast<const std::uint8_t*>(locked);
    std::vector<std::uint8_t> out(first, first + size);
    GlobalUnlock(memory);
    return out;
}

}  // namespace

FileColoursResult read_png(Bytes bytes) {
    if (std::optional<std::string> refused = refused_start(bytes)) return failure(std::move(*refused));
    OpenedPng png;
    if (std::optional<std::string> refused = open_png(bytes, png)) return failure(std::move(*refused));
    Com<IWICImagingFactory>& factory = png.factory;
    const Frame& opened = png.frame;
    HRESULT result = S_OK;
    IWICBitmapFrameDecode* const frame = opened.frame.p;
    const UINT width = opened.width;
    const UINT height = opened.height;

    const unsigned bits = indexed_bits(opened.format);
    if (bits == 0) return failure(not_indexed_message);
    if (width > largest_side || height > largest_side) return failure(too_large_message);

    WICColor entries[256];
    UINT count = 0;
    UINT copied = 0;
    result = read_frame_palette(factory.p, opened, entries, count, copied);
    if (FAILED(result)) return failure(wic_failure("read the palette of", result));

    // The whole image, a row at a time, so that a damaged or cut-off file is refused although
    // its palette came first.
    BYTE row[largest_side];
    const UINT stride = (width * bits + 7) / 8;
    for (UINT y = 0; y < height; ++y) {
        const WICRect line{0, static_cast<INT>(y), static_cast<INT>(width), 1};
        result = frame->CopyPixels(&line, stride, stride, row);
        if (FAILED(result)) return failure(wic_failure("decode", result));
    }

    if (count != 256) return failure(colour_count_error(count));
    ColourList list;
    for (UINT i = 0; i < copied; ++i)
        list.add(entries[i] >> 16 & 0xff, entries[i] >> 8 & 0xff, entries[i] & 0xff);
    return list.result();
}

common::Result<std::vector<std::uint8_t>> write_png(const FileColours& colours) {
    WICColor entries[256];
    for (int i = 0; i < 256; ++i) {
        entries[i] = 0xff000000u | static_cast<WICColor>(colours.bytes[3 * i]) << 16 |
                     static_cast<WICColor>(colours.bytes[3 * i + 1]) << 8 |
                     static_cast<WICColor>(colours.bytes[3 * i + 2]);
    }
    std::vector<BYTE> pixels(image_side * image_side);
    for (int y = 0; y < image_side; ++y)
        for (int x = 0; x < image_side; ++x) pixels[y * image_side + x] = index_at(x, y);
    std::vector<std::uint8_t> encoded = encode_indexed(image_side, image_side, entries, pixels.data());
    if (encoded.empty()) return common::failed(png_swatches::encode_failure);
    return encoded;
}

}  // namespace formats::codecs

namespace formats {

using namespace png_swatches;

common::Result<std::vector<std::uint8_t>> write_indexed_png(const IndexedImage& image) {
    // The encoder takes the pixels' size as a 32-bit count.
    if (image.width == 0 || image.height == 0 || image.width > 0x7fffffffu || image.height > 0x7fffffffu ||
        std::uint64_t{image.width} * image.height > 0xffffffffu ||
        image.pixels.size() != std::uint64_t{image.width} * image.height)
        return common::failed(unwritable_size_message(image.width, image.height));
    WICColor entries[256];
    for (std::size_t i = 0; i < 256; ++i) {
        const WICColor alpha = image.transparent && *image.transparent == i ? 0 : 0xff000000u;
        entries[i] = alpha | static_cast<WICColor>(image.palette[3 * i]) << 16 |
                     static_cast<WICColor>(image.palette[3 * i + 1]) << 8 | static_cast<WICColor>(image.palette[3 * i + 2]);
    }
    std::vector<std::uint8_t> encoded = codecs::encode_indexed(image.width, image.height, entries, image.pixels.data());
    if (encoded.empty()) return common::failed(encode_failure);
    return encoded;
}

common::Result<IndexedPng> read_indexed_png(std::span<const std::uint8_t> bytes) {
    if (std::optional<std::string> refused = codecs::refused_start(bytes)) return common::failed(std::move(*refused));
    codecs::OpenedPng png;
    if (std::optional<std::string> refused = codecs::open_png(bytes, png)) return common::failed(std::move(*refused));
    codecs::Com<IWICImagingFactory>& factory = png.factory;
    const codecs::Frame& opened = png.frame;
    HRESULT result = S_OK;
    const unsigned bits = codecs::indexed_bits(opened.format);
    if (bits == 0) return common::failed(not_indexed_message);
    if (opened.width > largest_side || opened.height > largest_side) return common::failed(too_large_message);
    // Deflate packs at most 1032 bytes into one, so image data that would unpack to more than
    // this many times the whole file cannot be whole: it is refused before room is made for it.
    const UINT stride = (opened.width * bits + 7) / 8;
    if (std::uint64_t{opened.height} * (stride + 1) > 1032 * std::uint64_t{bytes.size()})
        return common::failed(corrupt_message("its image data is too short for its size"));

    WICColor entries[256];
    UINT count = 0;
    UINT copied = 0;
    result = codecs::read_frame_palette(factory.p, opened, entries, count, copied);
    if (FAILED(result)) return common::failed(codecs::wic_failure("read the palette of", result));

    IndexedPng image;
    image.width = opened.width;
    image.height = opened.height;
    image.pixels.resize(std::size_t{opened.width} * opened.height);
    BYTE row[largest_side];
    const unsigned mask = (1u << bits) - 1;
    for (UINT y = 0; y < opened.height; ++y) {
        const WICRect line{0, static_cast<INT>(y), static_cast<INT>(opened.width), 1};
        result = opened.frame->CopyPixels(&line, stride, stride, row);
        if (FAILED(result)) return common::failed(codecs::wic_failure("decode", result));
        // Pixels of fewer than 8 bits are packed from the highest bits of each byte down.
        for (UINT x = 0; x < opened.width; ++x) {
            const UINT bit = x * bits;
            image.pixels[std::size_t{y} * opened.width + x] =
                static_cast<std::uint8_t>(row[bit / 8] >> (8 - bits - bit % 8) & mask);
        }
    }
    for (UINT i = 0; i < copied; ++i) {
        image.palette.insert(image.palette.end(), {static_cast<std::uint8_t>(entries[i] >> 16 & 0xff),
                                                   static_cast<std::uint8_t>(entries[i] >> 8 & 0xff),
                                                   static_cast<std::uint8_t>(entries[i] & 0xff)});
        image.alpha.push_back(static_cast<std::uint8_t>(entries[i] >> 24));
    }
    return image;
}

}  // namespace formats

namespace formats {

common::Result<PngImage> read_png_image(std::span<const std::uint8_t> bytes) {
    using namespace png_swatches;
    if (std::optional<std::string> refused = codecs::refused_start(bytes)) return common::failed(std::move(*refused));
    if (const std::size_t colours = png_image::indexed_palette_colours(bytes); colours > 256)
        return common::failed(png_image::too_many_colours_message(colours));
    codecs::OpenedPng png;
    if (std::optional<std::string> refused = codecs::open_png(bytes, png)) return common::failed(std::move(*refused));
    codecs::Com<IWICImagingFactory>& factory = png.factory;
    const codecs::Frame& opened = png.frame;
    HRESULT result = S_OK;
    if (opened.width > largest_image_side || opened.height > largest_image_side)
        return common::failed(png_image::too_large_message);
    const unsigned bits = codecs::indexed_bits(opened.format);
    // The decoder's own pixel format tells the bytes of a row of its data; 8 a sample at most for
    // indexed images, and a row of 16-bit RGBA the most of any other.
    const std::uint64_t raw_row = bits != 0 ? (std::uint64_t{opened.width} * bits + 7) / 8 : std::uint64_t{opened.width} * 8;
    // Deflate packs at most 1032 bytes into one: image data that would unpack to more than this
    // many times the whole file cannot be whole.
    if (bits != 0 && std::uint64_t{opened.height} * (raw_row + 1) > 1032 * std::uint64_t{bytes.size()})
        return common::failed(corrupt_message("its image data is too short for its size"));
    if (bits == 0 && std::uint64_t{opened.height} * (std::uint64_t{opened.width} / 8 + 1) > 1032 * std::uint64_t{bytes.size()})
        return common::failed(corrupt_message("its image data is too short for its size"));

    PngImage image;
    image.width = opened.width;
    image.height = opened.height;
    if (bits != 0 && png_image::header_colour_type(bytes) == 3) {
        WICColor entries[256];
        UINT count = 0;
        UINT copied = 0;
        result = codecs::read_frame_palette(factory.p, opened, entries, count, copied);
        if (FAILED(result)) return common::failed(codecs::wic_failure("read the palette of", result));
        image.indexed = true;
        image.indexes.resize(std::size_t{opened.width} * opened.height);
        std::vector<BYTE> row(static_cast<std::size_t>(raw_row));
        const unsigned mask = (1u << bits) - 1;
        const UINT stride = static_cast<UINT>(raw_row);
        for (UINT y = 0; y < opened.height; ++y) {
            const WICRect line{0, static_cast<INT>(y), static_cast<INT>(opened.width), 1};
            result = opened.frame->CopyPixels(&line, stride, stride, row.data());
            if (FAILED(result)) return common::failed(codecs::wic_failure("decode", result));
            for (UINT x = 0; x < opened.width; ++x) {
                const UINT bit = x * bits;
                const auto index = static_cast<std::uint8_t>(row[bit / 8] >> (8 - bits - bit % 8) & mask);
                if (index >= copied) return common::failed(png_image::colour_beyond_palette_message(index, copied));
                image.indexes[std::size_t{y} * opened.width + x] = index;
            }
        }
        for (UINT i = 0; i < copied; ++i) {
            image.palette.insert(image.palette.end(), {static_cast<std::uint8_t>(entries[i] >> 16 & 0xff),
                                                       static_cast<std::uint8_t>(entries[i] >> 8 & 0xff),
                                                       static_cast<std::uint8_t>(entries[i] & 0xff)});
            image.alpha.push_back(static_cast<std::uint8_t>(entries[i] >> 24));
        }
        return image;
    }

    // Any other kind: converted to 8-bit RGBA, not premultiplied, by the component itself.
    codecs::Com<IWICFormatConverter> converter;
    result = factory->CreateFormatConverter(converter.out());
    if (SUCCEEDED(result))
        result = converter->Initialize(opened.frame.p, GUID_WICPixelFormat32bppRGBA, WICBitmapDitherTypeNone, nullptr,
                                       0.0, WICBitmapPaletteTypeCustom);
    if (FAILED(result)) return common::failed(codecs::wic_failure("convert", result));
    try {
        image.rgba.resize(std::size_t{opened.width} * opened.height * 4);
    } catch (const std::bad_alloc&) {
        return common::failed("cannot be read: there is no memory for its pixels");
    }
    const UINT stride = opened.width * 4;
    for (UINT y = 0; y < opened.height; ++y) {
        const WICRect line{0, static_cast<INT>(y), static_cast<INT>(opened.width), 1};
        result = converter->CopyPixels(&line, stride, stride, image.rgba.data() + std::size_t{stride} * y);
        if (FAILED(result)) return common::failed(codecs::wic_failure("decode", result));
    }
    return image;
}

}  // namespace formats
