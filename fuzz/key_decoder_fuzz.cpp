// The terminal key decoder on any byte stream with any timing. The first byte chooses UTF-8 or
// not and the escape delay (0 to 127 ms); then each pair is a time and a byte: a time below 0xF0
// is the milliseconds (mod 64) before the byte arrives, one from 0xF0 a silence of (time - 0xF0)
// x 8 ms instead of a byte. No step gives more keys than it may, the held sequence stays inside
// its buffer, and a silence as long as the escape delay leaves nothing held. The keys do not
// depend on how the waiting is reported: a second decoder has every silence reported in two
// halves and, where the escape delay is not 0 (with 0 any silence ends a sequence), is also told
// of a silence of 0 ms before every byte, and gives the same keys.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/key_decoder.h"

namespace {

void check_step(const platform::KeyDecoder& decoder, int keys) {
    FUZZ_CHECK(keys >= 0 && keys <= platform::max_keys_per_step);
    FUZZ_CHECK(decoder.held_length >= 0 && decoder.held_length <= static_cast<int>(sizeof decoder.held));
    FUZZ_CHECK(decoder.held_overflow >= 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    platform::KeyDecoder decoder, split;
    decoder.utf8 = split.utf8 = (data[0] & 1) != 0;
    decoder.escape_delay_ms = split.escape_delay_ms = data[0] >> 1;
    std::vector<platform::Key> keys, split_keys;
    platform::Key out[platform::max_keys_per_step];
    const auto take = [&out](const platform::KeyDecoder& from, std::vector<platform::Key>& into, int count) {
        check_step(from, count);
        into.insert(into.end(), out, out + count);
    };
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        const std::uint8_t time = data[i];
        if (time >= 0xF0) {
            const int silence = (time - 0xF0) * 8;
            take(decoder, keys, platform::decode_silence(decoder, silence, out));
            take(split, split_keys, platform::decode_silence(split, silence / 2, out));
            take(split, split_keys, platform::decode_silence(split, silence - silence / 2, out));
        } else {
            take(decoder, keys, platform::decode_byte(decoder, data[i + 1], time % 64, out));
            if (split.escape_delay_ms > 0) take(split, split_keys, platform::decode_silence(split, 0, out));
            take(split, split_keys, platform::decode_byte(split, data[i + 1], time % 64, out));
        }
    }
    // The caller's wait: at most the escape delay, then the silence ends whatever is held.
    take(decoder, keys, platform::decode_silence(decoder, decoder.escape_delay_ms, out));
    take(split, split_keys, platform::decode_silence(split, split.escape_delay_ms, out));
    FUZZ_CHECK(!platform::decoder_holds_partial(decoder));
    FUZZ_CHECK(keys == split_keys);
    return 0;
}
