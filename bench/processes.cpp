#include "processes.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>

#include "pty_session.h"
#include "spawn_client.h"
#include "scenarios.h"
#include "tile_files.h"

const ProcessKind process_kinds[17] = {
    {"version", "paltrove --version", false},
    {"extract", "extract water -o D3DWATER.PAL (loose LOOKUP.DAT)", false},
    {"extract_stdout", "extract water -o - (to standard output)", false},
    {"convert", "convert SOURCE.PAL WATER.GPL", false},
    {"show", "show water, in the terminal", true},
    {"extract_grp", "extract water -o - (40 MB GRP only)", false},
    {"swap_make", "swap make PAL --hue 120 --on 112-143 (in place)", false},
    {"swap_update", "swap update PAL SOURCE.PAL (in place)", false},
    {"tile_show", "tile show 1405 (320 x 200), in the terminal (40 MB GRP)", true},
    {"tile_extract", "tile extract 1405 -o TILE1405.PNG (40 MB GRP)", false},
    {"extract_rff", "extract water -o - (40 MB BLOOD.RFF only)", false},
    // check rebuilds the tables' entries it measures in memory: its bar is three first frames.
    {"check", "check (LOOKUP.DAT, PALETTE.DAT with tables)", false, 3.0},
    {"diff", "diff SOURCE.PAL OTHER.PAL (16 colours differ)", false, 1.0, 1},
    {"update_dry_run", "update water SOURCE.PAL --dry-run", false, 1.0},
    {"extract_zip", "extract water --from MOD.zip -o - (40 MB deflated ZIP)", false},
    // Packing 40 MB is held against zip, not against the first frame.
    {"pack_zip", "pack DIR -o OUT.zip (40 MB folder, 1,000 files)", false, 0},
    {"zip_r6", "zip -q -r -6 OUT.zip DIR (the same folder)", false, 0},
};

