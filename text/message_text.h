// Text pieces shared by the messages and files of several rooms.
#pragma once

#include <string>
#include <string_view>

namespace text {

// A word of the user's or a piece of a file as a message quotes it: in double quotes, at most
// 24 characters of it (then "..."), bytes that are not printable ASCII as \xNN.
std::string quoted(std::string_view text);

// Whether two names are the same ignoring the case of ASCII letters (only those: other bytes
// must be equal).
bool same_ignoring_case(std::string_view first, std::string_view second);

// `text` with every control character (below 0x20, and 0x7f) made a blank, so that it stays
// on one line of a file.
std::string without_control_characters(std::string_view text);

}  // namespace text
