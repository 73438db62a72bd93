// PNG through the Windows Imaging Component, for the Windows build, where there is no libpng to
// link. It writes the same swatch image with the same palette and reads the palette of any
// indexed PNG, as the libpng codec does; only the compressed bytes of the image may differ.

#include <windows.h>
#include <wincodec.h>

#include <cstdio>
#include <cstring>

#include "formats/codecs.h"
#include "formats/colour_list.h"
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

}  // namespace

PaletteResult read_png(Bytes bytes) {
    if (!has_signature(bytes.data(), bytes.size())) return failure(not_png_message);
    if (bytes.size() > 0xffffffffu) return failure(corrupt_message("it is too large"));
    if (const char* damage = damage_in_chunks(bytes)) return failure(corrupt_message(damage));
    ComSession com;
    Com<IWICImagingFactory> factory;
    if (!create_factory(factory)) return failure("cannot be read: the Windows Imaging Component is not available");

    Com<IWICStream> stream;
    HRESULT result = factory->CreateStream(stream.out());
    if (SUCCEEDED(result))
        result = stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()));
    Com<IWICBitmapDecoder> decoder;
    if (SUCCEEDED(result)) result = factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.out());
    if (SUCCEEDED(result)) result = decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand);
    Com<IWICBitmapFrameDecode> frame;
    if (SUCCEEDED(result)) result = decoder->GetFrame(0, frame.out());
    WICPixelFormatGUID format{};
    if (SUCCEEDED(result)) result = frame->GetPixelFormat(&format);
    UINT width = 0, height = 0;
    if (SUCCEEDED(result)) result = frame->GetSize(&width, &height);
    if (FAILED(result)) return failure(wic_failure("read", result));

    const unsigned bits = indexed_bits(format);
    if (bits == 0) return failure(not_indexed_message);
    if (width > largest_side || height > largest_side) return failure(too_large_message);

    Com<IWICPalette> colours;
    result = factory->CreatePalette(colours.out());
    if (SUCCEEDED(result)) result = frame->CopyPalette(colours.p);
    UINT count = 0;
    if (SUCCEEDED(result)) result = colours->GetColorCount(&count);
    WICColor entries[256];
    UINT copied = 0;
    if (SUCCEEDED(result) && count <= 256) result = colours->GetColors(count, entries, &copied);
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

std::vector<std::uint8_t> write_png(const game::GamePalette& colours) {
    ComSession com;
    Com<IWICImagingFactory> factory;
    if (!create_factory(factory)) return {};

    WICColor entries[256];
    for (int i = 0; i < 256; ++i) {
        entries[i] = 0xff000000u | static_cast<WICColor>(game::game_to_text(colours.bytes[3 * i])) << 16 |
                     static_cast<WICColor>(game::game_to_text(colours.bytes[3 * i + 1])) << 8 |
                     static_cast<WICColor>(game::game_to_text(colours.bytes[3 * i + 2]));
    }
    std::vector<BYTE> pixels(image_side * image_side);
    for (int y = 0; y < image_side; ++y)
        for (int x = 0; x < image_side; ++x) pixels[y * image_side + x] = index_at(x, y);

    Com<IStream> stream;
    HRESULT result = CreateStreamOnHGlobal(nullptr, TRUE, stream.out());
    Com<IWICBitmapEncoder> encoder;
    if (SUCCEEDED(result)) result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out());
    if (SUCCEEDED(result)) result = encoder->Initialize(stream.p, WICBitmapEncoderNoCache);
    Com<IWICBitmapFrameEncode> frame;
    Com<IPropertyBag2> options;
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(frame.out(), options.out());
    if (SUCCEEDED(result)) result = frame->Initialize(options.p);
    if (SUCCEEDED(result)) result = frame->SetSize(image_side, image_side);
    WICPixelFormatGUID format = GUID_WICPixelFormat8bppIndexed;
    if (SUCCEEDED(result)) result = frame->SetPixelFormat(&format);
    // The encoder may offer a format of its own instead; only the indexed one will do.
    if (SUCCEEDED(result) && !IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) result = E_FAIL;
    Com<IWICPalette> plte;
    if (SUCCEEDED(result)) result = factory->CreatePalette(plte.out());
    if (SUCCEEDED(result)) result = plte->InitializeCustom(entries, 256);
    if (SUCCEEDED(result)) result = frame->SetPalette(plte.p);
    if (SUCCEEDED(result)) result = frame->WritePixels(image_side, image_side, static_cast<UINT>(pixels.size()), pixels.data());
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

}  // namespace formats::codecs
