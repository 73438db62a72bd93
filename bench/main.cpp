// The benchmark: how fast Paltrove answers and what its screens cost, measured in a
// pseudo-terminal side by side with the curses menus of `dialog` and `whiptail`.
//
//   paltrove_bench [--runs N] [--start-up-rounds N] [--program PATH] [--start-up-only]
//
// Each program runs N times (11 by default) after one warm-up run, the programs taking turns so
// that a machine that slows down or speeds up affects all of them alike. A round is one whole
// session and one start-up run (start, first frame, the key that ends it) of each program, and
// the command line's whole processes (--version, extract, convert, show, extract from a 40 MB
// DUKE3D.GRP, two writes of a palette swap, tile show and tile extract from the GRP, an extraction
// from a 40 MB ZIP and pack of a 40 MB folder beside zip -r -6 of it), which are held against the
// first frame of the same rounds, and the floor's bare exec and exit beside them; with
// --start-up-only a round is the start-up runs alone, for quick work on start-up. Then the
// start-up phase, 31 rounds by default: Paltrove's start-up run and then the floor's (a program of
// the C library alone, bench/floor.cpp, that replays the bytes of Paltrove's first frame of the
// round), nothing else between them, as an outside harness runs them; the figures against the
// floor are of these rounds. Then, when
// strace is installed, Paltrove's session, the extraction and tile show from the GRP run N more times
// under strace to count their system calls (the last trace is kept, next to the temporary
// directory, when PALTROVE_BENCH_KEEP_TRACE is set). Prints tables, then one line of JSON, and
// exits 0 whatever the figures: it measures, it does not judge. It exits 2 only when it cannot
// run at all (no program, bad arguments, no files).
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "processes.h"
#include "report.h"
#include "scenarios.h"
#include "screen_cost.h"
#include "spawn_client.h"
#include "syscall_trace.h"
#include "tile_files.h"

#ifndef PALTROVE_BINARY
#define PALTROVE_BINARY "paltrove"
#endif
#ifndef PALTROVE_BENCH_SPAWNER
#define PALTROVE_BENCH_SPAWNER "paltrove_bench_spawner"
#endif
#ifndef PALTROVE_FLOOR
#define PALTROVE_FLOOR ""
#endif
#ifndef PALTROVE_FLOOR_SHARED
#define PALTROVE_FLOOR_SHARED ""
#endif

