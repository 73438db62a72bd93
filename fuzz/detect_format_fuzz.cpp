// Content detection on any file under one of a few names (the first byte chooses it, as the
// extension settles a bare 768-byte file): it gives a format or says why not in words, and the
// reader of the format it gives takes the file without harm.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "formats/formats.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::string_view names[] = {"palette", "palette.pal", "palette.dat", "palette.vga",
                                                 "palette.act", "palette.raw", "palette.txt", "palette.png",
                                                 "palette.gpl", "palette.hex", "PALETTE.DAT", ".raw"};
    const std::string_view name = names[data[0] % std::size(names)];
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const common::Result<formats::Format> detected = formats::detect_format(file, name);
    FUZZ_CHECK(detected.ok() || !detected.failure().reason.empty());
    if (detected) formats::read_palette(*detected, file);
    return 0;
}
