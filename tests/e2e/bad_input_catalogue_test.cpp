// Every bad input a user can hand the program, run through the real binary:
// malformed genotype files, files that cannot be read, report names that
// cannot be written or that are the genotype file itself, and dialogues cut
// short. Each one must end with status 1 and one message on standard error
// that names the problem (and, for a file, the file and line), leave no
// report and no other file behind, and leave the genotype file as it was.

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// What the folder holds besides in.txt before the run.
enum class Setup {
    none,
    no_input,           // in.txt does not exist
    input_is_folder,    // in.txt is a folder
    input_unreadable,   // in.txt has no read permission
    report_is_folder,   // out.txt is a folder
    input_symlink,      // link.txt points at in.txt
    input_hard_link,    // same.txt is a second name of in.txt
    input_is_fifo,      // in.txt is a named pipe nobody writes to
};

struct BadInput {
    const char* name;
    std::string input;    // the bytes of in.txt
    std::string answers;  // the dialogue; "{dir}" stands for the folder's absolute path
    Setup setup;
    bool alpha_asked;            // the dialogue got as far as the alpha question
    std::string message;         // the whole message, when its wording is fixed
    std::string message_start;   // else its beginning: program, file and line
    std::vector<std::string> message_words;  // and what it must say
    std::size_t trailing_letters = 0;         // in.txt ends in this many 'A's
};

// The bytes of in.txt, made when the row runs: the long rows would
// otherwise hold 50 MB each for the whole life of the test program.
std::string input_bytes(const BadInput& row) { return row.input + std::string(row.trailing_letters, 'A'); }

const std::string good = "L1 L2\nAABB ABCD\nABBB ....\n";
const std::string standard_answers = "in.txt\nn\nout.txt\n";
const std::string not_a_symbol =
    " is not an allele symbol (letters A-Z and a-z are alleles, '.' is a copy not scored)";

std::string with_byte(const std::string& before, char byte, const std::string& after)
{
    return before + std::string(1, byte) + after;
}

// Text saved as UTF-16 or UTF-32, each ASCII character widened with NUL
// bytes before or after it, with the byte-order mark given.
std::string widened(const std::string& mark, const std::string& text, int width, bool big_endian)
{
    std::string out = mark;
    for (char c : text) {
        if (big_endian)
            out += std::string(static_cast<std::size_t>(width - 1), '\0');
        out += c;
        if (!big_endian)
            out += std::string(static_cast<std::size_t>(width - 1), '\0');
    }
    return out;
}

const std::string utf16_refused = "fourfold: in.txt: is UTF-16; save it as plain text (ASCII or UTF-8)";
const std::string utf32_refused = "fourfold: in.txt: is UTF-32; save it as plain text (ASCII or UTF-8)";

std::string control_in_name(int locus, const std::string& byte)
{
    return "fourfold: in.txt:1: the name of locus " + std::to_string(locus) + " holds " + byte +
           ", a control character; locus names must be printable";
}

// A name as messages quote it: its first 200 bytes and "...".
std::string quoted(const std::string& name) { return name.size() <= 200 ? name : name.substr(0, 200) + "..."; }

const std::string long_name(300, 'x');
const std::string longest_name(4096, 'x');

