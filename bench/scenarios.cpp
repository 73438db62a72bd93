/*
 * Drives terminal programs through scripted keys and records how each step was answered and what
 * the process used. A run starts a session and sends its keys through Steps, which waits for the
 * expected screen before the next key goes out. The first step that fails puts its name in
 * failed_step and the run returns early, with later fields at their defaults. Usage is copied
 * after the wait for the program's end, and complete is set last.
 */
#include "scenarios.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string_view>

namespace {

using Expected = std::function<bool(const Session&)>;

// No byte for this long after the expected screen: the program is waiting for a key again.
const Waiting settle{std::chrono::milliseconds(80), std::chrono::milliseconds(10000)};

// Values stay within 0 to 63. The steps in use, 7 and 5, are odd, so 64 bytes in a row hold each
// level once; step 7 begins 3, 10, 17 and wraps from 59 to 2.
std::string levels(long long size, int step) {
    std::string bytes(static_cast<std::size_t>(size), '\0');
    for (long long i = 0; i < size; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i * step + 3) % 64);
    return bytes;
}

SessionOptions options_in(const std::string& directory) {
    SessionOptions options;
    options.directory = directory;
    return options;
}

// Captures the text by value, because the predicate is called after this function has returned.
Expected shows(std::string text) {
    return [text](const Session& s) { return screen_shows(s.shown, text); };
}

// The main menu, and nothing over it.
bool main_menu_shown(const Session& s) {
    // A box may leave parts of the menu visible around it, so the title and Quit alone do not
    // prove it is gone. "Duke3D Palette" is part of both submenu titles, so one test rules out the
    // two.
    return screen_shows(s.shown, " Main Menu ") && screen_shows(s.shown, "Quit") &&
           !screen_shows(s.shown, "Press any key to continue.") && !screen_shows(s.shown, "Enter the filename") &&
           !screen_shows(s.shown, "Duke3D Palette");
}

bool message_shown(const Session& s) { return screen_shows(s.shown, "Press any key to continue."); }

// Runs one step; false (and the step's name noted) when its screen did not come.
struct Steps {
    // References, so a failure lands directly in the run's own field; the session and the run must
    // outlive this object.
    Session& session;
    std::string& failed_step;

    bool step(const char* name, const std::string& keys, const Expected& expected, Answer* answer = nullptr) {
        Answer got = await_answer(session, keys, expected, settle);
        if (!got.answered) {
            failed_step = name;
            return false;
        }
        if (answer) *answer = std::move(got);
        return true;
    }
};

// The same five entries as Paltrove's main menu, tags as hot keys.
const std::vector<std::string> peer_menu = {
    "--title", " Main Menu ", "--menu", "", "12", "50", "5",
    "E", "Extract Duke Nukem 3D-specific Palettes",
    "U", "Update Duke Nukem 3D-specific Palettes",
    "X", "Extract Build Game Palette",
    "P", "Update Build Game Palette",
    "Q", "Quit",
};

std::vector<std::string> peer_command(const std::string& program) {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), peer_menu.begin(), peer_menu.end());
    return argv;
}

bool peer_menu_shown(const Session& s) {
    return screen_shows(s.shown, "Extract Build Game Palette") && screen_shows(s.shown, "Quit");
}

// Start, first frame, then `key`, which ends the program without drawing anything else.
StartUpRun run_start_up(const std::vector<std::string>& argv, const std::string& directory,
                        const Expected& first_frame_shown, const std::string& key) {
    StartUpRun run;
    Session session;
    if (!start_session(session, argv, options_in(directory))) {
        run.failed_step = "start";
        return run;
    }
    Steps steps{session, run.failed_step};
    if (!steps.step("first frame", "", first_frame_shown, &run.first_frame)) return run;
    // Copied before the key goes out; later it could also hold what the program writes on its way
    // out.
    run.output = session.received;
    send_keys(session, key);
    if (!await_end(session, std::chrono::milliseconds(10000))) {
        run.failed_step = "end";
        return run;
    }
    run.usage = session.usage;
    run.complete = true;
    return run;
}

}  // namespace

std::string lookup_dat_bytes() {
    // 1 + 25 * 257 + 5 * 768 = 10266, and the palettes begin at 1 + 6425 = 6426, which is
    // water_palette_offset.
    std::string bytes = levels(10266, 7);
    bytes[0] = 25;  // the number of swap tables, as in the game's own file
    return bytes;
}

// Step 5 makes this palette differ from the Water one: it begins 3, 8, 13, while LOOKUP.DAT has
// 57, 0, 7 at offset 6426.
std::string palette_dat_bytes() { return levels(palette_bytes, 5); }

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes and can fail too, so its result counts. It stands first so
    // that the file is closed after a short write as well.
    return std::fclose(file) == 0 && written;
}

