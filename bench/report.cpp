/*
 * Turns the collected samples into the printed report, either tables for a reader or one JSON
 * object. Samples sit under string names in a Series; a lookup reduces them to a Summary, and two
 * medians become a ratio that is NaN when a figure is missing, so gaps travel through the code as
 * "-", "n/a" or null. Constant tables of series names decide which figures are compared, and both
 * output forms walk the same comparison and floor tables and ask the same judge for the verdicts.
 * Peers and floors in the setting are matched to their results by index, so those lists must keep
 * the same order and length.
 */
#include "report.h"

#include "processes.h"
#include "scenarios.h"

#include <cmath>
#include <cstdio>
#include <string>

// Looks the name up by walking the list and appends to its samples; a name not yet there goes to
// the end with this value as its first sample. The order of first arrival is thus kept, and
// json_series prints the names in that order.
void Series::add(const std::string& name, double value) {
    for (auto& [key, samples] : named) {
        if (key == name) {
            samples.push_back(value);
            return;
        }
    }
    named.push_back({name, {value}});
}

// Null tells the caller that nothing was recorded under this name. Otherwise the pointer leads
// into the series' own storage, so it is good for no longer than the series itself.
const std::vector<double>* Series::find(const std::string& name) const {
    for (const auto& [key, samples] : named)
        if (key == name) return &samples;
    return nullptr;
}

// A name that was never recorded gives an empty Summary instead of an error. A misspelt series
// name in one of the tables below therefore shows up as a missing figure, not as a failure;
// callers test count to tell the two cases apart from real figures.
Summary Series::summary(const std::string& name) const {
    const std::vector<double>* samples = find(name);
    return samples ? summarize(*samples) : Summary{};
}

