// Both passes of the genotype file reader over files written the many ways
// a spreadsheet, an editor or another platform writes them: the same data
// must always give the same counts, locus names and GenotypeMatrix.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/tally/window_tally.hpp"
#include "input/genotype_file.hpp"
#include "core/run_tables.hpp"
#include "core/offset_containers.hpp"
#include "support/reference_tally.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

struct Loaded {
    int individual_count = 0;
    int column_count = 0;
    LocusNames names;               // entry k is locus k; entry 0 unused
    std::vector<std::string> rows;  // GenotypeMatrix row by row
};

// Scanning pass, the tables it sizes, reading pass: the run's own order.
Loaded load(const fs::path& path)
{
    GenotypeFile file(path.string());
    GenotypeData data = file.read();
    Loaded loaded;
    loaded.individual_count = data.individual_count;
    loaded.column_count = data.column_count;
    loaded.names = data.names;
    for (int i = 1; i <= loaded.individual_count; ++i)
        loaded.rows.emplace_back(&data.genotypes[i][1], static_cast<std::size_t>(loaded.column_count));
    return loaded;
}

Loaded load_text(const std::string& bytes)
{
    ScratchDir dir;
    write_file(dir / "in.txt", bytes);
    return load(dir / "in.txt");
}

void expect_same(const Loaded& expected, const Loaded& actual)
{
    EXPECT_EQ(actual.individual_count, expected.individual_count);
    EXPECT_EQ(actual.column_count, expected.column_count);
    EXPECT_EQ(actual.names, expected.names);
    EXPECT_EQ(actual.rows, expected.rows);
}

// Four individuals at two loci; the second begins with an unscored copy,
// the third and fourth mix upper and lower case.
const Loaded two_loci = {4, 8, {"", "Loc1", "Loc2"}, {"ABCDAABB", "....abcd", "AAAABBBb", ".BCDzZzZ"}};

const std::string plain = "Loc1 Loc2\n"
                          "A B C D A A B B\n"
                          ". . . . a b c d\n"
                          "A A A A B B B b\n"
                          ". B C D z Z z Z\n";

std::string with_line_ends(const std::string& text, const std::string& line_end)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += line_end;
        else
            out += c;
    }
    return out;
}

TEST(GenotypeFile, LayoutsOfTheSameDataReadTheSame)
{
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"LF, blanks between symbols", plain},
        {"CR LF", with_line_ends(plain, "\r\n")},
        {"CR CR (the second carriage return survives as whitespace)",
         "Loc1\r\rLoc2\r\r\n" + with_line_ends(plain.substr(plain.find('\n') + 1), "\r\r\n")},
        {"symbols written together", "Loc1 Loc2\nABCDAABB\n....abcd\nAAAABBBb\n.BCDzZzZ\n"},
        {"tabs, and loci grouped without separators",
         "Loc1\tLoc2\nA\tB\tC\tD\tA\tA\tB\tB\n....\tabcd\nAAAA BBBb\n.B\tCD  z\tZzZ\n"},
        {"vertical tab and form feed between symbols", "Loc1\vLoc2\nA\vB\fC D A A B B\n....\fabcd\nAAAABBBb\n.BCDzZzZ\n"},
        {"blank and whitespace-only lines everywhere",
         "\n  \t\nLoc1 Loc2\n\n" "A B C D A A B B\n \n\t\n" ". . . . a b c d\n\n" "A A A A B B B b\n"
         ". B C D z Z z Z\n\n   \n\t\n"},
        {"CR LF with whitespace-only lines",
         "\r\nLoc1 Loc2\r\n  \r\nABCDAABB\r\n\t\r\n....abcd\r\nAAAABBBb\r\n.BCDzZzZ\r\n\r\n"},
        {"last line without a line break", plain.substr(0, plain.size() - 1)},
        {"CR LF, last line without a line break",
         with_line_ends(plain.substr(0, plain.size() - 1), "\r\n")},
        {"Ctrl-Z after the last line, then junk", plain + "\x1a" "152 160 ; not a genotype line\n#!\x80\n"},
        {"Ctrl-Z right after the last symbol, then junk", plain.substr(0, plain.size() - 1) + "\x1a" "junk 99\n"},
        {"Ctrl-Z after a carriage return", with_line_ends(plain, "\r\n") + "\r\x1a" "1\n"},
        {"individual lines with leading whitespace",
         "Loc1 Loc2\n  A B C D A A B B\n\t. . . . a b c d\n \tAAAABBBb\n\r\n .BCDzZzZ\n"},
        {"header with leading whitespace", "   \tLoc1   Loc2  \n" + plain.substr(plain.find('\n') + 1)},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF" + plain},
        {"UTF-8 byte-order mark, CR LF", "\xEF\xBB\xBF" + with_line_ends(plain, "\r\n")},
        {"UTF-8 byte-order mark, then blank lines", "\xEF\xBB\xBF\r\n\n" + plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expect_same(two_loci, load_text(c.bytes));
    }
}

