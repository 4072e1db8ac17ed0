// The alpha of the dialogue, seen in section II of a whole run: the closing
// note states it, and with no double reduction (alpha 0) chromatid
// segregation gives the same genotype classes as chromosome segregation, so
// every He(Cd) and F(Cd) of the section reads as its Ce counterpart.

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_binary.hpp"

namespace {

// Four loci with two to four alleles, an untyped individual and a
// monomorphic locus (whose F cells are placeholders under both models).
const char* const genotypes = "Abc Def Ghi Mono\n"
                              "A A B B  A B C D  A A A B  C C C C\n"
                              "A B B B  A A B C  A B B B  C C C C\n"
                              "A A A B  B B C D  . . . .  C C C C\n"
                              "B B B B  A B B D  A A B B  C C C C\n"
                              "A A B B  A A C C  A B C C  C C C C\n"
                              "A B B B  C C D D  A A A A  C C C C\n"
                              "A A A A  A B C D  B B C C  C C C C\n"
                              "A B B B  A A B D  A A B C  C C C C\n";

std::string run_report(const std::string& alpha_answers)
{
    ScratchDir dir;
    write_file(dir / "in.txt", genotypes);
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\n" + alpha_answers + "out.txt\n");
    EXPECT_EQ(result.status, 0) << result.err;
    return read_file(dir / "out.txt");
}

std::string section_two(const std::string& report)
{
    const std::size_t start = report.find("II. POPULATION GENETIC STATISTICS");
    const std::size_t end = report.find("III. GOODNESS OF FIT");
    EXPECT_NE(start, std::string::npos);
    EXPECT_NE(end, std::string::npos);
    return report.substr(start, end - start);
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

// The locus rows, then Means, then StDev, each as its cells: name or label,
// N, A, Ai, G, Ho, He(Ce), F(Ce), He(Cd), F(Cd).
std::vector<std::vector<std::string>> value_rows(const std::string& section)
{
    std::vector<std::vector<std::string>> rows;
    bool in_rows = false;
    for (std::string line : split(section, '\n')) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("Locus\t")) {
            in_rows = true;
            continue;
        }
        if (in_rows && !line.empty() && !line.starts_with("*Note"))
            rows.push_back(split(line, '\t'));
    }
    return rows;
}

TEST(ReportAlpha, NoteStatesTheAlphaOfTheRun)
{
    const struct {
        const char* answers;
        const char* note;
    } cases[] = {
        {"y\n0.25\n", "alpha = 0.250"},
        {"y\n0\n", "alpha = 0.000"},
        {"n\n", "alpha = 0.143"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        const std::string report = run_report(c.answers);
        const std::string note = std::string("\r\n\r\n*Note: for chromatid segregation, ") + c.note +
                                 "\r\n\r\n\r\nIII. GOODNESS OF FIT";
        EXPECT_NE(report.find(note), std::string::npos) << section_two(report);
    }
}

TEST(ReportAlpha, AlphaZeroMakesEveryCdValueEqualItsCeValue)
{
    const auto rows = value_rows(section_two(run_report("y\n0\n")));
    ASSERT_EQ(rows.size(), 6u);  // four loci, Means, StDev
    for (const auto& cells : rows) {
        SCOPED_TRACE(cells[0]);
        ASSERT_GE(cells.size(), 10u);
        EXPECT_EQ(cells[8], cells[6]);  // He(Cd), He(Ce)
        EXPECT_EQ(cells[9], cells[7]);  // F(Cd), F(Ce)
    }

    // The comparison has teeth: with double reduction the two models part.
    int differing = 0;
    for (const auto& cells : value_rows(section_two(run_report("y\n0.25\n"))))
        differing += cells[8] != cells[6];
    EXPECT_GT(differing, 0);
}

}  // namespace