namespace {

// Fixed-point text with the given number of decimals: number(12.5, 2) gives "12.50". snprintf cuts
// the text to what the 64 bytes hold and still ends it with a zero byte.
std::string number(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Gives the three figures in one table cell, for example "1.20 / 1.35 / 2.10", or "-" when there
// are no samples, so that a missing series is not taken for zeros.
std::string three(const Summary& s, int decimals) {
    if (s.count == 0) return "-";
    return number(s.min, decimals) + " / " + number(s.median, decimals) + " / " + number(s.max, decimals);
}

// Paltrove's median over the peer's, or NaN when either is missing.
double ratio(const Series& paltrove, const std::string& ours, const Series& peer, const std::string& theirs) {
    const Summary a = paltrove.summary(ours);
    const Summary b = peer.summary(theirs);
    // A peer median of 0 is treated like a missing one: dividing by it would give infinity, which
    // the callers' isnan tests would let through as a real ratio.
    if (a.count == 0 || b.count == 0 || b.median == 0) return std::nan("");
    return a.median / b.median;
}

// Rounds for display only; verdicts are reached on the unrounded ratio. A ratio of 0.904 against a
// bar of 0.9 prints as 0.90 and is still missed.
std::string ratio_text(double value) { return std::isnan(value) ? "-" : number(value, 2); }

// The moments compared across programs: Paltrove's series, the peers' series, what is shown.
struct Comparison {
    const char* label;
    const char* ours;
    const char* theirs;
    int decimals;
    const char* key;  // name in the JSON ratios
};

// Each row feeds both the side-by-side table and the JSON ratios. The two series names differ
// where the programs do different things for the same moment, as with the hot key: Paltrove's
// key_E_palette_menu_ms is set against the peer's hot_key_ms.
const Comparison comparisons[] = {
    {"first frame, ms", "first_frame_ms", "first_frame_ms", 2, "first_frame_ms"},
    {"first frame, bytes", "first_frame_bytes", "first_frame_bytes", 0, "first_frame_bytes"},
    {"hot key to screen, ms", "key_E_palette_menu_ms", "hot_key_ms", 2, "hot_key_ms"},
    {"hot key, bytes sent", "main_to_palette_menu_bytes", "hot_key_bytes", 0, "hot_key_bytes"},
    {"Esc to screen, ms", "key_Esc_prompt_gone_ms", "esc_ms", 2, "esc_ms"},
    {"start-up run: peak RSS, KiB", "start_up_peak_rss_kib", "start_up_peak_rss_kib", 0, "start_up_peak_rss_kib"},
    {"start-up run: CPU, ms", "start_up_cpu_ms", "start_up_cpu_ms", 2, "start_up_cpu_ms"},
    {"whole session: peak RSS, KiB", "peak_rss_kib", "peak_rss_kib", 0, "peak_rss_kib"},
    {"whole session: CPU, ms", "cpu_ms", "cpu_ms", 2, "cpu_ms"},
};

// The figures of a start-up run held against the floor's, for Paltrove and its peers alike.
struct FloorFigure {
    const char* label;
    const char* series;
    int decimals;
};

// Both print_floor and print_json walk this list. The series name is looked up unchanged in the
// program's series and in the floor's, and it also serves as the key in the JSON, so renaming one
// changes that output too.
const FloorFigure floor_figures[] = {
    {"first frame, ms", "first_frame_ms", 2},
    {"CPU, ms", "start_up_cpu_ms", 2},
    {"peak RSS, KiB", "start_up_peak_rss_kib", 0},
    {"page faults", "start_up_page_faults", 0},
    {"first frame, bytes", "first_frame_bytes", 0},
};

// Bars held against the floor of the same run: Paltrove's median over the (static) floor's.
struct FloorBar {
    const char* name;
    const char* wanted;
    const char* series;
    double at_most;
};

// The limit stands twice in each row, once as words for the reader and once as the number that
// decides. Only at_most is compared, so a changed limit needs its text changed with it.
const FloorBar floor_bars[] = {
    {"first_frame_vs_floor", "first frame at most 1.5 x the floor's (medians)", "first_frame_ms", 1.5},
    {"start_up_cpu_vs_floor", "start-up run's CPU time at most 1.5 x the floor's (medians)", "start_up_cpu_ms", 1.5},
};

// The floor's bare process that a whole process of the command line is held against: the one
// that runs as it does, in the terminal or without one.
std::string bare_floor_series(const ProcessKind& kind, const char* figure) {
    // The figure is the suffix with its underscore: a kind that runs in the terminal with
    // "_cpu_ms" gives "process_terminal_cpu_ms", one without gives "process_bare_cpu_ms". These
    // are the names print_processes also reads for the floors' own rows.
    return std::string(kind.in_terminal ? "process_terminal" : "process_bare") + figure;
}

// Bars held against a peer measured in the same run: Paltrove's median over the peer's.
struct PeerBar {
    const char* name;    // in the JSON, followed by "_vs_" and the peer's name
    const char* wanted;  // followed by the peer's name
    const char* ours;
    const char* theirs;
    double at_most;
    bool of_sessions;  // a figure of the whole sessions, not measured with --start-up-only
};

// judge makes one bar per row and eligible peer, so the first row gives "first_frame_vs_dialog"
// for the peer dialog. The name "first_frame" is also compared in judge, where it lets that row
// apply to the other peers; renaming it here would narrow it to dialog.
const PeerBar peer_bars[] = {
    {"first_frame", "first frame at most 0.9 x", "first_frame_ms", "first_frame_ms", 0.9, false},
    {"start_up_peak_rss", "start-up run's peak memory at most 1.0 x", "start_up_peak_rss_kib",
     "start_up_peak_rss_kib", 1.0, false},
    {"whole_session_peak_rss", "whole session's peak memory (a longer session) at most 1.0 x", "peak_rss_kib",
     "peak_rss_kib", 1.0, true},
    {"start_up_cpu", "start-up run's CPU time at most 1.0 x", "start_up_cpu_ms", "start_up_cpu_ms", 1.0, false},
};

// One key of the whole session and the series that holds its time to the screen.
struct Key {
    const char* label;
    const char* series;
    double bar_ms;  // 0: no bar
};

// The value 2 has a second role: judge gathers the rows whose bar is exactly 2 into the single
// other_keys bar. A row given another limit leaves that bar, and though print_session_figures
// still shows its own verdict, judge needs an entry of its own for it, as Esc has.
const Key keys[] = {
    {"E: palette menu shown", "key_E_palette_menu_ms", 2},
    {"B: main menu back", "key_B_main_menu_ms", 2},
    {"X: prompt shown", "key_X_prompt_ms", 2},
    {"Esc: prompt gone (Esc delay included)", "key_Esc_prompt_gone_ms", 50},
    {"key: message box closed", "key_message_closed_ms", 2},
    {"Enter: extraction done, message shown", "extraction_ms", 0},
    {"Enter: update done, message shown", "update_ms", 0},
};

// The series here is a prefix, not a full name. The figures are found by adding "_bytes",
// "_changed_cells", "_needed_bytes" or "_sent_per_needed" to it.
struct Transition {
    const char* label;
    const char* series;
};

const Transition transitions[] = {
    {"main menu -> palette menu (E)", "main_to_palette_menu"},
    {"palette menu -> main menu (B)", "palette_menu_to_main"},
    {"main menu -> prompt (X)", "main_to_prompt"},
    {"prompt -> main menu (Esc)", "prompt_to_main"},
};

// Largest accepted ratio of bytes sent to bytes needed. The verdicts use this constant, but the
// table heading and the bar's wording spell out 1.5, so they have to be changed together.
constexpr double transition_bar = 1.5;
// Shared by three extraction ratios: GRP over loose file, RFF over GRP and ZIP over GRP. Changing
// it moves all three limits.
constexpr double grp_bar = 1.2;
constexpr double pack_bar = 1.0;

// One game or text file in one operation, as the traced runs saw it.
struct FileRow {
    const char* label;
    const char* operation;  // series prefix
    const char* file;       // "game" or "text"
    const char* whole;      // "read" or "write": where the palette's bytes should pass in one call
};

// Series names are put together from these parts: operation, "_", file and a suffix such as
// "_reads", so the first row reads "extraction_game_reads". An empty last field marks the text
// file's rows, where the palette column stays blank.
const FileRow file_rows[] = {
    {"extraction: LOOKUP.DAT", "extraction", "game", "read"},
    {"extraction: D3DWATER.PAL", "extraction", "text", ""},
    {"update: D3DWATER.PAL", "update", "text", ""},
    {"update: LOOKUP.DAT", "update", "game", "write"},
};

// Whole-number median for the file-use table, where the figures are counts of calls and bytes.
std::string median_text(const Series& series, const std::string& name) {
    const Summary s = series.summary(name);
    return s.count ? number(s.median, 0) : "-";
}

// One verdict, used for both the table and the JSON. judge sets met only together with judged, so
// there are three states: met, missed and not measured. Readers must test judged first, or a
// missing figure would pass for a missed bar.
struct Bar {
    std::string name;
    std::string wanted;
    std::string measured;
    bool judged = false;  // false: the figure is missing
    bool met = false;
};

// Collects the verdicts in the order in which they are printed. A bar whose figures are missing
// stays in the list as not judged, while a bar that does not apply to this run is left out: the
// floor's when none was built, and the session bars when no sessions ran. It only reads its
// arguments, so the table and the JSON get equal lists from equal results.
std::vector<Bar> judge(const Setting& setting, const Results& results) {
    std::vector<Bar> bars;
    const Series& p = results.paltrove;

    for (const PeerBar& bar : peer_bars) {
        if (bar.of_sessions && !setting.sessions) continue;
        // A peer without samples is not skipped here: its ratio comes out as NaN, and the bar is
        // listed as "ratio -" and not judged.
        for (std::size_t i = 0; i < setting.peers.size(); ++i) {
            const std::string& peer = setting.peers[i].name;
            // Memory and CPU are held against dialog, the curses peer; the first frame against both.
            if (peer != "dialog" && std::string(bar.name) != "first_frame") continue;
            const double r = ratio(p, bar.ours, results.peers[i], bar.theirs);
            bars.push_back({std::string(bar.name) + "_vs_" + peer,
                            std::string(bar.wanted) + " " + peer + "'s (medians)", "ratio " + ratio_text(r),
                            !std::isnan(r), !std::isnan(r) && r <= bar.at_most});
        }
    }

    if (!setting.floors.empty() && !setting.floors[0].path.empty()) {
        for (const FloorBar& bar : floor_bars) {
            // Both sides come from the start-up phase and not from the main rounds, because
            // Paltrove and the floor ran next to each other there. Taking results.paltrove instead
            // would mix figures from different rounds. Index 0 is the static floor.
            const double r = ratio(results.start_up.paltrove, bar.series, results.start_up.floors[0], bar.series);
            bars.push_back({bar.name, bar.wanted, "ratio " + ratio_text(r), !std::isnan(r),
                            !std::isnan(r) && r <= bar.at_most});
        }
    }

    if (!setting.sessions) return bars;  // the rest are figures of the whole sessions

    const Summary esc = p.summary("key_Esc_prompt_gone_ms");
    bars.push_back({"esc_prompt_gone", "Esc at the prompt: gone within 50 ms (median)",
                    number(esc.median, 2) + " ms", esc.count > 0, esc.count > 0 && esc.median <= 50});

    // Folds the keys into one figure, the slowest of their medians. With medians of 0.80, 1.10 and
    // 2.30 ms the result is 2.30 and the bar is missed, however quick the others are.
    double slowest = 0;
    bool have_keys = false;
    for (const Key& key : keys) {
        if (key.bar_ms != 2) continue;
        const Summary s = p.summary(key.series);
        // A key without samples is passed over, so the bar is judged on the keys that were
        // measured; it is left unjudged only when none of them was.
        if (s.count == 0) continue;
        have_keys = true;
        if (s.median > slowest) slowest = s.median;
    }
    bars.push_back({"other_keys", "every other key answered within 2 ms (median)",
                    "slowest median " + number(slowest, 2) + " ms", have_keys, have_keys && slowest <= 2});

    // Whole processes against the interactive program's first frame; the GRP against a loose file.
    for (const ProcessKind& kind : process_kinds) {
        if (kind.bar == 0) continue;
        // Both series belong to Paltrove: the time of a whole command-line process over the
        // interactive program's median first frame. A first frame of 4 ms and a process of 3 ms
        // give 0.75, which meets a bar of 1.
        const double r = ratio(p, std::string("process_") + kind.key + "_ms", p, "first_frame_ms");
        const std::string wanted = kind.bar == 1.0 ? std::string("no slower than the first frame")
                                                   : "at most " + number(kind.bar, 0) + " x the first frame";
        bars.push_back({std::string("process_") + kind.key + "_vs_first_frame",
                        std::string(kind.label) + ": whole process " + wanted + " (medians)", "ratio " + ratio_text(r),
                        !std::isnan(r), !std::isnan(r) && r <= kind.bar});
    }
    const double grp = ratio(p, "process_extract_grp_ms", p, "process_extract_stdout_ms");
    bars.push_back({"extract_grp_vs_loose", "extraction from the 40 MB GRP about as fast as from a loose file (<= 1.2 x)",
                    "ratio " + ratio_text(grp), !std::isnan(grp), !std::isnan(grp) && grp <= grp_bar});
    // The GRP extraction, the numerator of the ratio before, is the yardstick for the other two
    // archive formats. A slower GRP run therefore makes this ratio and the ZIP's look better.
    const double rff = ratio(p, "process_extract_rff_ms", p, "process_extract_grp_ms");
    bars.push_back({"extract_rff_vs_grp", "extraction from a 40 MB BLOOD.RFF about as fast as from the GRP (<= 1.2 x)",
                    "ratio " + ratio_text(rff), !std::isnan(rff), !std::isnan(rff) && rff <= grp_bar});
    const double zip = ratio(p, "process_extract_zip_ms", p, "process_extract_grp_ms");
    bars.push_back({"extract_zip_vs_grp", "extraction from a 40 MB deflated ZIP about as fast as from the GRP (<= 1.2 x)",
                    "ratio " + ratio_text(zip), !std::isnan(zip), !std::isnan(zip) && zip <= grp_bar});
    const double pack = ratio(p, "process_pack_zip_ms", p, "process_zip_r6_ms");
    bars.push_back({"pack_zip_vs_zip", "pack of a 40 MB folder to a ZIP no slower than zip -r -6 of it (<= 1.0 x)",
                    "ratio " + ratio_text(pack), !std::isnan(pack), !std::isnan(pack) && pack <= pack_bar});

    // Judged on the maximum over the traced runs, not on the median: a single frame that took two
    // writes in a single run misses the bar. The start-up count is shown beside it for information
    // and has no part in the verdict.
    const Summary most = results.trace.summary("most_writes_in_a_frame");
    const Summary start_up = results.trace.summary("start_up_writes");
    bars.push_back({"one_write_per_frame", "one write() per frame (frames after a key)",
                    most.count ? "at most " + number(most.max, 0) + " per frame; start-up " +
                                     number(start_up.median, 0) + " (terminal set-up included)"
                               : "not traced",
                    most.count > 0, most.count > 0 && most.max <= 1});

    // Takes the largest sample of each transition and the worst of those, so one run above the
    // limit is enough to miss the bar even when the medians are well below it.
    double worst = 0;
    bool have_transitions = false;
    for (const Transition& t : transitions) {
        const Summary s = p.summary(std::string(t.series) + "_sent_per_needed");
        if (s.count == 0) continue;
        have_transitions = true;
        if (s.max > worst) worst = s.max;
    }
    bars.push_back({"transition_bytes", "a transition sends <= 1.5 x the bytes its changed cells need",
                    "worst " + number(worst, 2) + " x", have_transitions,
                    have_transitions && worst <= transition_bar});

    // The first series works as a flag per run, with 1 for a palette read in one call. A minimum
    // of 1 therefore means that it held in each traced run, and one 0 among them is enough to
    // report a split.
    const Summary in_one_read = results.trace.summary("extraction_palette_in_one_read");
    const Summary text_writes = results.trace.summary("extraction_text_writes");
    const bool have_io = in_one_read.count > 0 && text_writes.count > 0;
    bars.push_back({"extraction_io", "an extraction reads the 768 palette bytes in one read, writes the text in one write",
                    have_io ? std::string(in_one_read.min == 1 ? "palette in one read" : "palette split over reads") +
                                  ", " + number(text_writes.max, 0) + " write(s) of the text file"
                            : "not traced",
                    have_io, have_io && in_one_read.min == 1 && text_writes.max <= 1});

    const Summary tile_bytes = results.trace.summary("tile_grp_bytes_read");
    const Summary tile_in_one_read = results.trace.summary("tile_in_one_read");
    // The second test keeps the division below from dividing by zero when the setting gives no
    // needed size.
    const bool have_tile = tile_bytes.count > 0 && setting.tile_needed_bytes > 0;
    // Uses the run that read the most. If 10,000 bytes are needed and the worst run read 12,000,
    // the share is 1.20 and the bar is missed; exactly 1.00 still meets it, provided that the tile
    // also came in one read in each run.
    const double tile_share = have_tile ? tile_bytes.max / static_cast<double>(setting.tile_needed_bytes) : 0;
    bars.push_back({"tile_show_reads", "tile show reads of the GRP its header and directory, the tile files' tables, "
                                       "the tile (in one read) and the palette: nothing else",
                    have_tile ? "at most " + number(tile_share, 2) + " x those bytes" : "not traced", have_tile,
                    have_tile && tile_share <= 1.0 && tile_in_one_read.min == 1});
    return bars;
}

// Rules off a table heading, 118 characters wide.
void line(char c = '-') {
    for (int i = 0; i < 118; ++i) std::putchar(c);
    std::putchar('\n');
}

// The command line's whole processes beside the interactive program's first frame.
void print_processes(const Setting& setting, const Results& results) {
    const Series& p = results.paltrove;
    const Summary first_frame = p.summary("first_frame_ms");
    const bool have_floor = !setting.floors.empty() && !setting.floors[0].path.empty();
    // Stands in when no floor was built. Ratios over this empty series are NaN, so the two floor
    // columns print "-" without a separate branch for each row.
    const Series no_floor;
    const Series& floor = have_floor ? results.floors[0] : no_floor;
    std::printf("%-50s %-22s %-20s %-20s %-8s %-8s %-10s %s\n", "whole processes (start to exit)", "ms", "CPU, ms",
                "peak RSS, KiB", "/ frame", "/ floor", "CPU/floor", "bar: x first frame");
    line();
    std::printf("%-50s %-22s\n", "interactive program: start to first frame", three(first_frame, 2).c_str());
    for (const ProcessKind& kind : process_kinds) {
        const std::string base = std::string("process_") + kind.key;
        const Summary ms = p.summary(base + "_ms");
        const double r = ratio(p, base + "_ms", p, "first_frame_ms");
        // The floor's bare process is chosen by the way this kind runs, so the cost of having a
        // terminal is on both sides of the ratio or on neither.
        const double to_floor = ratio(p, base + "_ms", floor, bare_floor_series(kind, "_ms"));
        const double cpu_to_floor = ratio(p, base + "_cpu_ms", floor, bare_floor_series(kind, "_cpu_ms"));
        // The strings built in the arguments live until the end of the whole printf statement,
        // which is what makes their c_str() pointers usable here. The last column stays "-" for a
        // kind without a bar and for one without figures.
        std::printf("%-50s %-22s %-20s %-20s %-8s %-8s %-10s %s\n", kind.label, three(ms, 2).c_str(),
                    three(p.summary(base + "_cpu_ms"), 2).c_str(), three(p.summary(base + "_peak_rss_kib"), 0).c_str(),
                    ratio_text(r).c_str(), ratio_text(to_floor).c_str(), ratio_text(cpu_to_floor).c_str(),
                    (std::isnan(r) || kind.bar == 0 ? std::string("-")
                                   : "<= " + number(kind.bar, 1) + ": " + (r <= kind.bar ? "met" : "MISSED"))
                        .c_str());
    }
    // The floors' own rows have no ratio columns: they are what the rows above are divided by. A
    // floor that was not built has an empty path and gets no rows.
    for (std::size_t i = 0; i < setting.floors.size(); ++i) {
        if (setting.floors[i].path.empty()) continue;
        for (const char* where : {"bare", "terminal"}) {
            const std::string base = std::string("process_") + where;
            const std::string label = setting.floors[i].name + ": exec and exit, " +
                                      (std::string(where) == "bare" ? "no terminal" : "in the terminal");
            std::printf("%-50s %-22s %-20s %-20s\n", label.c_str(), three(results.floors[i].summary(base + "_ms"), 2).c_str(),
                        three(results.floors[i].summary(base + "_cpu_ms"), 2).c_str(),
                        three(results.floors[i].summary(base + "_peak_rss_kib"), 0).c_str());
        }
    }
    const double grp = ratio(p, "process_extract_grp_ms", p, "process_extract_stdout_ms");
    std::printf("extraction from the GRP over extraction from the loose LOOKUP.DAT (both -o -): %s (bar <= %.1f x: %s)\n",
                ratio_text(grp).c_str(), grp_bar, std::isnan(grp) ? "-" : grp <= grp_bar ? "met" : "MISSED");
    const double rff = ratio(p, "process_extract_rff_ms", p, "process_extract_grp_ms");
    std::printf("extraction from the RFF (1,001 members, directory encrypted, WATER.PAL last and its head encrypted)\n"
                "over extraction from the GRP: %s (bar <= %.1f x: %s)\n",
                ratio_text(rff).c_str(), grp_bar, std::isnan(rff) ? "-" : rff <= grp_bar ? "met" : "MISSED");
    std::printf("The GRP: %d members, %lld bytes, header and directory %lld bytes, LOOKUP.DAT last.\n",
                setting.grp_members, setting.grp_bytes, setting.grp_directory_bytes);
    const double zip = ratio(p, "process_extract_zip_ms", p, "process_extract_grp_ms");
    std::printf("extraction from the ZIP (1,002 deflated members, %lld bytes, LOOKUP.DAT near the end) over extraction\n"
                "from the GRP: %s (bar <= %.1f x: %s)\n",
                setting.zip_bytes, ratio_text(zip).c_str(), grp_bar, std::isnan(zip) ? "-" : zip <= grp_bar ? "met" : "MISSED");
    const double pack = ratio(p, "process_pack_zip_ms", p, "process_zip_r6_ms");
    std::printf("pack of the 40 MB folder to a ZIP over zip -q -r -6 of it: %s (bar <= %.1f x: %s)\n",
                ratio_text(pack).c_str(), pack_bar, std::isnan(pack) ? "-" : pack <= pack_bar ? "met" : "MISSED");
    const Series& t = results.trace;
    const Summary reads = t.summary("grp_reads");
    const Summary bytes = t.summary("grp_bytes_read");
    // Without traced runs there is nothing to divide, and the paragraph is left out.
    if (bytes.count > 0) {
        // What it cannot do without: the header and directory, LOOKUP.DAT's count of swap tables
        // (which places its palettes) and the palette.
        const long long needed = setting.grp_directory_bytes + 1 + palette_bytes;
        std::printf("Bytes read from DUKE3D.GRP by one extraction (strace, median of %d): %s in %s read() calls;\n"
                    "the header, directory, LOOKUP.DAT's first byte and the palette are %lld (%.2f x); %.3f%% of the "
                    "archive; palette %s.\n",
                    bytes.count, number(bytes.median, 0).c_str(), number(reads.median, 0).c_str(), needed,
                    bytes.median / static_cast<double>(needed), 100.0 * bytes.median / static_cast<double>(setting.grp_bytes),
                    t.summary("grp_palette_in_one_read").min == 1 ? "in one read() call" : "split over read() calls");
    }
    const Summary tile_bytes = t.summary("tile_grp_bytes_read");
    if (tile_bytes.count > 0) {
        // The header and directory, the 20 tile files' headers and tables, the tile, the palette.
        std::printf("Bytes read from DUKE3D.GRP by one tile show (strace, median of %d): %s in %s read() calls;\n"
                    "the header, directory, tile files' headers and tables, the tile and the palette are %lld "
                    "(%.2f x); tile %s.\n",
                    tile_bytes.count, number(tile_bytes.median, 0).c_str(),
                    number(t.summary("tile_grp_reads").median, 0).c_str(), setting.tile_needed_bytes,
                    tile_bytes.median / static_cast<double>(setting.tile_needed_bytes),
                    t.summary("tile_in_one_read").min == 1 ? "in one read() call" : "split over read() calls");
    }
    std::printf("show and tile show run in the pseudo-terminal and draw there; the others run without a terminal,\n"
                "standard output to /dev/null; extract -o FILE and convert write their files (temporary file, rename).\n"
                "/ floor: over the floor program's bare exec and exit, run as the process runs (in the terminal or\n"
                "without one); CPU/floor likewise for the CPU time.\n\n");
}

// The figures of the whole sessions: keys, transitions and the traced system calls.
void print_session_figures(const Setting& setting, const Results& results) {
    const Series& p = results.paltrove;
    std::printf("%-42s %-28s %s\n", "Paltrove: key to screen, ms", "min / median / max", "bar (median)");
    line();
    for (const Key& key : keys) {
        const Summary s = p.summary(key.series);
        std::string bar = "-";
        // Two things leave the cell at "-": a row without a bar, such as the extraction, and a key
        // without samples.
        if (key.bar_ms > 0 && s.count > 0)
            bar = "<= " + number(key.bar_ms, 0) + " ms: " + (s.median <= key.bar_ms ? "met" : "MISSED");
        std::printf("%-42s %-28s %s\n", key.label, three(s, 2).c_str(), bar.c_str());
    }
    std::printf("\n");

    std::printf("%-32s %-24s %-14s %-13s %-12s %s\n", "Paltrove: transition", "bytes sent (min/med/max)",
                "changed cells", "needed bytes", "sent/needed", "bar <= 1.5 x");
    line();
    for (const Transition& t : transitions) {
        const std::string base = t.series;
        const Summary sent = p.summary(base + "_bytes");
        const Summary cells = p.summary(base + "_changed_cells");
        const Summary needed = p.summary(base + "_needed_bytes");
        // The column shows the median, but the verdict beside it goes by the maximum, as in judge.
        // A row can thus read 1.40 and still say MISSED, when one run reached 1.60.
        const Summary per = p.summary(base + "_sent_per_needed");
        // The conditional picks between a temporary string's buffer and a literal. The temporary
        // lasts until the printf statement ends, so the pointer is still good when it is printed;
        // it must not be moved into a variable of its own without keeping the string.
        std::printf("%-32s %-24s %-14s %-13s %-12s %s\n", t.label, three(sent, 0).c_str(),
                    cells.count ? number(cells.median, 0).c_str() : "-",
                    needed.count ? number(needed.median, 0).c_str() : "-",
                    per.count ? number(per.median, 2).c_str() : "-",
                    per.count ? (per.max <= transition_bar ? "met" : "MISSED") : "-");
    }
    std::printf("Needed bytes: per run of changed cells one cursor address, the characters in UTF-8, and an\n"
                "SGR colour sequence wherever the colours change (no erase or repeat commands).\n\n");

    const Series& t = results.trace;
    // An empty strace path means that no traced runs were made, so the system-call tables give way
    // to one line of explanation.
    if (setting.strace.empty()) {
        std::printf("System calls: strace is not installed (apt-get install strace), so they were not counted.\n\n");
    } else {
        std::printf("Paltrove: system calls (strace -f -y, %d traced runs; min / median / max)\n", setting.runs);
        line();
        std::printf("%-58s %s\n", "write() calls to the terminal, start-up and first frame",
                    three(t.summary("start_up_writes"), 0).c_str());
        std::printf("%-58s %s\n", "write() calls per frame after a key",
                    three(t.summary("writes_per_frame"), 0).c_str());
        std::printf("%-58s %s of %s\n", "frames with more than one write() (per run)",
                    number(t.summary("frames_with_several_writes").median, 0).c_str(),
                    number(t.summary("frames").median, 0).c_str());
        std::printf("\n%-34s %-13s %-11s %-14s %-14s %s\n", "file use (median of the runs)", "read() calls",
                    "bytes read", "write() calls", "bytes written", "the 768 palette bytes");
        line();
        for (const FileRow& row : file_rows) {
            const std::string base = std::string(row.operation) + "_" + row.file;
            // For the text file's rows this asks for a name that ends in "_palette_in_one_". The
            // result is not used there, since the empty field is tested first in the last column
            // below.
            const Summary whole = t.summary(std::string(row.operation) + "_palette_in_one_" + row.whole);
            // The last column is decided in order: blank where no palette is involved, "-" when
            // not traced, then one call or several. The minimum decides between these, so one run
            // with a split palette makes the row say "split".
            std::printf("%-34s %-13s %-11s %-14s %-14s %s\n", row.label, median_text(t, base + "_reads").c_str(),
                        median_text(t, base + "_bytes_read").c_str(), median_text(t, base + "_writes").c_str(),
                        median_text(t, base + "_bytes_written").c_str(),
                        row.whole[0] == '\0' ? ""
                        : whole.count == 0    ? "-"
                        : whole.min == 1      ? (std::string("in one ") + row.whole + "() call").c_str()
                                              : (std::string("split over ") + row.whole + "() calls").c_str());
        }
        std::printf("\n");
    }
}

// Every program's start-up run beside the floor's: medians, and their ratios to each floor.
void print_floor(const Setting& setting, const Results& results) {
    // The loops below rely on this return. They print the opening " (" and the first gap of a cell
    // at index 0, so they need the first floor to be present; only later floors may be missing.
    if (setting.floors.empty() || setting.floors[0].path.empty()) {
        std::printf("The floor: not built, so not measured.\n\n");
        return;
    }
    // Pairs a shown name with a series that stays in the results. The pointers are used only
    // within this call, while the results are certain to exist.
    struct Row {
        std::string name;
        const Series* series;
    };
    const StartUpPhase& phase = results.start_up;
    std::vector<Row> rows;
    for (std::size_t i = 0; i < setting.floors.size(); ++i)
        if (!setting.floors[i].path.empty()) rows.push_back({setting.floors[i].name, &phase.floors[i]});
    // Rows come in the order floors, Paltrove, peers. The peers' figures are from the main rounds,
    // as their label says, yet they too are divided by the floors of the start-up phase.
    rows.push_back({"Paltrove", &phase.paltrove});
    for (std::size_t i = 0; i < setting.peers.size(); ++i)
        if (!setting.peers[i].path.empty()) rows.push_back({setting.peers[i].name + " (main rounds)", &results.peers[i]});

    std::printf("Against the floor: the start-up runs (start, first frame, the key that ends it) of %d rounds\n"
                "of their own, each Paltrove's run and then each floor's, nothing between them; medians, then\n"
                "each over the floor's", phase.rounds);
    for (std::size_t i = 0; i < setting.floors.size(); ++i)
        if (!setting.floors[i].path.empty()) std::printf("%s%s", i ? " / " : " (", setting.floors[i].name.c_str());
    std::printf(")\n%-20s", "program");
    for (const FloorFigure& figure : floor_figures) std::printf(" %-22s", figure.label);
    std::printf("\n");
    line();
    for (const Row& row : rows) {
        std::printf("%-20s", row.name.c_str());
        for (const FloorFigure& figure : floor_figures) {
            // A cell holds the median and then its ratio to each floor, as in "3.10  1.24 / 1.19".
            // In a floor's own row the ratio to itself is 1.00 unless its median is 0 or missing.
            const Summary s = row.series->summary(figure.series);
            std::string cell = s.count ? number(s.median, figure.decimals) : "-";
            for (std::size_t i = 0; i < setting.floors.size(); ++i) {
                if (setting.floors[i].path.empty()) continue;
                cell += (i ? " / " : "  ") + ratio_text(ratio(*row.series, figure.series, phase.floors[i], figure.series));
            }
            std::printf(" %-22s", cell.c_str());
        }
        std::printf("\n");
    }
    for (std::size_t i = 0; i < setting.floors.size(); ++i) {
        if (setting.floors[i].path.empty()) continue;
        const Series& f = phase.floors[i];
        std::printf("%s, min / median / max: first frame %s ms, CPU %s ms, peak RSS %s KiB\n", setting.floors[i].name.c_str(),
                    three(f.summary("first_frame_ms"), 2).c_str(), three(f.summary("start_up_cpu_ms"), 2).c_str(),
                    three(f.summary("start_up_peak_rss_kib"), 0).c_str());
    }
    std::printf("The floor (bench/floor.cpp) sets raw mode, writes the bytes of Paltrove's first frame of the same\n"
                "round in one write(), reads the key, leaves and clears the screen, restores the modes and exits;\n"
                "linked statically, and with the C library shared.\n\n");
}

}  // namespace

// Prints the run's conditions first, then the side-by-side table, the floor, the session tables if
// sessions ran, and the verdicts last. It expects an entry in results.peers for each peer in the
// setting, including those not installed, because the columns are filled by index.
void print_tables(const Setting& setting, const Results& results) {
    const Series& p = results.paltrove;
    std::printf("\nPaltrove benchmark, %s: %d runs per program after a warm-up, programs alternating;\n",
                setting.date.c_str(), setting.runs);
    std::printf("pseudo-terminal 80 x 25, TERM=xterm-256color, LANG=C.UTF-8, read back through libvterm.\n");
    std::printf("Paltrove: %s; files in %s\n", setting.program.c_str(), setting.directory.c_str());
    for (const Peer& peer : setting.peers) {
        if (peer.path.empty())
            std::printf("%s: not installed, Paltrove measured without it\n", peer.name.c_str());
        else
            std::printf("%s: %s (%s)\n", peer.name.c_str(), peer.path.c_str(), peer.version.c_str());
    }
    for (const Peer& floor : setting.floors)
        if (!floor.path.empty()) std::printf("%s: %s\n", floor.name.c_str(), floor.path.c_str());
    if (results.paltrove_incomplete || results.peers_incomplete || results.floors_incomplete)
        std::printf("Incomplete runs left out: Paltrove %d, peers %d, floors %d (see standard error).\n",
                    results.paltrove_incomplete, results.peers_incomplete, results.floors_incomplete);
    if (results.extractions_failed || results.updates_failed)
        std::printf("Note: %d extraction(s) and %d update(s) showed an error message instead of success.\n",
                    results.extractions_failed, results.updates_failed);
    std::printf("Times run from the key's write (or the start) to the last byte that changed the screen.\n"
                "Figures are min / median / max; ratios are Paltrove's median over the peer's.\n\n");

    // Side by side.
    std::printf("%-30s %-26s", "side by side", "Paltrove");
    for (const Peer& peer : setting.peers) std::printf(" %-26s", peer.name.c_str());
    // "P/" and the ten characters after it make the same width of 12 as the ratio cells below,
    // which keeps the headings above their columns.
    for (const Peer& peer : setting.peers) std::printf(" P/%-10s", peer.name.c_str());
    std::printf("\n");
    line();
    for (const Comparison& c : comparisons) {
        std::printf("%-30s %-26s", c.label, three(p.summary(c.ours), c.decimals).c_str());
        for (std::size_t i = 0; i < setting.peers.size(); ++i)
            std::printf(" %-26s", three(results.peers[i].summary(c.theirs), c.decimals).c_str());
        for (std::size_t i = 0; i < setting.peers.size(); ++i)
            std::printf(" %-12s", ratio_text(ratio(p, c.ours, results.peers[i], c.theirs)).c_str());
        std::printf("\n");
    }
    std::printf("First frame: start until the menu shows, in every run of both kinds. Start-up run: start,\n"
                "first frame, then the key that ends the program (Paltrove Q, the peers Esc), like for like.\n"
                "Whole session: Paltrove's is the longer session below; the peers' is start, X, Esc. Hot key:\n"
                "Paltrove's E (palette menu drawn), the peers' X (highlight moves to it). Esc: Paltrove's file\n"
                "name prompt gone, the peer's menu ended. Memory and CPU are each process's own (wait4).\n\n");

    print_floor(setting, results);

    if (setting.sessions) {
        print_processes(setting, results);
        print_session_figures(setting, results);
    }

    std::printf("Bars\n");
    line();
    // judge returns its list by value, and the range-for keeps that list alive for the length of
    // the loop. Bars not judged print "n/a", so they are not counted as missed by a reader.
    for (const Bar& bar : judge(setting, results))
        std::printf("%-7s %-82s %s\n", !bar.judged ? "n/a" : bar.met ? "met" : "MISSED", bar.wanted.c_str(),
                    bar.measured.c_str());
    std::printf("\n");
}

namespace {

void json_string(const std::string& text) {
    std::putchar('"');
    for (const char c : text) {
        if (c == '"' || c == '\\') std::printf("\\%c", c);
        else if (static_cast<unsigned char>(c) < 0x20) std::printf("\\u%04x", c);
        else std::putchar(c);
    }
    std::putchar('"');
}

// JSON has no NaN, so a missing ratio becomes null. Other values keep four significant digits:
// 12345.6 is written as 1.235e+04, so large byte counts and memory figures come out rounded.
void json_number(double value) {
    if (std::isnan(value)) std::printf("null");
    else std::printf("%.4g", value);
}

// Writes one object with a member per series name, each holding min, median, max and the number of
// samples. The raw samples are not written. The comma goes before each member but the first, which
// also gives a valid {} for an empty series.
void json_series(const Series& series) {
    std::printf("{");
    bool first = true;
    for (const auto& [name, samples] : series.named) {
        const Summary s = summarize(samples);
        std::printf("%s", first ? "" : ",");
        first = false;
        json_string(name);
        std::printf(":{\"min\":");
        json_number(s.min);
        std::printf(",\"median\":");
        json_number(s.median);
        std::printf(",\"max\":");
        json_number(s.max);
        std::printf(",\"n\":%d}", s.count);
    }
    std::printf("}");
}

}  // namespace

// Writes the whole result as one object on one line, piece by piece, so the braces must balance
// across the printf calls. Anything else printed to standard output in between would break the
// JSON.
void print_json(const Setting& setting, const Results& results) {
    std::printf("{\"benchmark\":\"paltrove\",\"date\":");
    json_string(setting.date);
    std::printf(",\"runs\":%d,\"terminal\":\"80x25 xterm-256color\",\"paltrove\":", setting.runs);
    json_series(results.paltrove);
    std::printf(",\"start_up_rounds\":%d,\"paltrove_start_up\":", results.start_up.rounds);
    json_series(results.start_up.paltrove);
    std::printf(",\"trace\":");
    json_series(results.trace);
    std::printf(",\"peers\":{");
    // Peers that are not installed keep their entry, with installed false and whatever figures
    // they have; their missing ratios are null. A reader finds the same keys whether or not the
    // peer was there.
    for (std::size_t i = 0; i < setting.peers.size(); ++i) {
        std::printf("%s", i ? "," : "");
        json_string(setting.peers[i].name);
        std::printf(":{\"installed\":%s,\"version\":", setting.peers[i].path.empty() ? "false" : "true");
        json_string(setting.peers[i].version);
        std::printf(",\"figures\":");
        json_series(results.peers[i]);
        std::printf(",\"ratios\":{");
        bool first = true;
        for (const Comparison& c : comparisons) {
            std::printf("%s", first ? "" : ",");
            first = false;
            json_string(c.key);
            std::printf(":");
            json_number(ratio(results.paltrove, c.ours, results.peers[i], c.theirs));
        }
        // Closes the ratios and then the peer.
        std::printf("}}");
    }
    std::printf("},\"floors\":{");
    for (std::size_t i = 0; i < setting.floors.size(); ++i) {
        std::printf("%s", i ? "," : "");
        json_string(setting.floors[i].name);
        std::printf(":{\"built\":%s,\"figures\":", setting.floors[i].path.empty() ? "false" : "true");
        json_series(results.floors[i]);
        std::printf(",\"start_up_figures\":");
        json_series(results.start_up.floors[i]);
        // Each program's start-up figures over this floor's, then each whole process's time.
        std::printf(",\"ratios\":{");
        // Lists Paltrove and the peers under one shape so that a single loop can write them.
        // Paltrove's series is the one from the start-up phase, the peers' are from the main
        // rounds, the same choice as in print_floor.
        std::vector<std::pair<std::string, const Series*>> programs = {{"paltrove", &results.start_up.paltrove}};
        for (std::size_t p = 0; p < setting.peers.size(); ++p) programs.push_back({setting.peers[p].name, &results.peers[p]});
        bool first_program = true;
        for (const auto& [name, series] : programs) {
            std::printf("%s", first_program ? "" : ",");
            first_program = false;
            json_string(name);
            std::printf(":{");
            bool first_figure = true;
            for (const FloorFigure& figure : floor_figures) {
                std::printf("%s", first_figure ? "" : ",");
                first_figure = false;
                json_string(figure.series);
                std::printf(":");
                json_number(ratio(*series, figure.series, results.start_up.floors[i], figure.series));
            }
            std::printf("}");
        }
        // This object is written inside "ratios", beside the programs' names, so a peer named
        // "processes" would collide with it.
        std::printf(",\"processes\":{");
        bool first_kind = true;
        for (const ProcessKind& kind : process_kinds) {
            std::printf("%s", first_kind ? "" : ",");
            first_kind = false;
            json_string(kind.key);
            std::printf(":");
            // Whole processes are compared with results.floors and not with the start-up phase's
            // floors, since the bare exec-and-exit figures that print_processes shows are read
            // from there.
            json_number(ratio(results.paltrove, std::string("process_") + kind.key + "_ms", results.floors[i],
                              bare_floor_series(kind, "_ms")));
        }
        // Closes the processes, the ratios and the floor, in that order.
        std::printf("}}}");
    }
    std::printf("},\"bars\":{");
    bool first = true;
    for (const Bar& bar : judge(setting, results)) {
        std::printf("%s", first ? "" : ",");
        first = false;
        json_string(bar.name);
        // Three states, as in the printed table: null for a bar without figures, otherwise true or
        // false. A reader that takes null for false would count an unmeasured bar as missed.
        std::printf(":%s", !bar.judged ? "null" : bar.met ? "true" : "false");
    }
    // Ends the bars and the outermost object.
    std::printf("}}\n");
}