namespace {

// In the GRP the first bench_tile_files of these members are tile files with sizes of their own;
// in the RFF all 1000 are zeros.
constexpr int filler_members = 1000;
constexpr long long filler_bytes = 40'000;  // each: 40 MB in all

// Overwrites four bytes that must already exist, so callers size the string first. Lowest byte
// first: 1002 is 0x3EA and is stored as EA 03 00 00.
void put_little_endian_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The archive is written a member at a time, so that the benchmark never holds 40 MB: a large
// resident set would be counted in the peak memory of every process it starts afterwards.
bool write_grp(const std::string& path, ProcessSetting& setting) {
    struct Entry {
        std::string name;
        std::string contents;  // empty for a filler, which is written as zeros, and a tile file
        // Goes into the directory before any member is written, so it must equal the number of
        // bytes written later. The format stores sizes and no offsets: one wrong size would shift
        // every member after it.
        long long size;
        int tile_file = -1;    // a tile file's number, made as it is written
    };
    // The order here is both the directory order and the order of the data, and a reader finds a
    // member by adding up the sizes before it.
    std::vector<Entry> entries;
    for (int i = 0; i < filler_members; ++i) {
        char name[16];
        if (i < bench_tile_files) {
            // Twelve characters, which exactly fill the name field of a directory entry; a longer
            // name would run into the size stored after it.
            std::snprintf(name, sizeof name, "TILES%03d.ART", i);
            entries.push_back({name, "", bench_tile_file_size(i), i});
        } else {
            std::snprintf(name, sizeof name, "FILL%04d.DAT", i);
            entries.push_back({name, "", filler_bytes});
        }
    }
    entries.push_back({"PALETTE.DAT", palette_dat_bytes(), static_cast<long long>(palette_bytes)});
    const std::string lookup = lookup_dat_bytes();
    entries.push_back({"LOOKUP.DAT", lookup, static_cast<long long>(lookup.size())});

    std::string head = "KenSilverman";
    // A 16-byte header (12 of signature, 4 of count) and 16 bytes per member (12 of name, 4 of
    // size). With 1002 members that is 16 + 16 * 1002 = 16048 bytes. The zero fill also pads names
    // shorter than 12, such as PALETTE.DAT.
    head.resize(16 + 16 * entries.size(), '\0');
    put_little_endian_32(head, 12, static_cast<std::uint32_t>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        head.replace(16 + 16 * i, entries[i].name.size(), entries[i].name);
        put_little_endian_32(head, 16 + 16 * i + 12, static_cast<std::uint32_t>(entries[i].size));
    }

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    const std::string zeros(static_cast<std::size_t>(filler_bytes), '\0');
    long long total = static_cast<long long>(head.size());
    for (const Entry& entry : entries) {
        // Must come before total grows by this member: at this point total is the position in the
        // archive where the tile file starts.
        if (entry.tile_file == bench_tile_file_index) setting.tile_offset = total + bench_tile_offset_in_file();
        const std::string tiles = entry.tile_file >= 0 ? bench_tile_file(entry.tile_file) : std::string();
        // Binds to one of three strings without copying it. Empty contents select the 40,000
        // zeros, so a member that is really empty cannot be expressed this way.
        const std::string& bytes = entry.tile_file >= 0 ? tiles : entry.contents.empty() ? zeros : entry.contents;
        ok = ok && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        total += static_cast<long long>(bytes.size());
    }
    // fclose stands first so that the file is closed even after a failed write, and so that an
    // error in flushing buffered bytes makes the result false.
    ok = std::fclose(file) == 0 && ok;
    setting.grp_members = static_cast<int>(entries.size());
    setting.grp_bytes = total;
    setting.grp_directory_bytes = static_cast<long long>(head.size());
    // The header and directory, each tile file's header and tables, the tile, the game palette.
    setting.tile_needed_bytes = setting.grp_directory_bytes + bench_tile_files * bench_tile_tables_bytes +
                                static_cast<long long>(bench_tile_width) * bench_tile_height + palette_bytes;
    return ok;
}

// Blood's archive of about as many members and bytes as the GRP, version 0x0301 (its directory
// encrypted), WATER.PAL last with its head encrypted too: a member at a time, as the GRP.
bool write_rff(const std::string& path) {
    constexpr std::uint16_t version = 0x0301;
    constexpr std::uint32_t header_bytes = 32;
    constexpr std::uint32_t entry_bytes = 48;
    std::string water(static_cast<std::size_t>(palette_bytes), '\0');
    // As 37 is odd, any 256 consecutive bytes hold every value once: 0, 37, 74 and so on.
    for (std::size_t i = 0; i < water.size(); ++i) water[i] = static_cast<char>(i * 37 % 256);
    // The mask is bits 1 to 8 of key + k, so it changes every second byte: with key 0, bytes 0 and
    // 1 are XORed with 0, bytes 2 and 3 with 1. Applying the same run twice restores the original
    // bytes.
    const auto xor_run = [](std::string& bytes, std::size_t from, std::size_t length, std::uint32_t key) {
        for (std::size_t k = 0; k < length; ++k)
            bytes[from + k] = static_cast<char>(static_cast<unsigned char>(bytes[from + k]) ^
                                                ((((key + static_cast<std::uint32_t>(k)) & 0xFFFF) >> 1) & 0xFF));
    };
    std::string head(header_bytes, '\0');
    head.replace(0, 4, "RFF\x1A");
    head[4] = static_cast<char>(version & 0xFF);
    head[5] = static_cast<char>(version >> 8);
    const std::uint32_t members = filler_members + 1;
    // 32 + 1000 * 40,000 + palette_bytes: the directory comes after all members, so this must
    // follow any change in what is written before it.
    const long long directory_offset = header_bytes + static_cast<long long>(filler_members) * filler_bytes + palette_bytes;
    put_little_endian_32(head, 8, static_cast<std::uint32_t>(directory_offset));
    put_little_endian_32(head, 12, members);
    std::string directory(static_cast<std::size_t>(entry_bytes) * members, '\0');
    for (std::uint32_t i = 0; i < members; ++i) {
        const std::size_t entry = static_cast<std::size_t>(entry_bytes) * i;
        const bool last = i == filler_members;
        // Holds for the last member too, because only fillers precede it: WATER starts at 32 +
        // 1000 * 40,000 = 40,000,032.
        put_little_endian_32(directory, entry + 16, static_cast<std::uint32_t>(header_bytes + static_cast<long long>(i) * filler_bytes));
        put_little_endian_32(directory, entry + 20, static_cast<std::uint32_t>(last ? palette_bytes : filler_bytes));
        // Set only for WATER, the one member whose data goes through xor_run.
        directory[entry + 32] = static_cast<char>(last ? 0x10 : 0);
        directory.replace(entry + 33, 3, last ? "PAL" : "DAT");
        char name[16];
        // Eight characters, F0000000 onwards, written from byte 36 of the entry; the three-letter
        // type sits apart at byte 33. WATER is shorter and leaves zeros behind it.
        std::snprintf(name, sizeof name, "F%07u", static_cast<unsigned>(i));
        const std::string member_name = last ? "WATER" : name;
        directory.replace(entry + 36, member_name.size(), member_name);
    }
    // Runs once over the finished directory, with k counted across entries, so any field set after
    // this would be stored unencrypted. The low byte of the version is 1, which makes the key
    // twice the directory offset, cut to 32 bits.
    xor_run(directory, 0, directory.size(), static_cast<std::uint32_t>(directory_offset + (version & 0xFF) * directory_offset));
    xor_run(water, 0, water.size(), 0);

    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool ok = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    const std::string zeros(static_cast<std::size_t>(filler_bytes), '\0');
    for (int i = 0; i < filler_members; ++i) ok = ok && std::fwrite(zeros.data(), 1, zeros.size(), file) == zeros.size();
    ok = ok && std::fwrite(water.data(), 1, water.size(), file) == water.size();
    ok = ok && std::fwrite(directory.data(), 1, directory.size(), file) == directory.size();
    return std::fclose(file) == 0 && ok;
}

// A file that deflates to about half its size, as a mod's maps and art do: bytes of 16 values,
// different for each `seed`.
std::string half_compressible(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    std::uint32_t x = seed * 2654435761u + 1;
    for (char& byte : bytes) {
        x = x * 1664525u + 1013904223u;
        byte = static_cast<char>('A' + (x >> 28));
    }
    return bytes;
}

// A folder of `count` files of `size` bytes each (FILL0000.DAT ...), and the game files when
// `with_game_files`; false when it cannot be written.
bool write_mod_folder(const std::string& folder, int count, std::size_t size, bool with_game_files) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/FILL%04d.DAT", i);
        if (!write_bytes(folder + name, half_compressible(size, static_cast<unsigned>(i)))) return false;
    }
    return !with_game_files ||
           (write_bytes(folder + "/LOOKUP.DAT", lookup_dat_bytes()) && write_bytes(folder + "/PALETTE.DAT", palette_dat_bytes()));
}

