// The benchmark's own arithmetic: reading strace's output and the yardstick for screen changes.
// Wrong here, and the figures would be wrong without anything looking amiss.
#include <gtest/gtest.h>

#include "screen_cost.h"
#include "syscall_trace.h"

namespace {

// One strace line and the fields parse_strace is expected to give for it. The cases are plain
// aggregates, so the order of the members here is the order of the values in the table below.
struct LineCase {
    const char* line;
    const char* name;
    // For openat this is the descriptor the call returned, as in "= 4", since its first argument
    // is AT_FDCWD; for the other calls it is the first argument.
    int fd;
    const char* path;
    long long result;
    // The bytes after strace's escapes are undone. Built from a literal, it stops at the first
    // zero byte, so a case with a NUL inside would need an explicit length.
    std::string data;
};

TEST(StraceLines, EachKindOfCallIsReadWithItsDescriptorResultAndBytes) {
    // The doubled backslashes put strace's own escapes into the text: "\\33" is the three
    // characters \33, octal for ESC. Where strace cut a string short with "...", data holds just
    // the 14 bytes printed while result keeps the full 3013.
    const LineCase cases[] = {
        // strace pads short calls before " = "
        {"4242  read(3</dev/tty>, \"E\", 16)        = 1", "read", 3, "/dev/tty", 1, "E"},
        {"4242  read(3</dev/tty>, \"\\r\", 16) = 1", "read", 3, "/dev/tty", 1, "\r"},
        {"4242  read(3</dev/tty>, \"\\33\", 16) = 1", "read", 3, "/dev/tty", 1, "\x1b"},
        {"4242  write(3</dev/tty>, \"\\33[?25l\", 6) = 6", "write", 3, "/dev/tty", 6, "\x1b[?25l"},
        {"4242  write(5</t/A.PAL>, \"JASC-PAL\\r\\n0100\"..., 3013) = 3013", "write", 5, "/t/A.PAL", 3013,
         "JASC-PAL\r\n0100"},
        {"4242  openat(AT_FDCWD</t>, \"LOOKUP.DAT\", O_RDONLY) = 4</t/LOOKUP.DAT>", "openat", 4, "/t/LOOKUP.DAT", 4,
         ""},
        {"4242  close(4</t/LOOKUP.DAT>)        = 0", "close", 4, "/t/LOOKUP.DAT", 0, ""},
    };
    for (const LineCase& c : cases) {
        const std::vector<TracedCall> calls = parse_strace(c.line);
        // An assertion that stops the test, because the lines after it index calls[0].
        ASSERT_EQ(calls.size(), 1u) << c.line;
        EXPECT_EQ(calls[0].name, c.name) << c.line;
        EXPECT_EQ(calls[0].fd, c.fd) << c.line;
        EXPECT_EQ(calls[0].path, c.path) << c.line;
        EXPECT_EQ(calls[0].result, c.result) << c.line;
        EXPECT_EQ(calls[0].data, c.data) << c.line;
    }
}

TEST(StraceLines, OtherLinesAndFailedOpensAreSkipped) {
    // Four lines that must add nothing: a successful call of a kind that is not followed, an open
    // that returned -1 and so has no descriptor, a signal and an exit notice.
    const char* text =
        "4242  ioctl(3</dev/tty>, TCGETS, {c_iflag=ICRNL}) = 0\n"
        "4242  openat(AT_FDCWD</t>, \"NONE.DAT\", O_RDONLY) = -1 ENOENT (No such file or directory)\n"
        "4242  --- SIGWINCH {si_signo=SIGWINCH} ---\n"
        "4242  +++ exited with 0 +++\n";
    EXPECT_TRUE(parse_strace(text).empty());
}

TEST(StraceLines, FilePositionsFollowSeeksReadsAndPreads) {
    // The position must advance by what a read returned, not by what it asked for: 4096 + 2330 =
    // 6426, then 6426 + 3840 = 10266, although that second read asked for 4096.
    const char* text =
        "1  openat(AT_FDCWD</t>, \"LOOKUP.DAT\", O_RDONLY) = 4</t/LOOKUP.DAT>\n"
        "1  lseek(4</t/LOOKUP.DAT>, 4096, SEEK_SET) = 4096\n"
        "1  read(4</t/LOOKUP.DAT>, \"\\0\\1\"..., 2330) = 2330\n"
        "1  read(4</t/LOOKUP.DAT>, \"\\0\\1\"..., 4096) = 3840\n"
        "1  pread64(4</t/LOOKUP.DAT>, \"\\0\\1\"..., 768, 9498) = 768\n"
        "1  read(4</t/LOOKUP.DAT>, \"\", 4096) = 0\n";
    const std::vector<TracedCall> calls = parse_strace(text);
    // The openat and the lseek are kept as calls too, so the first read is at index 2; the read
    // that returned 0 counts as well.
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_EQ(calls[2].offset, 4096);
    EXPECT_EQ(calls[3].offset, 6426);
    // A pread carries its own offset as its last argument, whatever the descriptor's position.
    EXPECT_EQ(calls[4].offset, 9498);
    EXPECT_EQ(calls[5].offset, 10266);  // the pread left the position alone
}

// A start-up, two keys answered with one and three writes, an extraction after Enter, then q.
const char* session_trace =
    "1  openat(AT_FDCWD</t>, \"/dev/tty\", O_RDWR) = 3</dev/tty>\n"
    "1  write(3</dev/tty>, \"a\", 71) = 71\n"
    "1  write(3</dev/tty>, \"b\", 900) = 900\n"
    "1  read(3</dev/tty>, \"E\", 16) = 1\n"
    "1  write(3</dev/tty>, \"c\", 897) = 897\n"
    "1  read(3</dev/tty>, \"\\r\", 16) = 1\n"
    "1  openat(AT_FDCWD</t>, \"LOOKUP.DAT\", O_RDONLY) = 4</t/LOOKUP.DAT>\n"
    "1  lseek(4</t/LOOKUP.DAT>, 4096, SEEK_SET) = 4096\n"
    "1  read(4</t/LOOKUP.DAT>, \"x\"..., 2330) = 2330\n"
    "1  read(4</t/LOOKUP.DAT>, \"x\"..., 4096) = 3840\n"
    // The text is written whole to a temporary file beside D3DWATER.PAL and renamed over it.
    "1  openat(AT_FDCWD</t>, \".D3DWATER.PAL.paltrove-12-1\", O_WRONLY|O_CREAT|O_EXCL, 0600) = 5</t/.D3DWATER.PAL.paltrove-12-1>\n"
    "1  write(5</t/.D3DWATER.PAL.paltrove-12-1>, \"JASC\"..., 3013) = 3013\n"
    "1  close(5</t/.D3DWATER.PAL.paltrove-12-1>) = 0\n"
    "1  rename(\".D3DWATER.PAL.paltrove-12-1\", \"D3DWATER.PAL\") = 0\n"
    "1  close(4</t/LOOKUP.DAT>) = 0\n"
    "1  write(3</dev/tty>, \"d\", 100) = 100\n"
    "1  write(3</dev/tty>, \"e\", 100) = 100\n"
    "1  write(3</dev/tty>, \"f\", 100) = 100\n"
    "1  read(3</dev/tty>, \"q\", 16) = 1\n"
    "1  write(3</dev/tty>, \"g\", 48) = 48\n";

TEST(TraceFigures, FramesAreTheWritesBetweenKeysAndTheWayOutIsNotOne) {
    const TraceFigures figures = trace_figures(parse_strace(session_trace), "/dev/tty", 6426, 768);
    ASSERT_TRUE(figures.valid);
    EXPECT_EQ(figures.start_up_writes, 2);
    // 71 + 900, the terminal writes before the first key is read.
    EXPECT_EQ(figures.start_up_bytes, 971);
    // Three keys are read but two frames result: the 48 bytes written after q, with no further key
    // read, are left out.
    ASSERT_EQ(figures.frames.size(), 2u);
    EXPECT_EQ(figures.frames[0].key, "E");
    EXPECT_EQ(figures.frames[0].writes, 1);
    EXPECT_EQ(figures.frames[1].key, "\r");
    // The 3013 bytes written to descriptor 5 also fall between Enter and q, but they do not go to
    // /dev/tty and must not count.
    EXPECT_EQ(figures.frames[1].writes, 3);
    EXPECT_EQ(figures.frames[1].bytes, 300);
}

TEST(TraceFigures, TheExtractionsFilesAreCountedAndThePalettesRangeFound) {
    // The range sought is 768 bytes from 6426, which is exactly where the second read of
    // LOOKUP.DAT begins.
    const TraceFigures figures = trace_figures(parse_strace(session_trace), "/dev/tty", 6426, 768);
    ASSERT_TRUE(figures.extraction.seen);
    EXPECT_FALSE(figures.update.seen);
    const FileUse* game = figures.extraction.find("LOOKUP.DAT");
    // No open in the trace names D3DWATER.PAL itself, so the write to the temporary file has to be
    // found under this name.
    const FileUse* text = figures.extraction.find("D3DWATER.PAL");
    ASSERT_NE(game, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(game->reads, 2);
    // 2330 + 3840, the bytes returned rather than the 4096 asked for.
    EXPECT_EQ(game->bytes_read, 6170);
    EXPECT_TRUE(game->range_in_one_read);
    EXPECT_EQ(text->writes, 1);
    EXPECT_EQ(text->bytes_written, 3013);

    // The same reads do not hold a palette that starts inside the first one and ends in the second.
    const TraceFigures split = trace_figures(parse_strace(session_trace), "/dev/tty", 6000, 768);
    // Bytes 6000 to 6767 cross the boundary at 6426: 426 lie in the first read and 342 in the
    // second.
    EXPECT_FALSE(split.extraction.find("LOOKUP.DAT")->range_in_one_read);
}

// An extraction from an archive that opens it three times: the file is one, whatever the
// descriptor, and the reads of other files are not its.
TEST(FileUseInRun, EveryOpeningOfTheFileCountsAndNoOtherFile) {
    // Descriptor 3 is the GRP first and the locale file later, so counting by descriptor number
    // would mix the two.
    const char* text =
        "7  openat(AT_FDCWD</g>, \"DUKE3D.GRP\", O_RDONLY) = 3</g/DUKE3D.GRP>\n"
        "7  read(3</g/DUKE3D.GRP>, \"KenSilverman\"..., 4096) = 4096\n"
        "7  close(3</g/DUKE3D.GRP>) = 0\n"
        "7  openat(AT_FDCWD</g>, \"/usr/lib/locale/C.utf8/LC_CTYPE\", O_RDONLY) = 3</usr/lib/locale/C.utf8/LC_CTYPE>\n"
        "7  read(3</usr/lib/locale/C.utf8/LC_CTYPE>, \"x\"..., 4096) = 4096\n"
        "7  close(3</usr/lib/locale/C.utf8/LC_CTYPE>) = 0\n"
        "7  openat(AT_FDCWD</g>, \"DUKE3D.GRP\", O_RDONLY) = 4</g/DUKE3D.GRP>\n"
        "7  pread64(4</g/DUKE3D.GRP>, \"\\31\", 1, 40016816) = 1\n"
        "7  lseek(4</g/DUKE3D.GRP>, 40023242, SEEK_SET) = 40023242\n"
        "7  read(4</g/DUKE3D.GRP>, \"\\0\"..., 768) = 768\n";
    const std::vector<TracedCall> calls = parse_strace(text);
    const FileUse grp = file_use_in_run(calls, "DUKE3D.GRP", 40023242, 768);
    EXPECT_EQ(grp.reads, 3);
    // One read through descriptor 3, then a pread and a read through descriptor 4.
    EXPECT_EQ(grp.bytes_read, 4096 + 1 + 768);
    EXPECT_TRUE(grp.range_in_one_read);
    // This range starts 242 bytes before the last read does, so no single read holds it.
    EXPECT_FALSE(file_use_in_run(calls, "DUKE3D.GRP", 40023000, 768).range_in_one_read);
    // A file the trace does not mention gives zero counts.
    EXPECT_EQ(file_use_in_run(calls, "LOOKUP.DAT", 0, 768).reads, 0);
}

// Cells are stored row after row, each a space with foreground 7 on background 0 and both flags
// off.
Snapshot blank_screen(int columns, int rows) {
    Snapshot screen;
    screen.columns = columns;
    screen.rows = rows;
    screen.cells.assign(static_cast<std::size_t>(columns * rows), CellLook{U' ', 7, 0, false, false});
    return screen;
}

// Column and row count from 1, as in cursor addresses: column 3, row 2 of a 10-column screen is
// index 10 + 3 - 1 = 12. Nothing checks the range; column 11 would land on the next row's first
// cell.
CellLook& cell(Snapshot& screen, int column, int row) {
    return screen.cells[static_cast<std::size_t>((row - 1) * screen.columns + column - 1)];
}

TEST(ScreenChange, OnlyCellsThatLookDifferentCount) {
    const Snapshot before = blank_screen(10, 3);
    Snapshot after = before;
    cell(after, 1, 1).foreground = 15;  // a blank shows no foreground
    cell(after, 2, 1).bold = true;
    EXPECT_EQ(screen_change(before, after).changed_cells, 0);
    // A background shows even behind a blank, so this cell counts.
    cell(after, 3, 1).background = 1;
    cell(after, 4, 1).character = U'x';
    // The two invisible edits above are still in place, hence 2 and not 4.
    EXPECT_EQ(screen_change(before, after).changed_cells, 2);
    // record_transition in bench/main.cpp tests for this zero before it divides by the needed
    // bytes.
    EXPECT_EQ(screen_change(before, before).needed_bytes, 0);
}

TEST(ScreenChange, NeededBytesAreACursorAddressPerRunColoursWhereTheyChangeAndUtf8) {
    const Snapshot before = blank_screen(10, 3);
    Snapshot after = before;
    // Row 2, columns 3 to 5: a box corner and two letters, white on blue.
    cell(after, 3, 2) = CellLook{U'\u2554', 15, 1, false, false};
    // Next to the corner and in the same colours, so it costs its one UTF-8 byte and no new
    // address or colour sequence; the corner itself takes three.
    cell(after, 4, 2) = CellLook{U'A', 15, 1, false, false};
    cell(after, 5, 2) = CellLook{U'B', 15, 1, false, false};
    // Row 3, column 9: a yellow letter on blue.
    cell(after, 9, 3) = CellLook{U'C', 11, 1, false, false};
    // Two runs on different rows, so two addresses, written row first where cell() takes the
    // column first. The foreground goes from 15 to 11 between them, which calls for a second
    // colour sequence; 34 bytes in all.
    const ScreenChange change = screen_change(before, after);
    EXPECT_EQ(change.changed_cells, 4);
    // ESC[2;3H (6) ESC[97;44m (8) 3+1+1 | ESC[3;9H (6) ESC[96;44m (8) 1
    EXPECT_EQ(change.needed_bytes, 6 + 8 + 5 + 6 + 8 + 1);
}

}  // namespace
