// Which small letter files a run that only counts reads in one tallying
// pass: those whose first lines show a SNP panel (loci of few symbols and
// individuals enough for the few-symbol counters); any other start keeps
// the matrix.

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

#include "input/tally_choice.hpp"

namespace {

// A header and `lines` individual lines of `loci` loci: locus k of line i
// is written with the letters of `alleles` (cycled), a '.' now and then,
// a blank between copies and two between loci.
std::string head_of(int lines, int loci, const std::string& alleles, const std::string& line_end = "\n")
{
    std::string text = "SNP1 SNP2 SNP3\n";
    for (int i = 0; i < lines; ++i) {
        for (int locus = 0; locus < loci; ++locus) {
            for (int copy = 0; copy < 4; ++copy) {
                const int pick = i * 3 + locus * 7 + copy * (locus % 2 + 1);
                text += (i + locus + copy) % 29 == 0 ? '.' : alleles[static_cast<std::size_t>(pick) % alleles.size()];
                text += copy < 3 ? " " : "  ";
            }
        }
        text += line_end;
    }
    return text;
}

struct ChoiceCase {
    const char* what;
    std::string head;
    std::int64_t individuals;  // the file's size, in lines of the head's length
    bool with_names;
    bool tallied;
};

class TallyChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(TallyChoice, OnlyAPanelStartIsTalliedInOnePass)
{
    const ChoiceCase& c = GetParam();
    // The file's size: its header and its individual lines, each as long
    // as the head's first (or 100 bytes where the head holds none whole).
    const std::size_t header = c.head.find('\n') + 1;
    const std::size_t first_end = c.head.find('\n', header);
    const std::size_t line = first_end == std::string::npos ? 100 : first_end + 1 - header;
    const std::int64_t data_bytes = static_cast<std::int64_t>(header) + c.individuals * static_cast<std::int64_t>(line);
    const auto* bytes = reinterpret_cast<const unsigned char*>(c.head.data());
    EXPECT_EQ(tallied_read_pays(bytes, c.head.size(), data_bytes, c.with_names), c.tallied);
}

std::string named(std::string head)
{
    std::string out;
    std::size_t at = head.find('\n') + 1;
    out = head.substr(0, at);
    for (int i = 1; at < head.size(); ++i) {
        const std::size_t end = head.find('\n', at) + 1;
        out += "plant" + std::string(1, static_cast<char>('A' + i % 26)) + std::to_string(i % 10) + " " +
               head.substr(at, end - at);
        at = end;
    }
    return out;
}

std::string with_line_replaced(std::string head, int line, const std::string& text)
{
    std::size_t at = 0;
    for (int k = 0; k < line; ++k)
        at = head.find('\n', at) + 1;
    const std::size_t end = head.find('\n', at);
    return head.replace(at, end - at, text);
}

// Of the few-symbol counters' bounds: a biallelic locus with '.' needs 162
// individuals (3^4 counters within half its 4 bytes an individual), a
// triallelic one 512.
INSTANTIATE_TEST_SUITE_P(
    Heads, TallyChoice,
    testing::Values(
        ChoiceCase{"biallelic_panel", head_of(20, 3, "AB"), 300, false, true},
        ChoiceCase{"biallelic_too_few_individuals", head_of(20, 3, "AB"), 150, false, false},
        ChoiceCase{"triallelic_individuals_enough", head_of(20, 3, "ABC"), 600, false, true},
        ChoiceCase{"triallelic_too_few_individuals", head_of(20, 3, "ABC"), 300, false, false},
        ChoiceCase{"loci_of_many_alleles", head_of(20, 3, "ABCDEFGH"), 100000, false, false},
        ChoiceCase{"crlf_lines_and_a_blank_line", head_of(20, 3, "AB", "\r\n") + "\n", 300, false, true},
        ChoiceCase{"names", named(head_of(20, 3, "AB")), 300, true, true},
        ChoiceCase{"names_the_run_is_not_told_of", named(head_of(20, 3, "AB")), 300, false, false},
        ChoiceCase{"a_line_of_another_length", with_line_replaced(head_of(20, 3, "AB"), 5, "ABAB"), 300, false,
                   false},
        ChoiceCase{"a_byte_that_is_no_symbol", with_line_replaced(head_of(20, 3, "AB"), 5, "ABAB ABAB AB-B"), 300,
                   false, false},
        ChoiceCase{"a_header_only", "SNP1 SNP2 SNP3\n", 300, false, false},
        ChoiceCase{"a_first_line_cut_short", head_of(1, 3, "AB").substr(0, 25), 300, false, false}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.what); });

}  // namespace
