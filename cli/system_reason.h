// The system's words for what went wrong, for the "FILE: reason" of a failure.
#pragma once

#include <string>

namespace cli {

// The system's words for an error number; `otherwise` when the call that failed set none.
std::string system_reason(int error_number, const char* otherwise = "failed without a reason given");

}  // namespace cli
