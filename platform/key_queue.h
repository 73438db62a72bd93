// The keyboard buffer between the keys a platform layer has decoded and read_key: PC key codes
// in the order they were typed, an extended key as its two codes (0, then the scan code).
#pragma once

#include <cstdint>

#include "platform/key_decoder.h"

namespace platform {

struct KeyQueue {
    std::uint8_t codes[128];  // room for the keys of one read of input, whatever it held
    int head = 0;
    int count = 0;
};

// Appends one key. A full buffer loses the key, as a PC's does.
inline void push_key(KeyQueue& queue, Key key) {
    const int needed = key.code == 0 ? 2 : 1;
    if (queue.count + needed > static_cast<int>(sizeof queue.codes)) return;
    const auto put = [&queue](std::uint8_t code) {
        queue.codes[(queue.head + queue.count) % sizeof queue.codes] = code;
        ++queue.count;
    };
    put(key.code);
    if (key.code == 0) put(key.scan);
}

// Takes the oldest code; the queue must not be empty.
inline std::uint8_t pop_code(KeyQueue& queue) {
    const std::uint8_t code = queue.codes[queue.head];
    queue.head = static_cast<int>((queue.head + 1) % sizeof queue.codes);
    --queue.count;
    return code;
}

}  // namespace platform