namespace {

double cpu_milliseconds(const rusage& usage) {
    return (static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

std::string first_output_line(const std::string& command) {
    std::string line;
    if (std::FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        if (std::fgets(buffer, sizeof buffer, pipe)) line = buffer;
        pclose(pipe);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string read_whole_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void record_transition(Series& series, const std::string& name, const Answer& answer) {
    const ScreenChange change = screen_change(answer.before, answer.after);
    series.add(name + "_bytes", static_cast<double>(answer.bytes));
    series.add(name + "_changed_cells", change.changed_cells);
    series.add(name + "_needed_bytes", static_cast<double>(change.needed_bytes));
    series.add(name + "_sent_per_needed",
               change.needed_bytes > 0 ? static_cast<double>(answer.bytes) / static_cast<double>(change.needed_bytes)
                                       : 0);
}

void record_paltrove(Series& series, const PaltroveRun& run) {
    series.add("first_frame_ms", run.first_frame.milliseconds);
    series.add("first_frame_bytes", static_cast<double>(run.first_frame.bytes_to_answer));
    series.add("key_E_palette_menu_ms", run.palette_menu.milliseconds);
    series.add("key_B_main_menu_ms", run.main_menu_back.milliseconds);
    series.add("key_X_prompt_ms", run.prompt_shown.milliseconds);
    series.add("key_Esc_prompt_gone_ms", run.prompt_gone.milliseconds);
    series.add("key_message_closed_ms", run.message_closed.milliseconds);
    series.add("extraction_ms", run.extraction.milliseconds);
    series.add("update_ms", run.update.milliseconds);
    record_transition(series, "main_to_palette_menu", run.palette_menu);
    record_transition(series, "palette_menu_to_main", run.main_menu_back);
    record_transition(series, "main_to_prompt", run.prompt_shown);
    record_transition(series, "prompt_to_main", run.prompt_gone);
    series.add("peak_rss_kib", static_cast<double>(run.usage.ru_maxrss));
    series.add("cpu_ms", cpu_milliseconds(run.usage));
}

void record_peer(Series& series, const PeerRun& run) {
    series.add("first_frame_ms", run.first_frame.milliseconds);
    series.add("first_frame_bytes", static_cast<double>(run.first_frame.bytes_to_answer));
    series.add("hot_key_ms", run.hot_key.milliseconds);
    series.add("hot_key_bytes", static_cast<double>(run.hot_key.bytes));
    series.add("esc_ms", run.escape.milliseconds);
    series.add("peak_rss_kib", static_cast<double>(run.usage.ru_maxrss));
    series.add("cpu_ms", cpu_milliseconds(run.usage));
}

void record_operation(Series& series, const std::string& name, const OperationFiles& operation,
                      const std::string& game_file, const std::string& text_file) {
    if (!operation.seen) return;
    const FileUse* game = operation.find(game_file);
    const FileUse* text = operation.find(text_file);
    if (game) {
        series.add(name + "_game_reads", game->reads);
        series.add(name + "_game_bytes_read", static_cast<double>(game->bytes_read));
        series.add(name + "_game_writes", game->writes);
        series.add(name + "_game_bytes_written", static_cast<double>(game->bytes_written));
        series.add(name + "_palette_in_one_read", game->range_in_one_read ? 1 : 0);
        series.add(name + "_palette_in_one_write", game->range_in_one_write ? 1 : 0);
    }
    if (text) {
        series.add(name + "_text_reads", text->reads);
        series.add(name + "_text_bytes_read", static_cast<double>(text->bytes_read));
        series.add(name + "_text_writes", text->writes);
        series.add(name + "_text_bytes_written", static_cast<double>(text->bytes_written));
    }
}

void record_trace(Series& series, const TraceFigures& figures) {
    if (!figures.valid) return;
    series.add("start_up_writes", figures.start_up_writes);
    series.add("start_up_bytes", static_cast<double>(figures.start_up_bytes));
    int most = 0;
    int several = 0;
    for (const FrameWrites& frame : figures.frames) {
        series.add("writes_per_frame", frame.writes);
        if (frame.writes > most) most = frame.writes;
        if (frame.writes > 1) ++several;
    }
    series.add("frames", static_cast<double>(figures.frames.size()));
    series.add("frames_with_several_writes", several);
    series.add("most_writes_in_a_frame", most);
    record_operation(series, "extraction", figures.extraction, "LOOKUP.DAT", "D3DWATER.PAL");
    record_operation(series, "update", figures.update, "LOOKUP.DAT", "D3DWATER.PAL");
}

void record_start_up(Series& series, const StartUpRun& run) {
    series.add("first_frame_ms", run.first_frame.milliseconds);
    series.add("first_frame_bytes", static_cast<double>(run.first_frame.bytes_to_answer));
    series.add("start_up_peak_rss_kib", static_cast<double>(run.usage.ru_maxrss));
    series.add("start_up_cpu_ms", cpu_milliseconds(run.usage));
    series.add("start_up_page_faults", static_cast<double>(run.usage.ru_minflt + run.usage.ru_majflt));
}

void record_process(Series& series, const std::string& key, const ProcessRun& run) {
    series.add("process_" + key + "_ms", run.milliseconds);
    series.add("process_" + key + "_cpu_ms", cpu_milliseconds(run.usage));
    series.add("process_" + key + "_peak_rss_kib", static_cast<double>(run.usage.ru_maxrss));
}

void note_failure(const char* who, int run, const std::string& step) {
    std::fprintf(stderr, "paltrove_bench: %s, run %d: no answer at step \"%s\"\n", who, run, step.c_str());
}

// Runs every kind of whole process once, then each floor's bare exec and exit, without a terminal
// and in one; the failures are counted and named on standard error.
void run_processes(const std::string& program, const ProcessSetting& processes, const Setting& setting, int round,
                   Results* results) {
    for (const ProcessKind& kind : process_kinds) {
        const ProcessRun run = run_process_kind(kind.key, program, processes);
        if (results == nullptr) continue;
        if (run.complete) {
            record_process(results->paltrove, kind.key, run);
        } else {
            ++results->paltrove_incomplete;
            std::fprintf(stderr, "paltrove_bench: %s, run %d: %s\n", kind.label, round, run.failed_step.c_str());
        }
    }
    for (std::size_t i = 0; i < setting.floors.size(); ++i) {
        if (setting.floors[i].path.empty()) continue;
        for (const bool in_terminal : {false, true}) {
            const ProcessRun run = run_floor_process(setting.floors[i].path, processes, in_terminal);
            if (results == nullptr) continue;
            if (run.complete) {
                record_process(results->floors[i], in_terminal ? "terminal" : "bare", run);
            } else {
                ++results->floors_incomplete;
                std::fprintf(stderr, "paltrove_bench: %s, exec and exit, run %d: %s\n", setting.floors[i].name.c_str(),
                             round, run.failed_step.c_str());
            }
        }
    }
}

// Paltrove's start-up run, then each floor's replaying the bytes Paltrove wrote in it: one round
// of the start-up phase, which runs nothing else between them.
void run_start_ups_against_the_floor(const std::string& program, const std::string& directory,
                                     const std::string& frame_file, const Setting& setting, int round,
                                     Results* results) {
    const StartUpRun start_up = run_paltrove_start_up(program, directory);
    if (start_up.complete) write_bytes(frame_file, start_up.output);
    if (results != nullptr) {
        if (start_up.complete) {
            record_start_up(results->start_up.paltrove, start_up);
        } else {
            ++results->paltrove_incomplete;
            note_failure("paltrove start-up", round, start_up.failed_step);
        }
    }
    for (std::size_t i = 0; i < setting.floors.size(); ++i) {
        if (setting.floors[i].path.empty()) continue;
        const StartUpRun floor = run_floor_start_up(setting.floors[i].path, frame_file, directory);
        if (results == nullptr) continue;
        if (floor.complete) {
            record_start_up(results->start_up.floors[i], floor);
        } else {
            ++results->floors_incomplete;
            note_failure(setting.floors[i].name.c_str(), round, "start-up: " + floor.failed_step);
        }
    }
}

// Paltrove's start-up run in a round of the other runs: the first frame that the whole processes
// of the same rounds are held against, and Paltrove's side of the comparison with the peers.
void run_paltrove_start_up_in_round(const std::string& program, const std::string& directory, int round,
                                    Results* results) {
    const StartUpRun start_up = run_paltrove_start_up(program, directory);
    if (results == nullptr) return;
    if (start_up.complete) {
        record_start_up(results->paltrove, start_up);
    } else {
        ++results->paltrove_incomplete;
        note_failure("paltrove start-up", round, start_up.failed_step);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // First, while the benchmark is small; every program measured is started by it.
    if (!spawn::start_spawner(PALTROVE_BENCH_SPAWNER)) {
        std::fprintf(stderr, "paltrove_bench: cannot start the spawner %s (build the target paltrove_bench)\n",
                     PALTROVE_BENCH_SPAWNER);
        return 2;
    }
    int runs = 11;
    int start_up_rounds = 31;
    std::string program = PALTROVE_BINARY;
    bool sessions = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
            program = argv[++i];
        } else if (std::strcmp(argv[i], "--start-up-rounds") == 0 && i + 1 < argc) {
            start_up_rounds = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--start-up-only") == 0) {
            sessions = false;
        } else {
            std::fprintf(stderr, "usage: %s [--runs N] [--start-up-rounds N] [--program PATH] [--start-up-only]\n",
                         argv[0]);
            return 2;
        }
    }
    if (runs < 1) runs = 1;
    if (start_up_rounds < 1) start_up_rounds = 1;
    if (access(program.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "paltrove_bench: no program at %s (build the target paltrove first)\n",
                     program.c_str());
        return 2;
    }
    program = std::filesystem::absolute(program).string();

    // In the temporary directory (TMPDIR, else /tmp): the file system there is the one whose
    // flushes the extraction and conversion to a file wait for.
    std::error_code no_temporary;
    std::string directory_template =
        (std::filesystem::temp_directory_path(no_temporary) / "paltrove-bench-XXXXXX").string();
    if (no_temporary || mkdtemp(directory_template.data()) == nullptr) {
        std::perror("paltrove_bench: temporary directory");
        return 2;
    }
    const std::string directory = directory_template;

    Setting setting;
    setting.runs = runs;
    setting.program = program;
    setting.directory = directory;
    const std::time_t now = std::time(nullptr);
    char date[64];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M %Z", std::localtime(&now));
    setting.date = date;
    const std::string dialog = find_on_path("dialog");
    const std::string whiptail = find_on_path("whiptail");
    const std::string strace = find_on_path("strace");
    setting.peers.push_back(Peer{"dialog", dialog, dialog.empty() ? "" : first_output_line(dialog + " --version")});
    setting.peers.push_back(
        Peer{"whiptail", whiptail, whiptail.empty() ? "" : first_output_line(whiptail + " --version")});
    for (const auto& [name, path] : {std::pair<const char*, const char*>{"floor", PALTROVE_FLOOR},
                                     {"floor, shared libc", PALTROVE_FLOOR_SHARED}})
        setting.floors.push_back(Peer{name, access(path, X_OK) == 0 ? path : "", ""});
    setting.strace = sessions ? strace : "";
    setting.sessions = sessions;

    ProcessSetting processes;
    if (sessions && !prepare_process_directories(directory, processes)) {
        std::fprintf(stderr, "paltrove_bench: cannot write the files of the whole processes next to %s\n",
                     directory.c_str());
        return 2;
    }
    setting.grp_members = processes.grp_members;
    setting.grp_bytes = processes.grp_bytes;
    setting.grp_directory_bytes = processes.grp_directory_bytes;
    setting.tile_needed_bytes = processes.tile_needed_bytes;

    std::fprintf(stderr, "paltrove_bench: warm-up, then %d runs of each program%s...\n", runs,
                 setting.strace.empty() ? "" : ", then the traced runs");
    // The first-frame bytes the floor replays, outside the directory that each run empties.
    const std::string frame_file = directory + "-first-frame";
    if (sessions) {
        run_paltrove(program, directory);
        run_processes(program, processes, setting, 0, nullptr);
    }
    run_paltrove_start_up_in_round(program, directory, 0, nullptr);
    for (const Peer& peer : setting.peers) {
        if (peer.path.empty()) continue;
        if (sessions) run_peer(peer.path, directory);
        run_peer_start_up(peer.path, directory);
    }

    Results results;
    results.peers.resize(setting.peers.size());
    results.floors.resize(setting.floors.size());
    results.start_up.floors.resize(setting.floors.size());
    for (int run = 1; run <= runs; ++run) {
        if (sessions) {
            const PaltroveRun paltrove = run_paltrove(program, directory);
            if (paltrove.complete) {
                record_paltrove(results.paltrove, paltrove);
                if (!paltrove.extraction_succeeded) ++results.extractions_failed;
                if (!paltrove.update_succeeded) ++results.updates_failed;
            } else {
                ++results.paltrove_incomplete;
                note_failure("paltrove", run, paltrove.failed_step);
            }
            run_processes(program, processes, setting, run, &results);
        }
        run_paltrove_start_up_in_round(program, directory, run, &results);
        for (std::size_t p = 0; p < setting.peers.size(); ++p) {
            if (setting.peers[p].path.empty()) continue;
            const char* name = setting.peers[p].name.c_str();
            if (sessions) {
                const PeerRun peer = run_peer(setting.peers[p].path, directory);
                if (peer.complete) {
                    record_peer(results.peers[p], peer);
                } else {
                    ++results.peers_incomplete;
                    note_failure(name, run, peer.failed_step);
                }
            }
            const StartUpRun peer_start_up = run_peer_start_up(setting.peers[p].path, directory);
            if (peer_start_up.complete) {
                record_start_up(results.peers[p], peer_start_up);
            } else {
                ++results.peers_incomplete;
                note_failure(name, run, "start-up: " + peer_start_up.failed_step);
            }
        }
    }

    // The start-up phase: Paltrove's start-up run and the floors', round after round, nothing else
    // between them (a warm-up round first).
    std::fprintf(stderr, "paltrove_bench: %d rounds of the start-up runs against the floor...\n", start_up_rounds);
    run_start_ups_against_the_floor(program, directory, frame_file, setting, 0, nullptr);
    for (int round = 1; round <= start_up_rounds; ++round)
        run_start_ups_against_the_floor(program, directory, frame_file, setting, round, &results);
    results.start_up.rounds = start_up_rounds;

    if (!setting.strace.empty()) {
        const std::string trace_file = directory + ".strace";
        const std::vector<std::string> prefix = {
            strace, "-f", "-qq", "-y", "-e", "trace=openat,open,close,read,write,readv,writev,pread64,pwrite64,lseek",
            "-o", trace_file};
        for (int run = 1; run <= runs; ++run) {
            const PaltroveRun traced = run_paltrove(program, directory, prefix);
            if (!traced.complete) {
                note_failure("paltrove under strace", run, traced.failed_step);
                continue;
            }
            record_trace(results.trace,
                         trace_figures(parse_strace(read_whole_file(trace_file)), "/dev/tty",
                                       water_palette_offset, palette_bytes));
        }

        // What an extraction from the GRP reads of it: the header, the directory and the palette.
        const long long palette_in_grp = processes.grp_bytes - static_cast<long long>(lookup_dat_bytes().size()) +
                                         water_palette_offset;
        for (int run = 1; run <= runs; ++run) {
            const ProcessRun traced = run_process_kind("extract_grp", program, processes, prefix);
            if (!traced.complete) {
                note_failure("paltrove extract from the GRP under strace", run, traced.failed_step);
                continue;
            }
            const FileUse grp = file_use_in_run(parse_strace(read_whole_file(trace_file)), "DUKE3D.GRP",
                                                palette_in_grp, palette_bytes);
            results.trace.add("grp_reads", grp.reads);
            results.trace.add("grp_bytes_read", static_cast<double>(grp.bytes_read));
            results.trace.add("grp_palette_in_one_read", grp.range_in_one_read ? 1 : 0);
        }

        // What tile show reads of the GRP: the header, the directory, each tile file's header and
        // tables, the tile and the palette.
        for (int run = 1; run <= runs; ++run) {
            const ProcessRun traced = run_process_kind("tile_show", program, processes, prefix);
            if (!traced.complete) {
                note_failure("paltrove tile show from the GRP under strace", run, traced.failed_step);
                continue;
            }
            const FileUse grp = file_use_in_run(parse_strace(read_whole_file(trace_file)), "DUKE3D.GRP",
                                                processes.tile_offset, bench_tile_width * bench_tile_height);
            results.trace.add("tile_grp_reads", grp.reads);
            results.trace.add("tile_grp_bytes_read", static_cast<double>(grp.bytes_read));
            results.trace.add("tile_in_one_read", grp.range_in_one_read ? 1 : 0);
        }
        if (std::getenv("PALTROVE_BENCH_KEEP_TRACE") == nullptr) std::filesystem::remove(trace_file);
    }

    std::error_code ignored;
    if (sessions) {
        const std::uintmax_t zip_size = std::filesystem::file_size(processes.zip_directory + "/MOD.zip", ignored);
        setting.zip_bytes = ignored ? 0 : static_cast<long long>(zip_size);
    }
    std::filesystem::remove_all(directory, ignored);
    std::filesystem::remove(frame_file, ignored);
    if (sessions) remove_process_directories(processes);

    print_tables(setting, results);
    print_json(setting, results);
    return 0;
}
