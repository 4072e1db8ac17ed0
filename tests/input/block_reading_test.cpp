// The reader takes a file in blocks, its lines swept and copied on several
// threads: whatever the size of the blocks (lines cut across them, lines
// longer than a block, a carriage return and its line feed in two blocks),
// the number of threads and the windows the rows are handed over in, both
// passes give the tables and the failures of reading the file whole on one
// thread. (The blocks here are shared
// among the threads however small they are.)

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "core/failure.hpp"
#include "input/genotype_walk.hpp"
#include "support/run_binary.hpp"

namespace {

struct Outcome {
    std::string failure;  // the message, or empty
    int individuals = 0;
    int columns = 0;
    LocusNames names;
    std::vector<std::string> individual_names;
    std::vector<std::string> rows;

    bool operator==(const Outcome&) const = default;
};

// One pass that hands the rows over in windows of about window_bytes, as
// GenotypeFile::read_tallied runs it: where the blocks hold the places of
// their lines, the rows of plain lines are read where their symbols lie in
// the blocks.
Outcome read_in_one_pass(const std::string& path, const WalkShape& shape, bool with_names, std::size_t window_bytes)
{
    Outcome outcome;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    try {
        CharMatrix window;
        LocusNames names(1);
        ReadTargets targets{&window, &names, 0, 0};
        targets.window_bytes = window_bytes;
        targets.single_pass = true;
        std::vector<std::string> handed_over;
        targets.take_window = [&](const char* const* rows, int count) {
            EXPECT_GE(count, 1);
            for (int row = 0; row < count; ++row)
                handed_over.emplace_back(rows[row], static_cast<std::size_t>(targets.column_count));
        };
        std::vector<std::string> individual_names;
        const WalkCounts counts = walk_genotype_file(fd, "in.txt", &targets, with_names, &individual_names, shape);
        outcome.individual_names = individual_names;
        outcome.individuals = counts.individual_count;
        outcome.columns = counts.column_count;
        outcome.names = names;
        outcome.rows = handed_over;
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    ::close(fd);
    return outcome;
}

// Both passes, as GenotypeFile::read runs them, with the walk's shape; with
// names, the individuals' names too. With window_bytes, the reading pass
// hands the rows over in windows of about that size, as
// GenotypeFile::read_tallied has it do, and the rows are the ones handed
// over.
Outcome read_with(const std::string& path, const WalkShape& shape, bool with_names, std::size_t window_bytes = 0)
{
    Outcome outcome;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    try {
        std::vector<std::string> individual_names;
        const WalkCounts counts = walk_genotype_file(fd, "in.txt", nullptr, with_names, &individual_names, shape);
        CharMatrix genotypes = cmatrix(1, counts.individual_count, 1, counts.column_count);
        LocusNames names(1);
        EXPECT_EQ(::lseek(fd, 0, SEEK_SET), 0);
        ReadTargets targets{&genotypes, &names, counts.individual_count, counts.column_count};
        std::vector<std::string> handed_over;
        if (window_bytes > 0) {
            genotypes = CharMatrix();
            targets.window_bytes = window_bytes;
            targets.take_window = [&](const char* const* rows, int count) {
                EXPECT_GE(count, 1);
                for (int row = 0; row < count; ++row)
                    handed_over.emplace_back(rows[row], static_cast<std::size_t>(counts.column_count));
            };
        }
        walk_genotype_file(fd, "in.txt", &targets, with_names, nullptr, shape);
        outcome.individual_names = individual_names;
        outcome.individuals = counts.individual_count;
        outcome.columns = counts.column_count;
        outcome.names = names;
        if (window_bytes > 0)
            outcome.rows = handed_over;
        else
            for (int i = 1; i <= counts.individual_count; ++i)
                outcome.rows.emplace_back(&genotypes[i][1], static_cast<std::size_t>(counts.column_count));
    } catch (const Failure& failure) {
        outcome.failure = failure.what();
    }
    ::close(fd);
    return outcome;
}

// Individuals of 40 loci, in every layout the reader meets.
std::string individual(int k, const std::string& between_copies, const std::string& between_loci)
{
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.";
    std::string line;
    for (int locus = 0; locus < 40; ++locus) {
        if (locus > 0)
            line += between_loci;
        for (int copy = 0; copy < 4; ++copy) {
            if (copy > 0)
                line += between_copies;
            line += letters[static_cast<std::size_t>((k * 7 + locus * 3 + copy * 11) % 53)];
        }
    }
    return line;
}

std::string header()
{
    std::string line;
    for (int locus = 1; locus <= 40; ++locus)
        line += (locus == 1 ? "" : "\t ") + std::string("Locus") + std::to_string(locus);
    return line;
}

struct Case {
    const char* name;
    std::string text;
    bool with_names = false;
};

std::vector<Case> cases()
{
    std::string spaced = header() + "\n", tight = header() + "\r\n", mixed = "\n  \n" + header() + "\n\n";
    for (int k = 1; k <= 60; ++k) {
        spaced += individual(k, " ", "  ") + "\n";
        tight += individual(k, "", "") + "\r\n";
        // Leading blanks, tabs and form feeds, a doubled carriage return, blank
        // lines between individuals.
        mixed += (k % 3 == 0 ? "  " : "") + individual(k, k % 2 == 0 ? "\t" : " ", "\f ") +
                 (k % 5 == 0 ? "\r\r\n\n" : "\n");
    }
    std::string unended = spaced.substr(0, spaced.size() - 1);
    std::string ended_by_ctrl_z = spaced + "\x1a" + "junk that is never read\n";
    std::string stray = spaced;
    stray[stray.find('\n', header().size() + 1) + 1 + 30] = '#';  // line 3
    std::string short_line = spaced + individual(61, " ", "  ").substr(0, 50) + "\n" + individual(62, " ", " ") + "\n";
    std::string lone_cr = tight;
    lone_cr[lone_cr.size() / 2] = '\r';
    std::string many_loci = "L\n";
    std::string wide_line;
    for (int locus = 0; locus < 3000; ++locus)
        wide_line += "A B C D  ";
    many_loci = "";
    for (int locus = 1; locus <= 3000; ++locus)
        many_loci += (locus == 1 ? "L" : " L") + std::to_string(locus);
    many_loci += "\n" + wide_line + "\n" + wide_line + "\r\n";
    // Named individuals: a name first on every line, one of them followed by
    // a carriage return (left to the byte walk, which drops it), and a file
    // with a name given twice.
    std::string named = header() + "\n", named_twice = header() + "\n";
    for (int k = 1; k <= 60; ++k) {
        named += "ind" + std::to_string(k) + (k == 7 ? "\r" : "") + "  " + individual(k, " ", "  ") + "\n";
        named_twice += "ind" + std::to_string(k % 50) + " " + individual(k, "", "") + "\n";
    }
    return {{"spaced", spaced},
            {"tight_crlf", tight},
            {"blank_lines_and_odd_blanks", mixed},
            {"no_final_line_feed", unended},
            {"ended_by_ctrl_z", ended_by_ctrl_z},
            {"stray_byte", stray},
            {"a_line_short_of_symbols", short_line},
            {"lone_carriage_return", lone_cr},
            {"lines_longer_than_blocks", many_loci},
            {"named_individuals", named, true},
            {"a_name_given_twice", named_twice, true}};
}

TEST(BlockReading, EveryBlockSizeAndThreadCountReadsAsOneBlockOnOneThread)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string path = (dir / "in.txt").string();
        write_file(path, c.text);
        const Outcome expected = read_with(path, WalkShape{1, std::size_t{1} << 24}, c.with_names);
        // On several threads, blocks of their bytes, and (least line 1)
        // blocks of the places of their lines after the first, each line
        // read again at its offset.
        for (const std::size_t least_line : {std::size_t{1} << 16, std::size_t{1}}) {
            SCOPED_TRACE("lines read at their offsets from an average of " + std::to_string(least_line) + " bytes");
            for (const std::size_t block : {1u, 2u, 7u, 64u, 333u, 4096u})
                for (const int threads : {1, 3})
                    for (const std::size_t slice : {std::size_t{1} << 20, std::size_t{5}}) {
                        SCOPED_TRACE("blocks of " + std::to_string(block) + ", " + std::to_string(threads) +
                                     " threads, read and looked through for line feeds in slices of " +
                                     std::to_string(slice));
                        WalkShape shape{threads, block, 0, slice, slice};
                        shape.least_line_read_at_offset = least_line;
                        EXPECT_EQ(read_with(path, shape, c.with_names), expected);
                    }
            // Rows handed over in windows of one block's lines, of 3 rows, of
            // all rows.
            for (const std::size_t block : {1u, 7u, 333u, 4096u})
                for (const int threads : {1, 3})
                    for (const std::size_t window : {std::size_t{1}, std::size_t{500}, std::size_t{1} << 20}) {
                        SCOPED_TRACE("blocks of " + std::to_string(block) + ", " + std::to_string(threads) +
                                     " threads, windows of " + std::to_string(window) + " bytes");
                        WalkShape shape{threads, block, 0};
                        shape.least_line_read_at_offset = least_line;
                        EXPECT_EQ(read_with(path, shape, c.with_names, window), expected);
                        // And in one pass, the lines also read in slices of a
                        // few bytes (a line's symbols then left in stretches
                        // of several reading threads).
                        for (const std::size_t slice : {std::size_t{1} << 20, std::size_t{5}}) {
                            SCOPED_TRACE("in one pass, slices of " + std::to_string(slice));
                            WalkShape one_pass{threads, block, 0, slice, slice};
                            one_pass.least_line_read_at_offset = least_line;
                            EXPECT_EQ(read_in_one_pass(path, one_pass, c.with_names, window), expected);
                        }
                    }
        }
    }
}

