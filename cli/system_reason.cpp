/*
 * Turns an errno value into text, with 0 meaning no error was recorded.
 */
#include "cli/system_reason.h"

#include <cstring>

namespace cli {

std::string system_reason(int error_number, const char* otherwise) {
    return error_number != 0 ? std::strerror(error_number) : otherwise;
}

}  // namespace cli
