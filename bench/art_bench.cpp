// The cost of the art's changes, each whole process of the real program held against a reference
// run in the same rounds, alternating, so that the machine's load falls on both alike:
//
// - `update game NEW.PAL --remap-art` over the art of a full installation (generated: 20 tile
//   files of 450 tiles, about 9,000 tiles and 11 MB of pixels, with PALETTE.DAT's 32 shades),
//   against copying the same files (the tile files and PALETTE.DAT) as the program writes them,
//   in a process of the benchmark's own: each read whole, written to a new file, flushed to the
//   disk, renamed over the copy. Bar: at most 2 x.
// - `tile import 1405 PICTURE.PNG` of a 320 x 200 truecolour picture (deflated), plain and with
//   --dither, against `tile extract 1405` of the same tile: a noisy photograph, nearly every pixel
//   a colour of its own, and a picture painted in bands of a few hundred colours. Bar: at most
//   1.5 x. Each import alternates between two pictures, so that every run changes the tile file
//   and writes it.
//
// Every file is restored before each run, outside the time. Prints each row's min and median
// wall-clock milliseconds and CPU milliseconds (user + system, wait4), the ratio of the medians
// and the bar. Run it with: cmake --build <build directory> --target art_bench_run
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/statistics.h"
#include "tables/tables.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int rounds = 15;
constexpr int art_files = 20;
constexpr int tiles_per_file = 450;
constexpr std::uint32_t drawn_tile = 1405;
constexpr int drawn_width = 320;
constexpr int drawn_height = 200;

void put_16(std::string& bytes, std::size_t at, unsigned value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8 & 0xFF);
}

void put_32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i) & 0xFF);
}

void put_big_32(std::string& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
}

bool write_bytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Tile file `index`: tiles of 8 to 62 pixels each way (about 1,225 pixels on average, so that the
// 20 files hold about 11 MB), tile 1405 320 x 200; pixels in bands of colours, a quarter of each
// tile transparent.
std::string art_file(int index, std::mt19937& random) {
    const std::uint32_t first = static_cast<std::uint32_t>(index) * tiles_per_file;
    std::string bytes(16 + 8 * tiles_per_file, '\0');
    put_32(bytes, 0, 1);
    put_32(bytes, 4, tiles_per_file);
    put_32(bytes, 8, first);
    put_32(bytes, 12, first + tiles_per_file - 1);
    std::uniform_int_distribution<int> side(8, 62);
    for (int i = 0; i < tiles_per_file; ++i) {
        const bool drawn = first + static_cast<std::uint32_t>(i) == drawn_tile;
        const int width = drawn ? drawn_width : side(random);
        const int height = drawn ? drawn_height : side(random);
        put_16(bytes, 16 + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(width));
        put_16(bytes, 16 + 2 * tiles_per_file + 2 * static_cast<std::size_t>(i), static_cast<unsigned>(height));
        std::string pixels(static_cast<std::size_t>(width) * height, '\0');
        for (std::size_t p = 0; p < pixels.size(); ++p)
            pixels[p] = static_cast<char>(p % 4 == 3 ? 255 : (p / 7 + static_cast<std::size_t>(i) * 13) % 255);
        bytes += pixels;
    }
    return bytes;
}

// A palette of ramps, as a game's is laid out, turned by `turn`.
game::GamePalette ramp_palette(double turn) {
    game::GamePalette colours{};
    for (int index = 0; index < 256; ++index) {
        const int ramp = index / 16, step = index % 16;
        const double value = (step + 1) / 16.0;
        for (int channel = 0; channel < 3; ++channel) {
            const double wave = 0.5 + 0.5 * std::cos(ramp * 0.7 + turn + channel * 2.1);
            colours.bytes[3 * index + channel] =
                static_cast<std::uint8_t>(std::lround(63.0 * value * (ramp == 0 ? 1.0 : 0.3 + 0.7 * wave)));
        }
    }
    return colours;
}

std::string chunk(const char* type, const std::string& data) {
    std::string out;
    put_big_32(out, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put_big_32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
    return out;
}

// A 320 x 200 RGB picture of gradients, deflated as a paint program saves it: with `noisy`,
// noise in every level, as a photograph has it (nearly every pixel a colour of its own); without,
// in steps of 16 levels, as a sprite is painted in bands of a few hundred colours.
std::string picture(unsigned seed, bool noisy) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(noisy ? -12 : 0, noisy ? 12 : 0);
    std::string raw;
    for (int y = 0; y < drawn_height; ++y) {
        raw += '\0';
        for (int x = 0; x < drawn_width; ++x)
            for (int channel = 0; channel < 3; ++channel) {
                const double wave = 127.5 + 127.5 * std::sin(x * 0.02 * (channel + 1) + y * 0.03 + seed);
                const int level = std::clamp(static_cast<int>(wave) + noise(random), 0, 255);
                raw += static_cast<char>(noisy ? level : level / 16 * 16);
            }
    }
    uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packed_size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 6);
    packed.resize(packed_size);
    std::string header;
    put_big_32(header, drawn_width);
    put_big_32(header, drawn_height);
    header += std::string("\x08\x02\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", packed) + chunk("IEND", "");
}