// A JASC-PAL file to convert: 256 colours of 8-bit levels that are multiples of 4; with
// `changed`, its first 16 colours are other ones (for diff).
std::string source_palette(bool changed = false) {

    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int i = 0; i < 256; ++i) {
        char line[32];
        // The changed red differs in all 16 colours: 5i + 1 equals i modulo 64 only if 4i + 1 is a
        // multiple of 64, and 4i + 1 is odd. For colour 1 the line is "4 12 28", or "24 12 28"
        // when changed.
        const int red = changed && i < 16 ? (i * 5 + 1) % 64 : i % 64;
        std::snprintf(line, sizeof line, "%d %d %d\r\n", red * 4, (i * 3 % 64) * 4, (i * 7 % 64) * 4);
        text += line;
    }
    return text;
}

// Game files as a clean installation has them, for check: 25 swap tables of pal 1 to 25 with
// entry 255 left alone, and a game palette of 256 different colours (16 ramps of 16 levels),
// whose tables the program builds before the first check.
std::string clean_lookup() {
    // The count byte comes first, then 25 records of a number and 256 entries, then five palettes
    // of 768 bytes: 1 + 25 * 257 + 5 * 768 = 10266 bytes.
    std::string bytes(1, static_cast<char>(25));
    for (int number = 1; number <= 25; ++number) {
        bytes += static_cast<char>(number);
        // Every entry maps to itself except 32 to 63, which move down by 16: 40 becomes 24.
        for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i >= 32 && i < 64 ? i - 16 : i);
    }
    for (int palette = 0; palette < 5; ++palette)
        for (int i = 0; i < 768; ++i) bytes += static_cast<char>((i * 7 + palette) % 64);
    return bytes;
}