const std::vector<BadInput>& catalogue()
{
    static const std::vector<BadInput> rows = {
        // No header or no individual.
        {"empty_file", "", standard_answers, Setup::none, false,
         "fourfold: in.txt: holds no header line and no individuals", "", {}},
        {"only_blank_lines", "\n\n\n\n", standard_answers, Setup::none, false,
         "fourfold: in.txt: holds no header line and no individuals", "", {}},
        {"only_whitespace", " \t \r\n\v\f  \r\n\t\n", standard_answers, Setup::none, false,
         "fourfold: in.txt: holds no header line and no individuals", "", {}},
        {"ctrl_z_before_any_data", "\x1aL1\nABCD\n", standard_answers, Setup::none, false,
         "fourfold: in.txt: holds no header line and no individuals", "", {}},
        {"header_and_no_individual", "\n\nL1 L2\n\n\n", standard_answers, Setup::none, false, "",
         "fourfold: in.txt:3: ", {"no individual"}},
        {"header_then_ctrl_z", "L1\n\x1a" "ABCD\nABCD\n", standard_answers, Setup::none, false, "",
         "fourfold: in.txt:1: ", {"no individual"}},
        // The first individual is too short for one locus.
        {"first_individual_of_3_symbols", "L1\nABC\nABC\n", standard_answers, Setup::none, false, "",
         "fourfold: in.txt:2: ", {"3 allele symbols", "4"}},
        {"first_individual_of_1_symbol", "L1\n\nA\n", standard_answers, Setup::none, false, "",
         "fourfold: in.txt:3: ", {"1 allele symbol", "4"}},
        // A character that is neither a letter, '.' nor whitespace.
        {"allele_size_152", "L1\nA 152 B\nABCD\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:2: '1'" + not_a_symbol, "", {}},
        {"digit_in_a_later_line_after_blank_crlf_lines", "L1\r\n\r\nABCD\r\n\r\nAB9D\r\n", standard_answers,
         Setup::none, false, "fourfold: in.txt:5: '9'" + not_a_symbol, "", {}},
        {"punctuation", "L1\nAB,C\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:2: ','" + not_a_symbol, "", {}},
        {"individual_line_starting_with_a_dash", "L1\nABCD\n-ABC\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:3: '-'" + not_a_symbol, "", {}},
        {"byte_0x80", with_byte("L1\nAB", '\x80', "CD\n"), standard_answers, Setup::none, false,
         "fourfold: in.txt:2: byte 0x80" + not_a_symbol, "", {}},
        {"byte_0xFF", with_byte("L1\nABCD\nAB", '\xff', "D\n"), standard_answers, Setup::none, false,
         "fourfold: in.txt:3: byte 0xFF" + not_a_symbol, "", {}},
        {"utf8_letter", "L1\nABCD\nAB\xc3\xa9" "D\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:3: byte 0xC3" + not_a_symbol, "", {}},
        {"control_character", "L1\nAB\x01" "CD\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:2: byte 0x01" + not_a_symbol, "", {}},
        {"escape_character", "L1\nABCD\n\x1b[0mABCD\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:3: byte 0x1B" + not_a_symbol, "", {}},
        {"nul_byte", with_byte("L1\nAB", '\0', "CD\n"), standard_answers, Setup::none, false,
         "fourfold: in.txt:2: a NUL byte" + not_a_symbol, "", {}},
        {"nul_bytes_only_after_the_header", "L1\n" + std::string(64, '\0'), standard_answers, Setup::none, false,
         "fourfold: in.txt:2: a NUL byte" + not_a_symbol, "", {}},
        // Text that is not ASCII or UTF-8: UTF-16 and UTF-32, with a
        // byte-order mark or without one.
        {"utf16_little_endian_with_mark", widened("\xFF\xFE", good, 2, false), standard_answers, Setup::none, false,
         utf16_refused, "", {}},
        {"utf16_big_endian_with_mark", widened("\xFE\xFF", good, 2, true), standard_answers, Setup::none, false,
         utf16_refused, "", {}},
        {"utf32_little_endian_with_mark", widened(std::string("\xFF\xFE\0\0", 4), good, 4, false),
         standard_answers, Setup::none, false, utf32_refused, "", {}},
        {"utf32_big_endian_with_mark", widened(std::string("\0\0\xFE\xFF", 4), good, 4, true), standard_answers,
         Setup::none, false, utf32_refused, "", {}},
        {"utf16_little_endian_without_mark", widened("", good, 2, false), standard_answers, Setup::none, false,
         utf16_refused, "", {}},
        {"utf16_big_endian_without_mark", widened("", good, 2, true), standard_answers, Setup::none, false,
         utf16_refused, "", {}},
        {"utf32_without_mark", widened("", good, 4, false), standard_answers, Setup::none, false, utf32_refused, "",
         {}},
        {"utf16_after_a_utf8_mark", "\xEF\xBB\xBF" + widened("", good, 2, false), standard_answers, Setup::none,
         false, utf16_refused, "", {}},
        // A control character in a locus name, which would reach the report.
        {"nul_in_a_locus_name", with_byte("L1 L", '\0', "2\nAABB ABCD\n"), standard_answers, Setup::none, false,
         control_in_name(2, "a NUL byte"), "", {}},
        {"escape_in_a_locus_name", "\x1b[31mL1 L2\nAABB ABCD\n", standard_answers, Setup::none, false,
         control_in_name(1, "byte 0x1B"), "", {}},
        {"delete_in_a_locus_name", "L1\x7f L2\nAABB ABCD\n", standard_answers, Setup::none, false,
         control_in_name(1, "byte 0x7F"), "", {}},
        {"control_character_alone_between_names", "L1 \x01 L2\nAABB ABCD\n", standard_answers, Setup::none, false,
         control_in_name(2, "byte 0x01"), "", {}},
        {"control_character_in_a_header_after_blank_lines", "\n\r\nL1 L2\x02\nAABB ABCD\n", standard_answers,
         Setup::none, false,
         "fourfold: in.txt:3: the name of locus 2 holds byte 0x02, a control character; locus names must be "
         "printable",
         "", {}},
        // An individual whose symbol count differs from the first one's.
        {"fewer_symbols_than_the_first", "L1 L2 L3 L4 L5 L6 L7 L8 L9 L10 L11 L12\n" + std::string(48, 'A') + "\n" +
                                             std::string(47, 'B') + "\n",
         standard_answers, Setup::none, false, "fourfold: in.txt:3: 47 allele symbols, but the first individual has 48",
         "", {}},
        {"more_symbols_than_the_first", "L1\nABCD\nABCD\n\nA B C D E\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:5: 5 allele symbols, but the first individual has 4", "", {}},
        {"last_line_without_line_end_too_short", "L1\nABCD\nABC", standard_answers, Setup::none, false,
         "fourfold: in.txt:3: 3 allele symbols, but the first individual has 4", "", {}},
        // A header whose names do not match the loci.
        {"header_names_more_loci", "L1 L2 L3 L4 L5 L6 L7 L8 L9 L10 L11 L12 L13\n" + std::string(48, 'A') + "\n",
         standard_answers, Setup::none, false,
         "fourfold: in.txt:1: the header names 13 loci, but individuals carry 48 symbols (12 loci)", "", {}},
        {"header_names_fewer_loci", "\nL1\nAAAA BBBB\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:2: the header names 1 locus, but individuals carry 8 symbols (2 loci)", "", {}},
        // A 50 MB line with no line end: as the header alone, and as the
        // first individual.
        {"header_of_50_MB_without_line_end", "", standard_answers, Setup::none, false, "", "fourfold: in.txt:1: ",
         {"no individual"}, 50'000'000},
        {"individual_of_50_MB_without_line_end", "L1\n", standard_answers, Setup::none, false,
         "fourfold: in.txt:1: the header names 1 locus, but individuals carry 50000000 symbols (12500000 loci)", "",
         {}, 50'000'000},
        // Genotype files that cannot be read.
        {"genotype_file_missing", "", standard_answers, Setup::no_input, false, "", "fourfold: in.txt: ",
         {"cannot open", "No such file"}},
        {"genotype_file_is_a_folder", "", standard_answers, Setup::input_is_folder, false, "", "fourfold: in.txt: ",
         {"Is a directory"}},
        // A device that never ends and a pipe nobody writes to: the file is
        // read twice, so only a file on disk is taken, and neither may hang.
        {"genotype_file_is_an_endless_device", "", "/dev/zero\nn\nout.txt\n", Setup::no_input, false,
         "fourfold: /dev/zero: is not a regular file; give the genotype file on disk", "", {}},
        {"genotype_file_is_a_named_pipe", "", standard_answers, Setup::input_is_fifo, false,
         "fourfold: in.txt: is not a regular file; give the genotype file on disk", "", {}},
        {"genotype_file_unreadable", good, standard_answers, Setup::input_unreadable, false, "",
         "fourfold: in.txt: ", {"cannot open", "Permission denied"}},
        // Reports that cannot be written where the user asked.
        {"report_is_a_folder", good, standard_answers, Setup::report_is_folder, true, "", "fourfold: out.txt: ",
         {"cannot open the report", "Is a directory"}},
        {"report_in_a_missing_folder", good, "in.txt\nn\nno-such-folder/out.txt\n", Setup::none, true, "",
         "fourfold: no-such-folder/out.txt: ", {"cannot open the report", "No such file"}},
        // The genotype file named as the report under another spelling.
        {"report_named_dot_slash_input", good, "in.txt\nn\n./in.txt\n", Setup::none, true,
         "fourfold: ./in.txt: this is the genotype file; choose another name for the report", "", {}},
        {"report_named_by_absolute_path", good, "in.txt\ny\n0.2\n{dir}/./in.txt\n", Setup::none, true, "",
         "fourfold: /", {"this is the genotype file"}},
        {"report_named_by_a_symlink", good, "in.txt\nn\nlink.txt\n", Setup::input_symlink, true,
         "fourfold: link.txt: this is the genotype file; choose another name for the report", "", {}},
        {"report_named_by_a_hard_link", good, "in.txt\nn\nsame.txt\n", Setup::input_hard_link, true,
         "fourfold: same.txt: this is the genotype file; choose another name for the report", "", {}},
        // Answers no file name can be: a NUL byte, more than 4,096 bytes.
        // Names quoted in messages are cut to 200 bytes.
        {"genotype_file_name_with_a_nul_byte", good, std::string("in\0.txt\nn\nout.txt\n", 18), Setup::none, false,
         "fourfold: the genotype file name holds a NUL byte; nothing was written", "", {}},
        {"report_name_with_a_nul_byte", good, std::string("in.txt\nn\nout\0.txt\n", 18), Setup::none, true,
         "fourfold: the report file name holds a NUL byte; nothing was written", "", {}},
        {"alpha_value_with_a_nul_byte", good, std::string("in.txt\ny\n0.2\0\nout.txt\n", 21), Setup::none, true,
         "fourfold: the new alpha value holds a NUL byte; nothing was written", "", {}},
        {"genotype_file_name_of_4097_bytes", good, longest_name + "x\nn\nout.txt\n", Setup::none, false,
         "fourfold: the genotype file name is longer than 4096 bytes; nothing was written", "", {}},
        {"report_name_of_a_megabyte", good, "in.txt\nn\n" + std::string(1'000'000, 'r') + "\n", Setup::none, true,
         "fourfold: the report file name is longer than 4096 bytes; nothing was written", "", {}},
        {"genotype_file_name_of_4096_bytes", good, longest_name + "\nn\nout.txt\n", Setup::none, false,
         "fourfold: " + quoted(longest_name) + ": cannot open the genotype file: File name too long", "", {}},
        {"genotype_file_name_of_300_bytes", good, long_name + "\nn\nout.txt\n", Setup::none, false,
         "fourfold: " + quoted(long_name) + ": cannot open the genotype file: File name too long", "", {}},
        {"report_name_of_300_bytes_in_a_missing_folder", good, "in.txt\nn\nno-such-folder/" + long_name + "\n",
         Setup::none, true, "", "fourfold: " + quoted("no-such-folder/" + long_name) + ": cannot open the report: ",
         {}},
        // The dialogue ends at each question.
        {"dialogue_ends_before_the_file_name", good, "", Setup::none, false, "", "fourfold: standard input ended",
         {"genotype file name"}},
        {"dialogue_ends_after_the_file_name", good, "in.txt\n", Setup::none, true, "",
         "fourfold: standard input ended", {"Enter y to change alpha"}},
        {"dialogue_ends_after_y", good, "in.txt\ny\n", Setup::none, true, "", "fourfold: standard input ended",
         {"alpha value"}},
        {"dialogue_ends_after_a_word_that_is_no_number", good, "in.txt\ny\n0,25\n", Setup::none, true, "",
         "fourfold: standard input ended", {"alpha value"}},
        {"dialogue_ends_before_the_report_name", good, "in.txt\nn\n", Setup::none, true, "",
         "fourfold: standard input ended", {"report file name"}},
        {"dialogue_ends_before_the_report_name_after_alpha", good, "in.txt\ny\n0.25\n", Setup::none, true, "",
         "fourfold: standard input ended", {"report file name"}},
    };
    return rows;
}