// On several threads the first block is read only a MiB deep (in a file
// of blocks larger than that, a 32nd of the file), and the second four: a
// header line that ends right there, or goes on past it, is read as on one
// thread; and so is the file with first reads of 64 KiB, whose ends fall
// inside the header and inside the first individual's line.
TEST(BlockReading, AFirstReadEndingInsideALineReadsAsOneThread)
{
    ScratchDir dir;
    const std::string path = (dir / "in.txt").string();
    for (const std::size_t header_bytes : {std::size_t{1} << 20, (std::size_t{3} << 19) + 7}) {
        std::string text;
        int loci = 0;
        LocusNames names(1);
        while (text.size() + 1 < header_bytes) {
            const std::string name = (loci == 0 ? "" : " ") + std::string("L") + std::to_string(loci + 1);
            if (text.size() + name.size() + 1 > header_bytes)
                break;
            text += name;
            names.push_back("L" + std::to_string(loci + 1));
            ++loci;
        }
        text.append(header_bytes - 1 - text.size(), ' ');
        text += "\n";
        const int individuals = static_cast<int>((std::size_t{36} << 20) / (5 * static_cast<std::size_t>(loci))) + 1;
        for (int k = 0; k < individuals; ++k) {
            for (int locus = 0; locus < loci; ++locus)
                text += (locus % individuals == k ? "ABAB " : "AAAA ");
            text += "\n";
        }
        SCOPED_TRACE("header of " + std::to_string(header_bytes) + " bytes");
        write_file(path, text);
        const Outcome one = read_with(path, WalkShape{1}, false);
        ASSERT_TRUE(one.failure.empty()) << one.failure;
        EXPECT_EQ(one.individuals, individuals);
        EXPECT_EQ(one.names, names);
        EXPECT_EQ(read_with(path, WalkShape{3}, false), one);
        EXPECT_EQ(read_with(path, WalkShape{3}, false, std::size_t{1} << 20), one);
        WalkShape short_first_reads{3};
        short_first_reads.first_read_bytes = std::size_t{1} << 16;
        EXPECT_EQ(read_with(path, short_first_reads, false), one);
        EXPECT_EQ(read_with(path, short_first_reads, false, std::size_t{1} << 20), one);
    }
}

