// Commands that change one game file, all started at once through the real binary: each holds
// the file's update lock from its read to its write, so every change lands. Without the lock,
// two updates from the archive would each make a loose copy with only their own palette in it,
// and a `tables` that read PALETTE.DAT before an update of its palette would rename its copy,
// with the old palette, over the update.
//
// A case is data: the files, the commands started together, and what every file must hold once
// all have ended: 16 `swap make` of distinct numbers on one LOOKUP.DAT find all 16 records and the
// five palettes intact; an `update water` beside `swap make` keeps both.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <thread>

#include "cli_fixture.h"
#include "game/palette_dat.h"
#include "game/lookup_records.h"
#include "game_data.h"
#include "support/grp_writer.h"
#include "tables/tables.h"

namespace {

using Files = std::map<std::string, std::string>;
using Commands = std::vector<std::vector<std::string>>;

const char* const lookup_names[] = {"water", "night-vision", "title", "logo", "ending"};
const std::string archived_lookup = clean_lookup(stock_numbers(), "tail");
const std::string archived_palette_dat = clean_palette_dat(distinct_palette(0));

Files installation() {
    Files files{{"DUKE3D.GRP", grp_writer::make_grp({{"LOOKUP.DAT", archived_lookup}, {"PALETTE.DAT", archived_palette_dat}})},
                {"game.vga", distinct_palette(7)}};
    for (int i = 0; i < 5; ++i) files[std::string(lookup_names[i]) + ".vga"] = distinct_palette(1 + i);
    return files;
}

Commands sixteen_writers() {
    Commands commands;
    for (const char* name : lookup_names) commands.push_back({"update", name, std::string(name) + ".vga"});
    commands.push_back({"update", "game", "game.vga", "--palette-only"});
    for (int i = 0; i < 10; ++i) commands.push_back({"tables"});
    return commands;
}

struct ParallelCase {
    const char* what;
    Files files;
    Commands commands;
    std::function<void(const CliTest&)> check;
    std::vector<std::string> made = {"LOOKUP.DAT", "PALETTE.DAT"};  // the files the commands make
};

void every_change_landed(const CliTest& test) {
    std::string expected = archived_lookup;
    for (int i = 0; i < 5; ++i) expected.replace(1 + 257 * 25 + 768 * static_cast<std::size_t>(i), 768, distinct_palette(1 + i));
    EXPECT_TRUE(read_file(test.at("LOOKUP.DAT")) == expected) << "a palette update of LOOKUP.DAT was lost";
    const std::string palette_dat = read_file(test.at("PALETTE.DAT"));
    EXPECT_EQ(palette_dat.substr(0, 768), distinct_palette(7)) << "the update of the game palette was lost";
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(palette_dat.data()), palette_dat.size());
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    ASSERT_TRUE(layout.ok()) << layout.failure().reason;
    EXPECT_EQ(layout->shades, 32);
}

// New pal numbers 100 to 115, each made by its own command, all at once on the loose LOOKUP.DAT:
// every one adds a record, so each rewrites the whole file.
Commands sixteen_swap_makes() {
    Commands commands;
    for (int pal = 100; pal < 116; ++pal) commands.push_back({"swap", "make", std::to_string(pal), "--map", "1-9=10-18"});
    return commands;
}

Files loose_installation() {
    return {{"LOOKUP.DAT", archived_lookup}, {"PALETTE.DAT", archived_palette_dat}, {"water.vga", distinct_palette(1)}};
}

// The records of numbers 100 to 115 (each made by --map 1-9=10-18) are all there, after the file's
// own, and the palettes are as they were, or with the water palette updated where `water` is.
void swap_records_landed(const CliTest& test, int pals, bool water) {
    const std::string bytes = read_file(test.at("LOOKUP.DAT"));
    const std::span<const std::uint8_t> file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    const common::Result<game::LookupRecords> records = game::parse_lookup_records(file);
    ASSERT_TRUE(records) << records.failure().reason;
    EXPECT_EQ(records->records.size(), 25u + static_cast<std::size_t>(pals)) << "a swap make was lost";
    for (int pal = 100; pal < 100 + pals; ++pal) {
        const game::SwapRecord* record = records->record_in_effect(pal);
        ASSERT_NE(record, nullptr) << "pal " << pal << " was lost";
        EXPECT_EQ(record->table[5], 14) << pal;
    }
    std::string palettes = archived_lookup.substr(1 + 257 * 25, 5 * 768);
    if (water) palettes.replace(0, 768, distinct_palette(1));
    EXPECT_TRUE(std::string(reinterpret_cast<const char*>(records->palettes.data()), records->palettes.size()) == palettes)
        << "the palettes were not kept";
}