struct Timed {
    bool ok = false;
    double wall_ms = 0;
    double cpu_ms = 0;
};

Timed run(const std::vector<std::string>& arguments, const fs::path& directory) {
    std::vector<char*> argv;
    for (const std::string& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    Timed timed;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return timed;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return timed;
    timed.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    timed.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    timed.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timed;
}

// The reference of the remap: a process that copies each file as the program writes one (a
// new file beside the copy, written in one go, flushed to the disk, renamed over it), and ends.
Timed run_copy(const fs::path& from, const fs::path& to, const std::vector<std::string>& names) {
    Timed timed;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return timed;
    if (pid == 0) {
        for (const std::string& name : names) {
            const int in = open((from / name).c_str(), O_RDONLY);
            if (in < 0) _exit(1);
            struct stat status {};
            if (fstat(in, &status) != 0) _exit(1);
            std::vector<char> bytes(static_cast<std::size_t>(status.st_size));
            if (read(in, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) _exit(1);
            close(in);
            const std::string temporary = (to / ("." + name + ".new")).string();
            const int out = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (out < 0 || write(out, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || fsync(out) != 0)
                _exit(1);
            close(out);
            if (rename(temporary.c_str(), (to / name).c_str()) != 0) _exit(1);
        }
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return timed;
    timed.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    timed.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    timed.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return timed;
}

struct Row {
    const char* label;
    std::vector<double> wall, cpu, reference_wall, reference_cpu;
    double bar;
    bool failed = false;
};

bool report(const Row& row, const char* reference) {
    const Summary wall = summarize(row.wall), cpu = summarize(row.cpu);
    const Summary reference_wall = summarize(row.reference_wall), reference_cpu = summarize(row.reference_cpu);
    const double ratio = wall.median / reference_wall.median;
    const bool met = !row.failed && ratio <= row.bar;
    std::printf("%s\n    %7.2f / %7.2f ms (CPU %6.2f ms)   against %s %7.2f / %7.2f ms (CPU %6.2f ms)\n"
                "    ratio %.2f, bar %.1f: %s\n",
                row.label, wall.min, wall.median, cpu.median, reference, reference_wall.min, reference_wall.median,
                reference_cpu.median, ratio, row.bar, row.failed ? "A RUN FAILED" : met ? "meets the bar" : "MISSES THE BAR");
    return met;
}

void add(Row& row, const Timed& timed, bool reference) {
    if (!timed.ok) row.failed = true;
    (reference ? row.reference_wall : row.wall).push_back(timed.wall_ms);
    (reference ? row.reference_cpu : row.cpu).push_back(timed.cpu_ms);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = argc > 1 ? argv[1] : PALTROVE_BINARY;
    // A second argument keeps the files there, to look into a run.
    const bool keep = argc > 2;
    const fs::path base = keep ? fs::path(argv[2]) : fs::temp_directory_path() / ("paltrove-art-bench-" + std::to_string(getpid()));
    const fs::path game = base / "game", originals = base / "originals", copies = base / "copies";
    for (const fs::path& directory : {game, originals, copies}) fs::create_directories(directory);

    std::mt19937 random(20270103);
    std::uintmax_t pixels = 0;
    std::vector<std::string> names;
    for (int index = 0; index < art_files; ++index) {
        char name[16];
        std::snprintf(name, sizeof name, "TILES%03d.ART", index);
        const std::string bytes = art_file(index, random);
        pixels += bytes.size() - (16 + 8 * tiles_per_file);
        write_bytes(originals / name, bytes);
        names.push_back(name);
    }
    tables::TableSettings settings;
    for (int i = 240; i < 255; ++i) settings.fullbright.set(static_cast<std::size_t>(i));
    const std::vector<std::uint8_t> palette_dat = tables::build_palette_dat(ramp_palette(0.0), settings);
    write_bytes(originals / "PALETTE.DAT", std::string(palette_dat.begin(), palette_dat.end()));
    const game::GamePalette turned = ramp_palette(0.4);
    write_bytes(game / "NEW.PAL", std::string(reinterpret_cast<const char*>(turned.bytes), 768));
    write_bytes(game / "A.PNG", picture(1, true));
    write_bytes(game / "B.PNG", picture(2, true));
    write_bytes(game / "C.PNG", picture(1, false));
    write_bytes(game / "D.PNG", picture(2, false));
    // The files the remap writes: every tile file and PALETTE.DAT.
    std::vector<std::string> written_by_remap = names;
    written_by_remap.push_back("PALETTE.DAT");
    const auto restore = [&] {
        for (const auto& entry : fs::directory_iterator(originals))
            fs::copy_file(entry.path(), game / entry.path().filename(), fs::copy_options::overwrite_existing);
    };

    std::printf("The art's changes, %d rounds, wall-clock min / median (CPU median); %d tile files, %d tiles, "
                "%.1f MB of pixels.\n\n",
                rounds, art_files, art_files * tiles_per_file, static_cast<double>(pixels) / 1e6);
    Row remap{"update game NEW.PAL -f raw --remap-art (20 tile files and PALETTE.DAT written)", {}, {}, {}, {}, 2.0};
    Row plain{"tile import 1405 PHOTOGRAPH.PNG (320 x 200 truecolour, noisy)", {}, {}, {}, {}, 1.5};
    Row dither{"tile import 1405 PHOTOGRAPH.PNG --dither", {}, {}, {}, {}, 1.5};
    Row painted{"tile import 1405 PAINTED.PNG (320 x 200 truecolour, in bands)", {}, {}, {}, {}, 1.5};
    Row painted_dither{"tile import 1405 PAINTED.PNG --dither", {}, {}, {}, {}, 1.5};
    for (int round = 0; round < rounds; ++round) {
        restore();
        add(remap, run({program, "update", "game", "NEW.PAL", "-f", "raw", "--remap-art"}, game), false);
        restore();
        add(remap, run_copy(game, copies, written_by_remap), true);
        restore();
        const std::string tile = std::to_string(drawn_tile);
        add(plain, run({program, "tile", "import", tile, round % 2 ? "A.PNG" : "B.PNG"}, game), false);
        add(plain, run({program, "tile", "extract", tile, "-o", "TILE.PNG"}, game), true);
        add(dither, run({program, "tile", "import", tile, round % 2 ? "B.PNG" : "A.PNG", "--dither"}, game), false);
        add(dither, run({program, "tile", "extract", tile, "-o", "TILE.PNG"}, game), true);
        add(painted, run({program, "tile", "import", tile, round % 2 ? "C.PNG" : "D.PNG"}, game), false);
        add(painted, run({program, "tile", "extract", tile, "-o", "TILE.PNG"}, game), true);
        add(painted_dither, run({program, "tile", "import", tile, round % 2 ? "D.PNG" : "C.PNG", "--dither"}, game), false);
        add(painted_dither, run({program, "tile", "extract", tile, "-o", "TILE.PNG"}, game), true);
    }
    bool met = report(remap, "copying the files");
    met = report(plain, "tile extract 1405") && met;
    met = report(dither, "tile extract 1405") && met;
    met = report(painted, "tile extract 1405") && met;
    met = report(painted_dither, "tile extract 1405") && met;
    if (!keep) fs::remove_all(base);
    std::printf("\n%s\n", met ? "every row meets its bar" : "some row misses its bar");
    return met ? 0 : 1;
}