std::string ramp_palette() {
    static constexpr int hues[16][3] = {{63, 0, 0},   {0, 63, 0},   {0, 0, 63},   {63, 63, 0},  {63, 0, 63},  {0, 63, 63},
                                        {63, 63, 63}, {63, 32, 0},  {32, 63, 0},  {0, 32, 63},  {63, 40, 40}, {40, 63, 40},
                                        {40, 40, 63}, {50, 30, 10}, {10, 30, 50}, {30, 50, 10}};
    std::string bytes;
    // The + 1 keeps each ramp from starting at black, which would give 16 equal colours. Entry 20
    // is step 5 of the second hue: 63 * 5 / 16 = 19, so (0, 19, 0). The result is 768 bytes with
    // no tables after them.
    for (int i = 0; i < 256; ++i)
        for (int channel = 0; channel < 3; ++channel) bytes += static_cast<char>(hues[i / 16][channel] * (i % 16 + 1) / 16);
    return bytes;
}

// Runs argv in `directory` with no terminal: standard input from /dev/null, standard output to
// `output` (in that directory; /dev/null, so that what is timed is the program and not the file
// system's handling of a file truncated and written again), standard error discarded. Timed by
// the spawner, from just before its fork to just after its wait.
ProcessRun run_without_terminal(const std::vector<std::string>& argv, const std::string& directory,
                                const std::string& output, int expected_status = 0) {
    ProcessRun run;
    spawn::Launch launch;
    launch.argv = argv;
    launch.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin"};
    launch.directory = directory;
    launch.output = output;
    spawn::Launched launched;
    if (!spawn::launch(launch, launched)) {
        run.failed_step = "start";
        return run;
    }
    spawn::Exit exit;
    if (!spawn::await_exit(-1, exit)) {
        run.failed_step = "wait";
        return run;
    }
    // Usage and time are stored before the status is judged, so a run with the wrong status still
    // carries them; callers have to look at complete.
    run.usage = exit.usage;
    run.milliseconds = std::chrono::duration<double, std::milli>(exit.ended - launched.started).count();
    // A process ended by a signal has no exit status and counts as failed whatever was expected.
    if (!WIFEXITED(exit.status) || WEXITSTATUS(exit.status) != expected_status) {
        run.failed_step = "exit status";
        return run;
    }
    run.complete = true;
    return run;
}

// Runs argv in a pseudo-terminal until it ends: the time runs to its exit (the spawner's wait),
// or to the last byte it wrote where that came later. Not to when the benchmark is done with
// the output: its emulator's parsing of a tile's 19 KB is the benchmark's work, not the
// program's, and was counted in the program's time before.
ProcessRun run_in_terminal(const std::vector<std::string>& argv, const std::string& directory) {
    ProcessRun run;
    Session session;
    SessionOptions options;
    options.directory = directory;
    if (!start_session(session, argv, options)) {
        run.failed_step = "start";
        return run;
    }
    if (!await_end(session, std::chrono::milliseconds(10000))) {
        run.failed_step = "end";
        return run;
    }
    const Clock::time_point end = std::max(session.exited, session.last_byte);
    run.milliseconds = std::chrono::duration<double, std::milli>(end - session.started).count();
    run.usage = session.usage;
    if (!WIFEXITED(session.status) || WEXITSTATUS(session.status) != 0) {
        run.failed_step = "exit status";
        return run;
    }
    run.complete = true;
    return run;
}

}  // namespace

bool prepare_process_directories(const std::string& base, ProcessSetting& setting) {
    setting.loose_directory = base + "-loose";
    setting.grp_directory = base + "-grp";
    setting.rff_directory = base + "-rff";
    setting.check_directory = base + "-check";
    setting.zip_directory = base + "-zip";
    setting.pack_directory = base + "-pack";
    std::error_code ignored;
    std::filesystem::create_directory(setting.zip_directory, ignored);
    std::filesystem::create_directory(setting.loose_directory, ignored);
    std::filesystem::create_directory(setting.grp_directory, ignored);
    std::filesystem::create_directory(setting.rff_directory, ignored);
    std::filesystem::create_directory(setting.check_directory, ignored);
    return write_bytes(setting.loose_directory + "/LOOKUP.DAT", lookup_dat_bytes()) &&
           write_bytes(setting.loose_directory + "/PALETTE.DAT", palette_dat_bytes()) &&
           write_bytes(setting.loose_directory + "/SOURCE.PAL", source_palette()) &&
           write_bytes(setting.loose_directory + "/OTHER.PAL", source_palette(true)) &&
           write_bytes(setting.check_directory + "/LOOKUP.DAT", clean_lookup()) &&
           write_bytes(setting.check_directory + "/PALETTE.DAT", ramp_palette()) &&
           write_grp(setting.grp_directory + "/DUKE3D.GRP", setting) &&
           write_rff(setting.rff_directory + "/BLOOD.RFF") &&
           // 1,000 files of 40,000 bytes: the 40 MB folder packed.
           write_mod_folder(setting.pack_directory + "/mod", filler_members, filler_bytes, true);
}

void remove_process_directories(const ProcessSetting& setting) {
    std::error_code ignored;
    std::filesystem::remove_all(setting.loose_directory, ignored);
    std::filesystem::remove_all(setting.grp_directory, ignored);
    std::filesystem::remove_all(setting.rff_directory, ignored);
    std::filesystem::remove_all(setting.check_directory, ignored);
    std::filesystem::remove_all(setting.zip_directory, ignored);
    std::filesystem::remove_all(setting.pack_directory, ignored);
}

