// The command line on archives named outright and on loose files spelt in another case, through
// the real binary: a damaged archive is refused and left as it was, and a loose file is the one
// updated, with no second file made beside it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cli/cli_fixture.h"
#include "support/grp_writer.h"
#include "support/jasc_text.h"

namespace {

const std::string lookup = lookup_dat(25);
// Built from `lookup`, which must stay defined above it: globals of one file are initialised from
// top to bottom.
const std::string game_grp = grp_writer::make_grp({{"LOOKUP.DAT", lookup}, {"PALETTE.DAT", game_palette_bytes(9)}});

struct ArchiveCommandLine : CliTest {};

}  // namespace

// Both files would be usable but for their first bytes. The first is a whole archive with its
// 12-byte signature replaced by one that differs in a single letter's case; the second is a
// palette followed by 100 zero bytes, named as an archive.
TEST_F(ArchiveCommandLine, AFileNamedAsAnArchiveWithoutTheSignatureIsRefused) {
    const std::string refusal = ": is not a GRP archive: it does not start with KenSilverman\n";
    const struct {
        const char* what;
        std::map<std::string, std::string> files;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {"an update into an archive whose signature is in another case",
         {{"lower.grp", "kenSilverman" + game_grp.substr(12)}, {"X.PAL", jasc_text_of(game_palette_bytes(4))}},
         {"update", "water", "X.PAL", "--to", "lower.grp"}, "paltrove: lower.grp" + refusal},
        {"an extraction from a file without the signature",
         {{"nosig.GRP", game_palette_bytes(5) + std::string(100, '\0')}},
         {"extract", "game", "--from", "nosig.GRP"}, "paltrove: nosig.GRP" + refusal},
    };
    for (const auto& c : cases) {
        for (const auto& [name, bytes] : c.files) write_file(at(name), bytes);
        // Taken after the inputs are written, so the comparison below catches a changed archive as
        // well as any extra file.
        const auto before = snapshot(directory.path);
        const ProcessResult result = paltrove(c.arguments);
        EXPECT_EQ(result.exit_status, 1) << c.what;
        EXPECT_EQ(result.err, c.message) << c.what;
        EXPECT_EQ(snapshot(directory.path), before) << c.what;
        // The cases share one directory, so each removes its files before the next.
        for (const auto& [name, bytes] : c.files) std::filesystem::remove(at(name));
    }
}

TEST_F(ArchiveCommandLine, ALooseFileInAnotherCaseIsUpdatedBesideTheArchive) {
    // The tail after the palettes shows that an update keeps the bytes it does not replace.
    const std::string loose = lookup_dat(25, "tail");
    write_file(at("lookup.dat"), loose);
    write_file(at("duke3d.grp"), game_grp);
    const std::string colours = game_palette_bytes(7);
    write_file(at("W.PAL"), jasc_text_of(colours));

    EXPECT_QUIET_SUCCESS(paltrove({"update", "water", "W.PAL"}));
    std::string expected = loose;
    expected.replace(lookup_palette_offset(25, 0), 768, colours);
    const auto files = snapshot(directory.path);
    // The three are lookup.dat, duke3d.grp and W.PAL.
    EXPECT_EQ(files.size(), 3u) << "no second LOOKUP.DAT";
    EXPECT_EQ(read_file(at("lookup.dat")), expected);
    EXPECT_EQ(read_file(at("duke3d.grp")), game_grp);

    // The archive still holds the old water colours, so getting the new ones shows that reading,
    // too, prefers the loose file.
    const ProcessResult extracted = paltrove({"extract", "water", "-o", "-"});
    EXPECT_EQ(extracted.exit_status, 0) << extracted.err;
    EXPECT_EQ(extracted.out, jasc_text_of(colours));
}
