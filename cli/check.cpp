// check [--from FILE]: the game's palette data against the engine's rules (game/data_rules.h,
// tables/table_fit.h), one line per finding, "FILE: what is wrong", then a summary. Exit status
// as a question's: 0 nothing found, 1 something found, 2 trouble. A file that is not there is a
// finding; one that is there but cannot be read is trouble, reported as the failure it is.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "common/message_text.h"
#include "game/data_rules.h"
#include "game/game_file.h"
#include "game/lookup_records.h"
#include "game/named_palette.h"
#include "game/palette_dat.h"
#include "tables/table_fit.h"

namespace cli {

namespace {

// What a game file is, for the rules that apply to it.
enum class Rules : std::uint8_t { lookup, palette_dat, palette_file, plu, translucency };

struct FileToCheck {
    std::string name;
    Rules rules;
    const game::PaletteInfo* palette;  // palette_file: the palette it holds
};

// The game's files, each once, in the order of its palettes, then its PLU files.
std::vector<FileToCheck> files_of(const game::GameInfo& game) {
    std::vector<FileToCheck> files;
    for (const game::PaletteInfo& palette : game.palettes) {
        bool listed = false;
        for (const FileToCheck& file : files) listed = listed || file.name == palette.game_file;
        if (listed) continue;
        const Rules rules = palette.in_lookup()                                                         ? Rules::lookup
                            : palette.is_game_palette && game.tables == game::TableSource::palette_dat ? Rules::palette_dat
                                                                                                        : Rules::palette_file;
        files.push_back({palette.game_file, rules, &palette});
    }
    if (game.tables == game::TableSource::plu_files) {
        for (const char* plu : game::blood_plu_files) files.push_back({plu, Rules::plu, nullptr});
        files.push_back({game::translucency_tlu_name, Rules::translucency, nullptr});
    }
    return files;
}

// `rebuild` is the command that builds the tables again.
std::string fit_finding(const char* tables, const char* ideal, const tables::TableFit& fit,
                        const char* rebuild = "paltrove tables") {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s not built for this palette: their colours lie a median dE of %.3f from the %s colours, "
                  "%.1f times a rebuild's %.3f; run %s",
                  tables, fit.median, ideal, fit.rebuild_median > 0 ? fit.median / fit.rebuild_median : 0.0,
                  fit.rebuild_median, rebuild);
    return text;
}

game::Findings lookup_file_findings(const game::GameInfo& game, std::span<const std::uint8_t> bytes) {
    const common::Result<game::LookupRecords> records = game::parse_lookup_records(bytes);
    // A file that was read but does not parse is a finding, not trouble, and the rules that need
    // the records are left out.
    if (!records) return {{records.failure().reason}};
    game::Findings findings = game::lookup_findings(*records);
    for (const game::PaletteInfo& palette : game.palettes) {
        if (!palette.in_lookup()) continue;
        game::GamePalette colours;
        // The palettes lie end to end, 768 bytes each, so lookup_index 2 starts at byte 1536 of
        // the block.
        std::copy_n(records->palettes.begin() + static_cast<std::ptrdiff_t>(game::palette_bytes) * palette.lookup_index,
                    game::palette_bytes, colours.bytes);
        for (game::Finding& finding : game::level_findings(colours, std::string(palette.name) + " palette"))
            findings.push_back(std::move(finding));
    }
    return findings;
}

game::Findings palette_dat_file_findings(std::span<const std::uint8_t> bytes) {
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    // Everything below reads the layout, so a failed parse is the one finding reported.
    if (!layout) return {{layout.failure().reason}};
    game::Findings findings = game::level_findings(layout->colours, "game palette");
    const auto add = [&findings](game::Findings more) {
        for (game::Finding& finding : more) findings.push_back(std::move(finding));
    };
    add(game::duplicate_colour_findings(layout->colours));
    add(game::palette_dat_findings(*layout));
    // The two fits are judged apart, so one file can get both findings; strays() decides, and the
    // medians only go into the text.
    if (const tables::TableFit fit = tables::shade_table_fit(*layout); fit.strays())
        findings.push_back({fit_finding("the shade tables are", "shaded", fit)});
    if (const tables::TableFit fit = tables::translucency_table_fit(*layout); fit.strays())
        findings.push_back({fit_finding("the translucency table is", "blended", fit)});
    return findings;
}

// A PLU's layout, and its shades measured against the game palette where that could be read.
game::Findings plu_file_findings(const std::string& name, std::span<const std::uint8_t> bytes,
                                 const std::optional<game::GamePalette>& palette) {
    const bool normal = name == game::normal_plu_name;
    game::Findings findings = game::plu_findings(bytes, normal);
    if (!findings.empty() || !palette) return findings;
    const tables::TableFit fit =
        tables::plu_fit(*palette, std::span<const std::uint8_t, game::plu_bytes>(bytes.data(), game::plu_bytes), !normal);
    if (fit.strays())
        findings.push_back({fit_finding("the shade tables are", "shaded", fit,
                                        normal ? "paltrove tables" : "paltrove tables --swaps")});
    return findings;
}

game::Findings translucency_file_findings(std::span<const std::uint8_t> bytes,
                                          const std::optional<game::GamePalette>& palette) {
    game::Findings findings = game::translucency_tlu_findings(bytes);
    if (!findings.empty() || !palette) return findings;
    if (const tables::TableFit fit = tables::translucency_fit(*palette, game::Levels::eight_bit, bytes); fit.strays())
        findings.push_back({fit_finding("the translucency table is", "blended", fit)});
    return findings;
}

// The game's palette that the file `name` holds, or null for a file of tables.
const game::PaletteInfo* palette_by_file(const game::GameInfo& game, const std::string& name) {
    for (const game::PaletteInfo& palette : game.palettes)
        if (name == palette.game_file) return &palette;
    return nullptr;
}

// The game palette that Blood's tables are built for, where it can be read whole; nothing where
// it cannot (its own line says why).
std::optional<game::GamePalette> palette_of_the_tables(const game::GameInfo& game,
                                                       std::optional<std::string_view> from) {
    if (game.tables != game::TableSource::plu_files) return std::nullopt;
    for (const game::PaletteInfo& palette : game.palettes) {
        if (!palette.is_game_palette) continue;
        const common::Result<game::PalettePlace> place = game::locate_palette(game, palette, from);
        if (!place) return std::nullopt;
        const common::Result<game::GamePalette> colours = game::read_palette(*place);
        if (colours) return *colours;
    }
    return std::nullopt;
}

game::Findings palette_file_findings(const game::PaletteInfo& palette, std::span<const std::uint8_t> bytes) {
    // Must come before the copy, which reads 768 bytes whatever the file's size. Bytes past those
    // are ignored.
    if (bytes.size() < game::palette_bytes)
        return {{"holds " + std::to_string(bytes.size()) + " bytes, fewer than the 768 of a palette"}};
    // The level rules are applied to six-bit palettes only; for others the size is the whole
    // check.
    if (palette.levels != game::Levels::six_bit) return {};
    game::GamePalette colours;
    std::copy_n(bytes.begin(), game::palette_bytes, colours.bytes);
    return game::level_findings(colours, std::string(palette.name) + " palette");
}

}  // namespace

