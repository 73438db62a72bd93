// check [--from FILE]: the game's palette data against the engine's rules (game/data_rules.h,
// tables/table_fit.h), one line per finding, "FILE: what is wrong", then a summary. Exit status
// as a question's: 0 nothing found, 1 something found, 2 trouble. A file that is not there is a
// finding; one that is there but cannot be read is trouble, reported as the failure it is.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "pictures/console_output.h"
#include "cli/game_choice.h"
#include "cli/output_files.h"
#include "game/data_rules.h"
#include "game/game_file.h"
#include "game/lookup_records.h"
#include "game/palette_dat.h"
#include "tables/table_fit.h"

namespace cli {

namespace {

// What a game file is, for the rules that apply to it.
enum class FileKind : std::uint8_t { lookup, palette_dat, palette_file, plu };

struct FileToCheck {
    std::string name;
    FileKind kind;
    const game::PaletteInfo* palette;  // palette_file: the palette it holds
};

// The game's files, each once, in the order of its palettes, then its PLU files.
std::vector<FileToCheck> files_of(const game::GameInfo& game) {
    std::vector<FileToCheck> files;
    for (const game::PaletteInfo& palette : game.palettes) {
        bool listed = false;
        for (const FileToCheck& file : files) listed = listed || file.name == palette.game_file;
        if (listed) continue;
        const FileKind kind = palette.in_lookup()                                                         ? FileKind::lookup
                              : palette.is_game_palette && game.tables == game::TableSource::palette_dat ? FileKind::palette_dat
                                                                                                          : FileKind::palette_file;
        files.push_back({palette.game_file, kind, &palette});
    }
    if (game.tables == game::TableSource::plu_files)
        for (const char* plu : game::blood_plu_files) files.push_back({plu, FileKind::plu, nullptr});
    return files;
}

std::string fit_finding(const char* tables, const char* ideal, const tables::TableFit& fit) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s not built for this palette: their colours lie a median dE of %.3f from the %s colours, "
                  "%.1f times a rebuild's %.3f; run paltrove tables",
                  tables, fit.median, ideal, fit.rebuild_median > 0 ? fit.median / fit.rebuild_median : 0.0,
                  fit.rebuild_median);
    return text;
}

game::Findings lookup_file_findings(const game::GameInfo& game, std::span<const std::uint8_t> bytes) {
    const common::Result<game::LookupRecords> records = game::parse_lookup_records(bytes);
    if (!records) return {{records.failure().reason}};
    game::Findings findings = game::lookup_findings(*records);
    for (const game::PaletteInfo& palette : game.palettes) {
        if (!palette.in_lookup()) continue;
        game::GamePalette colours;
        std::copy_n(records->palettes.begin() + static_cast<std::ptrdiff_t>(game::palette_bytes) * palette.lookup_index,
                    game::palette_bytes, colours.bytes);
        for (game::Finding& finding : game::level_findings(colours, std::string(palette.name) + " palette"))
            findings.push_back(std::move(finding));
    }
    return findings;
}

game::Findings palette_dat_file_findings(std::span<const std::uint8_t> bytes) {
    const common::Result<game::PaletteDatLayout> layout = game::parse_palette_dat(bytes);
    if (!layout) return {{layout.failure().reason}};
    game::Findings findings = game::level_findings(layout->colours, "game palette");
    const auto add = [&findings](game::Findings more) {
        for (game::Finding& finding : more) findings.push_back(std::move(finding));
    };
    add(game::duplicate_colour_findings(layout->colours));
    add(game::palette_dat_findings(*layout));
    if (const tables::TableFit fit = tables::shade_table_fit(*layout); fit.strays())
        findings.push_back({fit_finding("the shade tables are", "shaded", fit)});
    if (const tables::TableFit fit = tables::translucency_table_fit(*layout); fit.strays())
        findings.push_back({fit_finding("the translucency table is", "blended", fit)});
    return findings;
}

game::Findings palette_file_findings(const game::PaletteInfo& palette, std::span<const std::uint8_t> bytes) {
    if (bytes.size() < game::palette_bytes)
        return {{"holds " + std::to_string(bytes.size()) + " bytes, fewer than the 768 of a palette"}};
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
    // --from names an archive, or one game file: then that file alone, as the kind its name says.
    const std::string only =
        from && !game::taken_as_archive(*from) ? game::game_file_named_by(game, *from) : std::string();

    std::string report, checked;
    int finding_count = 0, note_count = 0;
    const std::vector<FileToCheck> files = files_of(game);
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
            switch (file.kind) {
            case FileKind::lookup: findings = lookup_file_findings(game, bytes); break;
            case FileKind::palette_dat: findings = palette_dat_file_findings(bytes); break;
            case FileKind::palette_file: findings = palette_file_findings(*file.palette, bytes); break;
            case FileKind::plu: findings = game::plu_findings(bytes, file.name == game::normal_plu_name); break;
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