// Blood's palette with its tables, beside rebuilds of the tables alone: every change of NORMAL.PLU
// and TRANS.TLU holds their locks, so whichever comes last built them for the palette that is there.
Files blood_installation() {
    return {{"BLOOD.PAL", blood_palette_bytes(1)}, {"NORMAL.PLU", plu_bytes(0)}, {"new.raw", blood_palette_bytes(9)}};
}

Commands blood_writers() {
    Commands commands{{"update", "game", "new.raw", "--fullbright", "250-255"}};
    for (int i = 0; i < 6; ++i) commands.push_back({"tables", "--fullbright", "250-255"});
    return commands;
}

void blood_tables_fit_the_palette(const CliTest& test) {
    EXPECT_EQ(read_file(test.at("BLOOD.PAL")), blood_palette_bytes(9)) << "the update of the game palette was lost";
    tables::TableSettings settings;
    settings.shades = game::plu_shades;
    settings.levels = game::Levels::eight_bit;
    for (int colour = 250; colour < 256; ++colour) settings.fullbright.set(static_cast<std::size_t>(colour));
    const tables::Tables built = tables::build_tables(as_palette(blood_palette_bytes(9)), settings);
    EXPECT_TRUE(read_file(test.at("NORMAL.PLU")) == as_string(built.shades)) << "NORMAL.PLU is not the new palette's";
    EXPECT_TRUE(read_file(test.at("TRANS.TLU")) == as_string(built.translucency)) << "TRANS.TLU is not the new palette's";
}

const ParallelCase parallel_cases[] = {
    {"five palette updates from the archive, an update of the game palette and ten tables", installation(),
     sixteen_writers(), every_change_landed},
    {"sixteen swap makes of distinct numbers", loose_installation(), sixteen_swap_makes(),
     [](const CliTest& test) { swap_records_landed(test, 16, false); }},
    {"an update of the water palette beside a swap make", loose_installation(),
     {{"update", "water", "water.vga"}, {"swap", "make", "100", "--map", "1-9=10-18"}},
     [](const CliTest& test) { swap_records_landed(test, 1, true); }},
    {"Blood's update of its game palette beside six rebuilds of its tables", blood_installation(), blood_writers(),
     blood_tables_fit_the_palette, {"TRANS.TLU"}},
};

void PrintTo(const ParallelCase& c, std::ostream* out) { *out << c.what; }

class ParallelWriters : public CliTest, public ::testing::WithParamInterface<ParallelCase> {};

// A few rounds, each from the files as given: the commands meet differently every time.
constexpr int rounds = 4;

TEST_P(ParallelWriters, AllLand) {
    const ParallelCase& c = GetParam();
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        for (const auto& entry : std::filesystem::directory_iterator(directory.path)) std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : c.files) write_file(at(name), bytes);
        std::vector<ProcessResult> results(c.commands.size());
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < c.commands.size(); ++i)
            threads.emplace_back([this, &c, &results, i] { results[i] = paltrove(c.commands[i]); });
        for (std::thread& thread : threads) thread.join();
        for (std::size_t i = 0; i < results.size(); ++i) {
            std::string command;
            for (const std::string& word : c.commands[i]) command += word + " ";
            EXPECT_EQ(results[i].exit_status, 0) << command << results[i].err;
            EXPECT_EQ(results[i].err, "") << command;
        }
        c.check(*this);
        // Nothing left behind: the game files and the inputs alone.
        std::string expected_names;
        std::map<std::string, std::string> names = c.files;
        for (const std::string& name : c.made) names[name] = "";
        for (const auto& entry : names) expected_names += entry.first + " ";
        EXPECT_EQ(directory.listing(), expected_names);
        if (HasFailure()) break;
    }
}

INSTANTIATE_TEST_SUITE_P(EachCase, ParallelWriters, ::testing::ValuesIn(parallel_cases), [](const auto& info) {
    return "case" + std::to_string(info.index);
});

}  // namespace