Verdict run_check(const Invocation& invocation, const Console& console) {
    const common::Result<const game::GameInfo*> chosen = chosen_game(invocation);
    if (!chosen) return {chosen.failure()};
    const game::GameInfo& game = **chosen;
    const std::optional<std::string_view> from = optional_name(invocation.game_file);
    const std::vector<FileToCheck> files = files_of(game);
    // --from names an archive, or one game file: then that file alone, the one of the game's files
    // its name is (Blood's PLUs and TRANS.TLU too), else as game_file_named_by takes it.
    std::string only;
    if (from && !game::taken_as_archive(*from)) {
        const std::string leaf = std::filesystem::path(*from).filename().string();
        for (const FileToCheck& file : files)
            if (only.empty() && common::same_ignoring_case(leaf, file.name)) only = file.name;
        if (only.empty()) only = game::game_file_named_by(game, *from);
    }

    std::string report, checked;
    int finding_count = 0, note_count = 0;
    // The palette the tables are measured against: from the archive --from names, or with --from
    // naming one table file, the game's own found here.
    const bool one_table_file = !only.empty() && palette_by_file(game, only) == nullptr;
    const std::optional<game::GamePalette> tables_palette =
        palette_of_the_tables(game, one_table_file ? std::nullopt : from);
    for (const FileToCheck& file : files) {
        if (!only.empty() && file.name != only) continue;
        const common::Result<game::GameFile> found = game::locate_game_file(game, file.name, from);
        if (!found && !found.failure().absent) return {found.failure()};
        const std::string where = found ? game::describe(*found) : found.failure().file;
        checked += (checked.empty() ? "" : ", ") + where;
        game::Findings findings;
        if (!found) {
            findings.push_back({found.failure().reason});
        } else {
            std::vector<std::uint8_t> bytes;
            if (Status failure = game::read_whole_game_file(*found, bytes)) return {failure};
            switch (file.rules) {
            case Rules::lookup: findings = lookup_file_findings(game, bytes); break;
            case Rules::palette_dat: findings = palette_dat_file_findings(bytes); break;
            case Rules::palette_file: findings = palette_file_findings(*file.palette, bytes); break;
            case Rules::plu: findings = plu_file_findings(file.name, bytes, tables_palette); break;
            case Rules::translucency: findings = translucency_file_findings(bytes, tables_palette); break;
            }
        }
        for (const game::Finding& finding : findings) {
            report += where + ": " + (finding.note ? "note: " : "") + finding.what + "\n";
            ++(finding.note ? note_count : finding_count);
        }
    }
    const auto counted = [](int count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    report += "checked " + checked + ": " +
              (finding_count == 0 ? std::string("nothing found") : counted(finding_count, "finding", "findings")) +
              (note_count == 0 ? "" : " (" + counted(note_count, "note", "notes") + ")") + "\n";
    if (Status failure = write_to_console(console, report)) return {failure};
    return {std::nullopt, finding_count > 0};
}

}  // namespace cli