ProcessRun run_process_kind(const std::string& key, const std::string& program, const ProcessSetting& setting,
                            const std::vector<std::string>& prefix) {
    std::vector<std::string> argv = prefix;
    argv.push_back(program);
    if (key == "version") {
        argv.push_back("--version");
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "extract") {
        argv.insert(argv.end(), {"extract", "water", "-o", "D3DWATER.PAL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "extract_stdout" || key == "extract_grp" || key == "extract_rff") {
        argv.insert(argv.end(), {"extract", "water", "-o", "-"});
        const std::string& directory = key == "extract_grp"   ? setting.grp_directory
                                       : key == "extract_rff" ? setting.rff_directory
                                                              : setting.loose_directory;
        return run_without_terminal(argv, directory, "/dev/null");
    }
    if (key == "extract_zip") {
        // The archive is made once, by the program, before the first extraction is timed: 1,000
        // members of 70 KB that deflate to about 40 KB, LOOKUP.DAT and PALETTE.DAT after
        // them in name order, so that the palette lies near the end of the file.
        const std::string zip = setting.zip_directory + "/MOD.zip";
        if (!std::filesystem::exists(zip)) {
            const std::string source = setting.zip_directory + "/source";
            const bool made = write_mod_folder(source, filler_members, filler_bytes * 7 / 4, true) &&
                              run_without_terminal({program, "pack", "source", "-o", "MOD.zip"}, setting.zip_directory,
                                                   "/dev/null")
                                  .complete;
            std::error_code ignored;
            std::filesystem::remove_all(source, ignored);
            if (!made) {
                ProcessRun failed;
                failed.failed_step = "packing MOD.zip before the extraction";
                return failed;
            }
        }
        argv.insert(argv.end(), {"extract", "water", "--from", "MOD.zip", "-o", "-"});
        return run_without_terminal(argv, setting.zip_directory, "/dev/null");
    }
    if (key == "pack_zip" || key == "zip_r6") {
        // Each run makes the archive anew: zip would otherwise only bring an existing one up to date.
        const std::string output = key == "pack_zip" ? "OUT.zip" : "OUT6.zip";
        std::error_code ignored;
        std::filesystem::remove(setting.pack_directory + "/" + output, ignored);
        if (key == "pack_zip") {
            argv.insert(argv.end(), {"pack", "mod", "-o", output});
        } else {
            const std::string zip = find_on_path("zip");
            if (zip.empty()) {
                ProcessRun missing;
                missing.failed_step = "zip is not installed";
                return missing;
            }
            argv = prefix;
            argv.insert(argv.end(), {zip, "-q", "-r", "-6", output, "mod"});
        }
        return run_without_terminal(argv, setting.pack_directory, "/dev/null");
    }
    if (key == "convert") {
        argv.insert(argv.end(), {"convert", "SOURCE.PAL", "WATER.GPL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "check") {
        // The tables are built once, by the program, before the first check is timed.
        if (std::filesystem::file_size(setting.check_directory + "/PALETTE.DAT") == 768 &&
            !run_without_terminal({program, "tables"}, setting.check_directory, "/dev/null").complete) {
            ProcessRun failed;
            failed.failed_step = "tables before check";
            return failed;
        }
        argv.push_back("check");
        return run_without_terminal(argv, setting.check_directory, "/dev/null");
    }
    if (key == "diff") {
        argv.insert(argv.end(), {"diff", "SOURCE.PAL", "OTHER.PAL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null", 1);
    }
    if (key == "update_dry_run") {
        argv.insert(argv.end(), {"update", "water", "SOURCE.PAL", "--dry-run"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    if (key == "show") {
        argv.insert(argv.end(), {"show", "water"});
        return run_in_terminal(argv, setting.loose_directory);
    }
    if (key == "swap_make" || key == "swap_update") {
        // The number of the file's first record, so that every run replaces that table in place
        // and the file keeps its layout for the other processes.
        const std::string pal = std::to_string(static_cast<unsigned char>(lookup_dat_bytes()[1]));
        if (key == "swap_make")
            argv.insert(argv.end(), {"swap", "make", pal, "--hue", "120", "--on", "112-143"});
        else
            argv.insert(argv.end(), {"swap", "update", pal, "SOURCE.PAL"});
        return run_without_terminal(argv, setting.loose_directory, "/dev/null");
    }
    const std::string tile = std::to_string(bench_tile);
    if (key == "tile_show") {
        argv.insert(argv.end(), {"tile", "show", tile});
        return run_in_terminal(argv, setting.grp_directory);
    }
    if (key == "tile_extract") {
        argv.insert(argv.end(), {"tile", "extract", tile, "-o", "TILE" + tile + ".PNG"});
        return run_without_terminal(argv, setting.grp_directory, "/dev/null");
    }
    ProcessRun unknown;
    unknown.failed_step = "unknown kind " + key;
    return unknown;
}

// Runs a bare program with no arguments along the same two paths as the real kinds, so its time
// contains the same cost of starting and waiting. It has to exit with status 0.
ProcessRun run_floor_process(const std::string& floor, const ProcessSetting& setting, bool in_terminal) {
    if (in_terminal) return run_in_terminal({floor}, setting.loose_directory);
    return run_without_terminal({floor}, setting.loose_directory, "/dev/null");
}