// A panel's header is looked through in pieces on every thread: a control
// byte far into it is refused in the byte walk's words on any number of
// threads, and a name is never split where a piece ends.
TEST(BlockReading, ALongHeaderReadsAndFailsAsOnOneThread)
{
    ScratchDir dir;
    const std::string path = (dir / "in.txt").string();
    std::string header;
    int loci = 0;
    // Names of 2 to 19 bytes, some behind a tab and blanks.
    LocusNames names(1);
    for (; header.size() < 400000; ++loci) {
        names.push_back(std::string(1 + loci % 13, 'x') + std::to_string(loci + 1));
        header += (loci == 0 ? "" : loci % 7 == 0 ? "\t  " : " ") + names.back();
    }
    std::string individual;
    for (int locus = 0; locus < loci; ++locus)
        individual += locus % 3 == 0 ? "ABAB" : "AAAA";
    const std::string good = header + "\n" + individual + "\n" + individual + "\n";
    std::string bad = good;
    const std::size_t at = bad.find(' ', 300000) + 3;  // inside a name, far into the line
    bad[at] = '\x01';
    // The name holding it: the names that start up to there.
    int bad_locus = 0;
    for (std::size_t k = 0; k <= at; ++k)
        bad_locus += good[k] != ' ' && good[k] != '\t' && (k == 0 || good[k - 1] == ' ' || good[k - 1] == '\t');
    write_file(path, good);
    const Outcome one = read_with(path, WalkShape{1}, false);
    ASSERT_TRUE(one.failure.empty()) << one.failure;
    EXPECT_EQ(one.names, names);
    for (const int threads : {3, 8})
        EXPECT_EQ(read_with(path, WalkShape{threads}, false), one) << threads << " threads";
    write_file(path, bad);
    const Outcome refused = read_with(path, WalkShape{1}, false);
    EXPECT_EQ(refused.failure.rfind("fourfold: in.txt:1: the name of locus " + std::to_string(bad_locus) +
                                        " holds byte 0x01, a control character",
                                    0),
              0u)
        << refused.failure;
    for (const int threads : {3, 8})
        EXPECT_EQ(read_with(path, WalkShape{threads}, false).failure, refused.failure) << threads << " threads";
}

TEST(BlockReading, TheCasesReadOrFailAsTheyShould)
{
    ScratchDir dir;
    const std::string path = (dir / "in.txt").string();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        write_file(path, c.text);
        const Outcome outcome = read_with(path, WalkShape{}, c.with_names);
        const std::string name = c.name;
        const bool bad = name == "stray_byte" || name == "a_line_short_of_symbols" || name == "lone_carriage_return" ||
                         name == "a_name_given_twice";
        EXPECT_EQ(outcome.failure.empty(), !bad) << outcome.failure;
        if (name == "stray_byte") {
            EXPECT_EQ(outcome.failure.rfind("fourfold: in.txt:3: '#' is not an allele symbol", 0), 0u) << outcome.failure;
        }
        if (name == "named_individuals") {
            ASSERT_EQ(outcome.individual_names.size(), 61u);
            EXPECT_EQ(outcome.individual_names[7], "ind7");
            EXPECT_EQ(outcome.rows.size(), 60u);
        }
        if (name == "spaced" || name == "ended_by_ctrl_z" || name == "no_final_line_feed") {
            EXPECT_EQ(outcome.individuals, 60);
            EXPECT_EQ(outcome.columns, 160);
        }
    }
}

}  // namespace