std::set<std::string> listing(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.insert(fs::relative(entry.path(), dir).string());
    return names;
}

std::string replace_dir(std::string answers, const fs::path& dir)
{
    const std::string marker = "{dir}";
    for (std::size_t at = answers.find(marker); at != std::string::npos; at = answers.find(marker))
        answers.replace(at, marker.size(), dir.string());
    return answers;
}

// Rows show by name in test output.
void PrintTo(const BadInput& row, std::ostream* out) { *out << row.name; }

class BadInputCatalogue : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputCatalogue, EndsWithStatus1AMessageAndNoReport)
{
    const BadInput& row = GetParam();
    if (row.setup == Setup::input_unreadable && ::geteuid() == 0)
        GTEST_SKIP() << "running as root, where a file without read permission can still be read";

    ScratchDir dir;
    const fs::path input = dir / "in.txt";
    switch (row.setup) {
    case Setup::no_input: break;
    case Setup::input_is_folder: fs::create_directory(input); break;
    case Setup::input_is_fifo: ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0); break;
    default: write_file(input, input_bytes(row)); break;
    }
    if (row.setup == Setup::input_unreadable)
        fs::permissions(input, fs::perms::none);
    if (row.setup == Setup::report_is_folder)
        fs::create_directory(dir / "out.txt");
    if (row.setup == Setup::input_symlink)
        fs::create_symlink("in.txt", dir / "link.txt");
    if (row.setup == Setup::input_hard_link)
        fs::create_hard_link(input, dir / "same.txt");
    const std::set<std::string> before = listing(dir.path());

    const BinaryResult result = run_fourfold_binary(dir.path(), replace_dir(row.answers, dir.path()));

    EXPECT_EQ(result.status, 1) << result.err;
    // One message, one line.
    ASSERT_FALSE(result.err.empty());
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
    const std::string message = result.err.substr(0, result.err.size() - 1);
    EXPECT_LE(message.size(), 400u) << "a message too long to read";
    if (!row.message.empty()) {
        EXPECT_EQ(message, row.message);
    } else {
        EXPECT_EQ(message.substr(0, row.message_start.size()), row.message_start) << message;
    }
    for (const std::string& word : row.message_words)
        EXPECT_NE(message.find(word), std::string::npos) << "\"" << word << "\" missing from: " << message;

    EXPECT_EQ(result.out.find("Default value for alpha") != std::string::npos, row.alpha_asked) << result.out;
    EXPECT_EQ(listing(dir.path()), before) << "a report or some other file was left behind";
    if (row.setup == Setup::input_unreadable)
        fs::permissions(input, fs::perms::owner_read, fs::perm_options::add);
    if (row.setup != Setup::no_input && row.setup != Setup::input_is_folder && row.setup != Setup::input_is_fifo) {
        EXPECT_TRUE(read_file(input) == input_bytes(row)) << "the genotype file changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadInputCatalogue, testing::ValuesIn(catalogue()),
                         [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace
