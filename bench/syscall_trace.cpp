/*
 * Turns strace's text into a list of file calls and derives from it how a program drew its frames
 * and used its files. parse_strace replays the calls in order and tracks a position per
 * descriptor, because plain reads and writes do not state where they begin. Those offsets let
 * count_file_call decide whether one call covered a byte range. It serves both file_use_in_run,
 * which looks at the whole run, and trace_figures, which looks at the stretches after the first
 * and second Enter. The results depend on the calls staying in trace order.
 */
#include "syscall_trace.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Undoes strace's quoting of a byte string: C escapes, octal and \x escapes.
std::string unquote(const std::string& text, std::size_t& at) {
    // `at` must stand on the opening quote; otherwise the result is empty and `at` does not move.
    // A complete string leaves it one past the closing quote.
    std::string bytes;
    if (at >= text.size() || text[at] != '"') return bytes;
    for (++at; at < text.size() && text[at] != '"'; ++at) {
        if (text[at] != '\\' || at + 1 >= text.size()) {
            bytes.push_back(text[at]);
            continue;
        }
        // Stepping onto the escaped character here keeps an escaped quote from ending the loop.
        const char c = text[++at];
        switch (c) {
        case 'n': bytes.push_back('\n'); break;
        case 'r': bytes.push_back('\r'); break;
        case 't': bytes.push_back('\t'); break;
        case 'v': bytes.push_back('\v'); break;
        case 'f': bytes.push_back('\f'); break;
        case 'x': {
            const std::string hex = text.substr(at + 1, 2);
            bytes.push_back(static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
            at += 2;
            break;
        }
        default:
            if (c >= '0' && c <= '7') {
                int value = 0;
                int digits = 0;
                while (digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7') {
                    value = value * 8 + (text[at] - '0');
                    ++at;
                    ++digits;
                }
                // The digit loop stops one past the last digit, and the for loop steps on once
                // more, so go back one. For \33[ the value is 3 * 8 + 3 = 27 and the next
                // character handled is the bracket.
                --at;
                bytes.push_back(static_cast<char>(value));
            } else {
                bytes.push_back(c);
            }
        }
    }
    if (at < text.size()) ++at;  // the closing quote
    return bytes;
}

// "12</dev/tty>" at `at`: the number and the path in angle brackets.
bool descriptor_at(const std::string& text, std::size_t at, int& fd, std::string& path) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str() + at, &end, 10);
    // No digits means no descriptor, as with AT_FDCWD. When a number has no bracketed path after
    // it, the result is still true and `path` keeps its old value.
    if (end == text.c_str() + at) return false;
    fd = static_cast<int>(value);
    const std::size_t open = static_cast<std::size_t>(end - text.c_str());
    if (open < text.size() && text[open] == '<') {
        const std::size_t close = text.find('>', open);
        if (close != std::string::npos) path = text.substr(open + 1, close - open - 1);
    }
    return true;
}

// Calls with other names are dropped while parsing. A read or write added here must also be added
// to is_read or is_write, or it will be listed without being counted.
bool is_file_call(const std::string& name) {
    return name == "read" || name == "write" || name == "pread64" || name == "pwrite64" || name == "lseek" ||
           name == "openat" || name == "open" || name == "close" || name == "writev" || name == "readv";
}

}  // namespace

std::vector<TracedCall> parse_strace(const std::string& text) {
    std::vector<TracedCall> calls;
    std::map<int, long long> position;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::size_t at = 0;
        while (at < line.size() && (std::isdigit(static_cast<unsigned char>(line[at])) || line[at] == ' ')) ++at;
        const std::size_t paren = line.find('(', at);
        if (paren == std::string::npos) continue;
        TracedCall call;
        call.name = line.substr(at, paren - at);
        // The first half of an interrupted call has no result yet, so nothing can be taken from
        // it.
        if (!is_file_call(call.name) || line.find("<unfinished") != std::string::npos) continue;
        const std::size_t equals = line.rfind(" = ");  // strace pads before the result
        if (equals == std::string::npos) continue;
        call.result = std::strtoll(line.c_str() + equals + 3, nullptr, 10);

        if (call.name == "openat" || call.name == "open") {
            // A failed open yields no descriptor. A successful one shows its result as "3</path>",
            // the same form as an argument, so descriptor_at reads it too.
            if (call.result < 0) continue;
            std::string path;
            descriptor_at(line, equals + 3, call.fd, path);
            call.path = path;
            position[call.fd] = 0;
            calls.push_back(call);
            continue;
        }
        if (!descriptor_at(line, paren + 1, call.fd, call.path)) continue;
        if (call.name == "close") {
            // Descriptor numbers are reused, so the position of the closed file must not carry
            // over to the next one.
            position.erase(call.fd);
            calls.push_back(call);
            continue;
        }
        if (call.name == "lseek") {
            // lseek returns the resulting absolute position whatever its origin argument was, so
            // the arguments need no parsing. A failed seek leaves the position alone.
            if (call.result >= 0) position[call.fd] = call.result;
            calls.push_back(call);
            continue;
        }
        std::size_t quote = line.find('"', paren);
        if (quote != std::string::npos && quote < equals) call.data = unquote(line, quote);
        if (call.name == "pread64" || call.name == "pwrite64") {
            // The offset is the last argument.
            const std::size_t comma = line.rfind(", ", equals);
            // Positional calls do not move the descriptor's position, so the map is left
            // untouched.
            if (comma != std::string::npos) call.offset = std::strtoll(line.c_str() + comma + 2, nullptr, 10);
        } else {
            // The offset is taken before the advance: two reads of 100 bytes on a freshly opened
            // file get offsets 0 and 100. A descriptor not seen before starts at 0.
            call.offset = position[call.fd];
            if (call.result > 0) position[call.fd] += call.result;
        }
        calls.push_back(call);
    }
    return calls;
}

namespace {

std::string base_name(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a path becomes: a file is written whole to a temporary file beside it,
// ".NAME.paltrove-PID-N", and renamed over NAME, so the temporary file's writes are NAME's.
std::string file_written_as(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t mark = path.find(".paltrove-", leaf);
    // For "/g/.A.GRP.paltrove-12-0", leaf is 3 and mark is 9, so the 5 characters from index 4
    // give "/g/A.GRP". The last test refuses a path with no NAME between the dot and the mark.
    if (path.compare(leaf, 1, ".") != 0 || mark == std::string::npos || mark <= leaf + 1) return path;
    return path.substr(0, leaf) + path.substr(leaf + 1, mark - leaf - 1);
}

}  // namespace

// Compares only the last part of the path and returns the first match. The pointer refers into
// `files` and is invalid once that vector grows.
const FileUse* OperationFiles::find(const std::string& name) const {
    for (const FileUse& file : files)
        if (base_name(file.path) == name) return &file;
    return nullptr;
}

namespace {

bool is_read(const TracedCall& call) { return call.name == "read" || call.name == "pread64" || call.name == "readv"; }
bool is_write(const TracedCall& call) {
    return call.name == "write" || call.name == "pwrite64" || call.name == "writev";
}

// Adds a file call made during an operation to that operation's record.
void count_file_call(OperationFiles& operation, const TracedCall& call, long long first, long long length) {
    operation.seen = true;
    FileUse* use = nullptr;
    const std::string path = file_written_as(call.path);
    for (FileUse& file : operation.files)
        if (file.path == path) use = &file;
    // A file gets its record at its first call, which keeps `files` in order of first use. The
    // pointer is taken after push_back because growing the vector may move its elements.
    if (use == nullptr) {
        operation.files.push_back(FileUse{path});
        use = &operation.files.back();
    }
    // These calls register the file but transfer no bytes.
    if (call.name == "openat" || call.name == "open" || call.name == "close" || call.name == "lseek") return;
    // Uses the bytes actually transferred, not those requested. For the range 1000 to 1768, a read
    // at 512 returning 4096 covers it, while one returning 1024 ends at 1536 and does not.
    const bool covers = call.result > 0 && call.offset <= first && call.offset + call.result >= first + length;
    if (is_read(call)) {
        ++use->reads;
        if (call.result > 0) use->bytes_read += call.result;
        use->range_in_one_read = use->range_in_one_read || covers;
    } else if (is_write(call)) {
        ++use->writes;
        if (call.result > 0) use->bytes_written += call.result;
        use->range_in_one_write = use->range_in_one_write || covers;
    }
}

}  // namespace

FileUse file_use_in_run(const std::vector<TracedCall>& calls, const std::string& name, long long first,
                        long long length) {
    OperationFiles run;
    for (const TracedCall& call : calls)
        if (base_name(file_written_as(call.path)) == name) count_file_call(run, call, first, length);
    // Null when no call touched the name; the caller then gets zero counts and an empty path.
    const FileUse* use = run.find(name);
    return use ? *use : FileUse{};
}

TraceFigures trace_figures(const std::vector<TracedCall>& calls, const std::string& terminal_path,
                           long long palette_offset, long long palette_bytes) {
    TraceFigures figures;
    bool keys_started = false;
    FrameWrites frame;
    int enters = 0;
    OperationFiles* operation = nullptr;
    for (const TracedCall& call : calls) {
        const bool on_terminal = call.path == terminal_path;
        // A read that returned nothing is not a key and leaves the current frame open.
        if (on_terminal && is_read(call) && call.result > 0) {
            // A key: what was written since the last key was the frame that answered it.
            if (keys_started && frame.writes > 0) figures.frames.push_back(frame);
            keys_started = true;
            frame = FrameWrites{call.data};
            // Any key ends the operation being recorded, and only the first two Enters start one.
            // Whatever later keys cause is left out of both records.
            operation = nullptr;
            if (call.data == "\r" || call.data == "\n") {
                ++enters;
                if (enters == 1) operation = &figures.extraction;
                if (enters == 2) operation = &figures.update;
            }
            continue;
        }
        if (on_terminal && is_write(call)) {
            if (!keys_started) {
                ++figures.start_up_writes;
                if (call.result > 0) figures.start_up_bytes += call.result;
            } else {
                ++frame.writes;
                if (call.result > 0) frame.bytes += call.result;
            }
            continue;
        }
        // Calls on devices and calls without a known path are not the operation's file use.
        if (operation != nullptr && !on_terminal && !call.path.empty() && call.path.rfind("/dev/", 0) != 0)
            count_file_call(*operation, call, palette_offset, palette_bytes);
    }
    // What follows the last key is the way out (screen cleared, terminal restored): not a frame.
    figures.valid = keys_started;
    return figures;
}