// The first non-blank line is the header, whatever it begins with; the
// individuals after it are all counted and the last one read.
TEST(GenotypeFile, HeaderIsTheFirstNonBlankLineWhateverItBeginsWith)
{
    const std::string body = plain.substr(plain.find('\n') + 1);
    struct Case {
        const char* header;
        LocusNames names;
    };
    const Case cases[] = {
        {"1st 2nd\n", {"", "1st", "2nd"}},
        {"152 160\n", {"", "152", "160"}},
        {"  \t9a Z\n", {"", "9a", "Z"}},
        {"\n\n#L1 L-2\n", {"", "#L1", "L-2"}},
        {".x y.\n", {"", ".x", "y."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        Loaded expected = two_loci;
        expected.names = c.names;
        expect_same(expected, load_text(c.header + body));
    }
}

// A byte-order mark is passed over only at the very start; anywhere else
// its bytes are part of a name like any other.
TEST(GenotypeFile, OnlyALeadingByteOrderMarkIsPassedOver)
{
    const std::string body = plain.substr(plain.find('\n') + 1);
    EXPECT_EQ(load_text("\xEF\xBB\xBF\xEF\xBB\xBFLoc1 Loc2\n" + body).names,
              (LocusNames{"", "\xEF\xBB\xBFLoc1", "Loc2"}));
    EXPECT_EQ(load_text("Loc1 \xEF\xBB\xBFLoc2\n" + body).names, (LocusNames{"", "Loc1", "\xEF\xBB\xBFLoc2"}));
}

// The reader has no console: what it finds odd in the header comes back
// with the data, one warning a kind, and a header with nothing odd brings
// none. Warnings name the file as the user gave it, and the header's line.
TEST(GenotypeFile, OddHeadersComeBackAsWarnings)
{
    const std::string body = plain.substr(plain.find('\n') + 1);
    const std::string formula_one = "the locus name \"-Loc1\" begins with '-', so a spreadsheet may read it as a formula";
    const std::string formula_two =
        "2 locus names, the first \"@L\", begin with =, +, - or @, so a spreadsheet may read them as formulas";
    const std::string no_header =
        "the header line reads like an individual; the file may lack its header line (this line was taken for the "
        "locus names)";
    struct Case {
        std::string header;
        std::vector<std::string> problems;  // each after "fourfold: warning: FILE:LINE: "
        int line;
    };
    const Case cases[] = {
        {"Loc1 Loc2\n", {}, 1},
        {"Loc1 Loc-2=\n", {}, 1},
        {"-Loc1 Loc2\n", {formula_one}, 1},
        {"\n \n@L =L\n", {formula_two}, 3},
        {"ABCD zz..\n", {no_header}, 1},
        {"-Loc1 AB\n", {formula_one}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        ScratchDir dir;
        const std::string path = (dir / "in.txt").string();
        write_file(path, c.header + body);
        std::vector<std::string> expected;
        for (const std::string& problem : c.problems)
            expected.push_back("fourfold: warning: " + path + ":" + std::to_string(c.line) + ": " + problem);
        GenotypeFile file(path);
        EXPECT_EQ(file.read().warnings, expected);
    }
}

// A run that only counts has the reading pass tally the loci in windows of
// rows: the counts, names, warnings, letters and tallies are those the
// matrix gives, and the matrix is never made; where the counters would
// outgrow their limit, or the matrix is small, the file is read into the
// matrix.
TEST(GenotypeFile, TalliedReadCountsWhatTheMatrixHolds)
{
    std::string text = "-Loc1 Loc2 Loc3\n";
    const std::string symbols = "ABCDab.";
    for (int i = 0; i < 300; ++i) {
        for (int copy = 0; copy < 12; ++copy)
            text += symbols[static_cast<std::size_t>((i * 7 + copy * 5 + i / 50) % (copy < 4 ? 3 : 7))];
        text += i % 2 == 0 ? "\n" : "\r\n";
    }
    ScratchDir dir;
    const std::string path = (dir / "in.txt").string();
    write_file(path, text);
    GenotypeData matrix = GenotypeFile(path).read();
    WindowTally tally(matrix.individual_count, matrix.locus_count(), 1);
    tally.add(matrix.genotypes, matrix.individual_count);
    const ReadTallies expected = tally.finish();
    ASSERT_EQ(expected.group.of(1).keys.size(), 3u);

    for (const int threads : {1, 3}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const GenotypeData tallied = GenotypeFile(path).read_tallied(false, threads, {0, 0});
        EXPECT_EQ(tallied.individual_count, 300);
        EXPECT_EQ(tallied.column_count, 12);
        EXPECT_EQ(tallied.names, matrix.names);
        EXPECT_EQ(tallied.warnings, matrix.warnings);
        EXPECT_EQ(tallied.warnings.size(), 1u);
        EXPECT_EQ(tallied.genotypes.block(), nullptr);
        ASSERT_TRUE(tallied.tallies);
        EXPECT_EQ(tallied.tallies->letters_met, expected.letters_met);
        for (int locus = 1; locus <= 3; ++locus) {
            EXPECT_EQ(tallied.tallies->group.of(locus).keys, expected.group.of(locus).keys);
            EXPECT_EQ(tallied.tallies->group.of(locus).counts, expected.group.of(locus).counts);
        }

        const GenotypeData outgrown = GenotypeFile(path).read_tallied(false, threads, {0, 1});
        EXPECT_FALSE(outgrown.tallies);
        const GenotypeData small = GenotypeFile(path).read_tallied(false, threads);
        for (const GenotypeData* read : {&outgrown, &small}) {
            EXPECT_FALSE(read->tallies);
            EXPECT_EQ(read->names, matrix.names);
            EXPECT_EQ(read->warnings, matrix.warnings);
            ASSERT_EQ(read->individual_count, 300);
            for (int i = 1; i <= 300; ++i)
                EXPECT_EQ(std::string(&read->genotypes[i][1], 12), std::string(&matrix.genotypes[i][1], 12));
        }
    }
}

// A small file that starts as a SNP panel (loci of two alleles, and
// individuals enough for the few-symbol counters) is tallied in one pass
// all the same, with the tallies the matrix gives; one whose loci have too
// many alleles is read into the matrix.
TEST(GenotypeFile, ASmallPanelIsTalliedInOnePass)
{
    for (const int alleles : {2, 6}) {
        SCOPED_TRACE(std::to_string(alleles) + " alleles");
        std::string text = "SNP1 SNP2 SNP3 SNP4\n";
        for (int i = 0; i < 400; ++i) {
            for (int copy = 0; copy < 16; ++copy) {
                const int pick = (i * 5 + copy * 3 + (i * copy) % 7) % 23;
                text += pick == 0 ? '.' : static_cast<char>('A' + pick % alleles);
                text += ' ';
            }
            text += '\n';
        }
        ScratchDir dir;
        const std::string path = (dir / "in.txt").string();
        write_file(path, text);
        const GenotypeData matrix = GenotypeFile(path).read();
        for (const int threads : {1, 3}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const GenotypeData read = GenotypeFile(path).read_tallied(false, threads);
            EXPECT_EQ(read.individual_count, 400);
            EXPECT_EQ(read.names, matrix.names);
            if (alleles > 2) {
                EXPECT_FALSE(read.tallies);
                continue;
            }
            ASSERT_TRUE(read.tallies);
            EXPECT_EQ(read.genotypes.block(), nullptr);
            for (int locus = 1; locus <= 4; ++locus) {
                const GenotypeTally expected = reference_tally(matrix.genotypes, matrix.individual_count, locus);
                EXPECT_EQ(read.tallies->group.of(locus).keys, expected.keys);
                EXPECT_EQ(read.tallies->group.of(locus).counts, expected.counts);
            }
        }
    }
}

// A header of names that read like an individual is only odd when they
// make as many loci as the individuals carry: with a trailing column the
// header is not a line of the same shape.
TEST(GenotypeFile, HeaderLikeAnIndividualNeedsTheIndividualsShape)
{
    ScratchDir dir;
    write_file(dir / "in.txt", "AABB ABCD\nAABBABCDx\nABCDABCDy\n");
    GenotypeFile file((dir / "in.txt").string());
    EXPECT_TRUE(file.read().warnings.empty());
}

// Nine symbols are two loci and a trailing column that belongs to none; it
// is still read, so the rows stay aligned.
TEST(GenotypeFile, TrailingColumnIsRead)
{
    const Loaded loaded = load_text("L1 L2\nABCDAABBx\nA B C D a a b b y\n\n. . . . A B A B z");
    const Loaded expected = {3, 9, {"", "L1", "L2"}, {"ABCDAABBx", "ABCDaabby", "....ABABz"}};
    expect_same(expected, loaded);
    EXPECT_EQ(loaded.column_count / 4, 2);
}

// Names longer than four characters and more than thirty loci are kept
// whole: nothing is cut and no locus is dropped.
TEST(GenotypeFile, LongNamesAndManyLociAreKeptWhole)
{
    const int loci = 37;
    Loaded expected;
    expected.names.push_back("");
    std::string header, first, second;
    for (int k = 1; k <= loci; ++k) {
        expected.names.push_back("Locus_" + std::to_string(k) + "_from_chromosome_" + std::to_string(k % 7 + 1));
        header += expected.names.back() + (k < loci ? " " : "\n");
        first += k % 2 == 0 ? "AABB" : "ABCD";
        second += k % 3 == 0 ? "...." : "aAbB";
    }
    expected.individual_count = 2;
    expected.column_count = 4 * loci;
    expected.rows = {first, second};
    expect_same(expected, load_text(header + first + "\n" + second + "\n"));
}

// The file is taken in blocks, so a line end can be split between two of
// them: the carriage return the last byte of one block, the line feed the
// first of the next. Whitespace-only filler lines put a carriage return at
// every offset 2^k - 1 from 4 KiB to 1 MiB, so the split happens whatever
// block size the reader uses, and the file must still read like its LF twin.
TEST(GenotypeFile, LineEndsSplitAtAnyBlockBoundaryReadTheSame)
{
    const int loci = 30;
    const int individuals = 10000;
    std::string header;
    for (int k = 1; k <= loci; ++k) {
        header += k > 1 ? " L" : "L";
        header += std::to_string(k);
    }
    std::string crlf = header + "\r\n";
    std::string lf = header + "\n";
    std::int64_t target = (1 << 12) - 1;
    const char symbols[] = "ABCDabcd.";
    for (int i = 0; i < individuals; ++i) {
        std::string line;
        for (int j = 0; j < 4 * loci; ++j)
            line += symbols[(i * 7 + j * 3 + (i * j) % 5) % 9];
        line[0] = symbols[i % 8];  // a letter: every individual typed at locus 1
        const std::int64_t offset = static_cast<std::int64_t>(crlf.size());
        if (target - offset < static_cast<std::int64_t>(line.size()) + 2 && target < (1 << 21)) {
            crlf += std::string(static_cast<std::size_t>(target - offset), ' ') + "\r\n";
            target = 2 * target + 1;
        }
        crlf += line + "\r\n";
        lf += line + "\n";
    }
    ASSERT_GT(crlf.size(), std::size_t{1} << 20);
    for (std::int64_t k = 12; k <= 20; ++k)
        ASSERT_EQ(crlf.substr((std::size_t{1} << k) - 1, 2), "\r\n") << "no line end split at 2^" << k;

    const Loaded from_lf = load_text(lf);
    EXPECT_EQ(from_lf.individual_count, individuals);
    EXPECT_EQ(from_lf.column_count, 4 * loci);
    expect_same(from_lf, load_text(crlf));
}

}  // namespace