bool prepare_game_files(const std::string& directory) {
    std::error_code ignored;
    // Everything in the directory goes, so it must be one set aside for the runs. If it does not
    // exist, the loop visits nothing and the write below reports the failure.
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return write_bytes(directory + "/LOOKUP.DAT", lookup_dat_bytes()) &&
           write_bytes(directory + "/PALETTE.DAT", palette_dat_bytes());
}

PaltroveRun run_paltrove(const std::string& program, const std::string& directory,
                         const std::vector<std::string>& prefix) {
    PaltroveRun run;
    if (!prepare_game_files(directory)) {
        run.failed_step = "game files";
        return run;
    }
    std::vector<std::string> argv = prefix;
    argv.push_back(program);
    Session session;
    if (!start_session(session, argv, options_in(directory))) {
        run.failed_step = "start";
        return run;
    }
    Steps steps{session, run.failed_step};
    const Expected extract_menu = shows(" Extract Duke3D Palette ");
    const Expected update_menu = shows(" Update Duke3D Palette ");
    const Expected write_prompt = shows("Enter the filename to write to:");
    const Expected read_prompt = shows("Enter the filename to update from:");

    if (!steps.step("first frame", "", main_menu_shown, &run.first_frame)) return run;
    if (!steps.step("E: palette menu", "E", extract_menu, &run.palette_menu)) return run;
    if (!steps.step("B: main menu", "B", main_menu_shown, &run.main_menu_back)) return run;
    if (!steps.step("X: prompt", "X", write_prompt, &run.prompt_shown)) return run;
    if (!steps.step("Esc: prompt gone", "\x1b", main_menu_shown, &run.prompt_gone)) return run;

    // No Answer is passed: these steps just lead to the prompt, though a failure is still named.
    if (!steps.step("E", "E", extract_menu) || !steps.step("W", "W", write_prompt)) return run;
    if (!steps.step("Enter: extraction", "\r", message_shown, &run.extraction)) return run;
    // message_shown accepts an error box as well, so the outcome is read separately, before the
    // next key closes the box.
    run.extraction_succeeded = screen_shows(session.shown, "Palette dumped successfully!");
    if (!steps.step("key: message closed", " ", main_menu_shown, &run.message_closed)) return run;

    if (!steps.step("U", "U", update_menu) || !steps.step("W", "W", read_prompt)) return run;
    if (!steps.step("Enter: update", "\r", message_shown, &run.update)) return run;
    run.update_succeeded = screen_shows(session.shown, "Palette updated successfully!");
    if (!steps.step("key: message closed", " ", main_menu_shown)) return run;

    send_keys(session, "q");
    if (!await_end(session, std::chrono::milliseconds(10000))) {
        run.failed_step = "Q: end";
        return run;
    }
    // Its exit status is not judged: under strace a sanitizer's leak check cannot run and fails.
    run.usage = session.usage;
    run.complete = true;
    return run;
}

PeerRun run_peer(const std::string& program, const std::string& directory) {
    PeerRun run;
    Session session;
    if (!start_session(session, peer_command(program), options_in(directory))) {
        run.failed_step = "start";
        return run;
    }
    Steps steps{session, run.failed_step};
    if (!steps.step("first frame", "", peer_menu_shown, &run.first_frame)) return run;
    // A copy, since session.shown changes with the program's output. Moving the highlight need not
    // change any text, so the step below waits for any difference from this snapshot instead of
    // searching for words.
    const Snapshot before = session.shown;
    if (!steps.step("X: highlight", "X", [&before](const Session& s) { return !(s.shown == before); },
                    &run.hot_key))
        return run;
    // Here the answer is the program's end, not a screen.
    if (!steps.step("Esc: end", "\x1b", [](const Session& s) { return s.ended; }, &run.escape)) return run;
    await_end(session, std::chrono::milliseconds(5000));
    run.usage = session.usage;
    run.complete = session.ended;
    return run;
}

StartUpRun run_paltrove_start_up(const std::string& program, const std::string& directory) {
    if (!prepare_game_files(directory)) {
        StartUpRun run;
        run.failed_step = "game files";
        return run;
    }
    return run_start_up({program}, directory, main_menu_shown, "q");
}

StartUpRun run_peer_start_up(const std::string& program, const std::string& directory) {
    return run_start_up(peer_command(program), directory, peer_menu_shown, "\x1b");
}

StartUpRun run_floor_start_up(const std::string& floor, const std::string& frame_file, const std::string& directory) {
    return run_start_up({floor, frame_file}, directory, main_menu_shown, "q");
}

std::string find_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to these two directories; one that is set but empty finds nothing.
    std::string_view rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string directory(rest.substr(0, colon));
        // An empty entry between two colons means the current directory: "/usr/bin::/bin" tries
        // "./" + name second.
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        // Needed to stop after the last entry: npos + 1 wraps to 0, so remove_prefix would remove
        // nothing and the loop would not end.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return "";
}
