// The one shape of "it failed" below the command line's top level: what it concerns and why, in
// plain words. An operation that gives nothing back returns a Status (no value when it
// succeeded); one that gives something returns a Result of it. The command line prints a
// failure as "paltrove: FILE: reason"; the interactive program shows the message box of the
// operation that failed.
#pragma once

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace common {

struct Failure {
    std::string file;    // the file (or what stands in for one) it concerns; empty until known
    std::string reason;  // in plain words: "No such file or directory", "holds 16 colours, not 256"
    bool absent = false; // what was looked for is not there at all (no such file, no such member),
                         // which some operations take as a file still to be made

    // The same failure concerning `name`, unless it already names what it concerns: a reader
    // that sees only bytes leaves the name to its caller.
    Failure about(std::string name) const {
        Failure named = *this;
        if (named.file.empty()) named.file = std::move(name);
        return named;
    }
};

// Empty when the operation succeeded.
using Status = std::optional<Failure>;

// A failure whose file is not known where it is found.
inline Failure failed(std::string reason) { return Failure{{}, std::move(reason)}; }
inline Failure failed(std::string file, std::string reason) { return Failure{std::move(file), std::move(reason)}; }
inline Failure not_there(std::string file, std::string reason) {
    return Failure{std::move(file), std::move(reason), true};
}

// The system's words for an error number; `otherwise` when the call that failed set none.
inline std::string system_reason(int error_number, const char* otherwise = "failed without a reason given") {
    return error_number != 0 ? std::strerror(error_number) : otherwise;
}

// The system's words for the error the last call that failed left in errno.
inline std::string last_system_reason(const char* otherwise = "failed without a reason given") {
    return system_reason(errno, otherwise);
}

// A value, or the failure that stands in its place.
template <typename T>
class Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& operator*() { return std::get<0>(state_); }
    const T& operator*() const { return std::get<0>(state_); }
    T* operator->() { return &std::get<0>(state_); }
    const T* operator->() const { return &std::get<0>(state_); }

    const Failure& failure() const { return std::get<1>(state_); }
    // The failure as a Status, for a caller that passes it on: empty when there is a value.
    Status status() const { return ok() ? Status{} : Status{failure()}; }

private:
    std::variant<T, Failure> state_;
};

}  // namespace common
