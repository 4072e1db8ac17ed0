/*
 * Reads a printed report from top to bottom and turns it into rows of text cells, stopping at the
 * first thing out of place. The line ends are checked on the raw bytes first; then the text is cut
 * into lines, and one cursor moves through them section by section, so the order of the checks is
 * the order of the page. Rows are cut at tabs and tested for count and form before they are
 * stored. Totals and names are compared across sections once all rows are in.
 */
#include "support/report_shape.hpp"

#include <cstdlib>
#include <set>

namespace {

// Keeps empty pieces: n separators give n + 1 parts, so a tab followed by "A" gives an empty cell
// and "A", and an empty text gives one empty part. The row checks count on this to find missing
// cells.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A number as printf writes it ("%f" and relatives, with "inf" and "nan"
// and their minus sign), possibly padded with blanks.
bool is_number(const std::string& cell)
{
    std::size_t first = cell.find_first_not_of(' ');
    std::size_t last = cell.find_last_not_of(' ');
    if (first == std::string::npos)
        return false;
    const std::string word = cell.substr(first, last - first + 1);
    if (word == "nan" || word == "-nan" || word == "inf" || word == "-inf")
        return true;
    std::size_t at = word[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; at < word.size(); ++at) {
        if (word[at] >= '0' && word[at] <= '9')
            digits = true;
        else if (word[at] == '.' && !point)
            point = true;
        else
            return false;
    }
    // A sign or a point alone has no digit and is refused, as is "-----", whose second dash ends
    // the loop.
    return digits;
}

bool is_f_cell(const std::string& cell) { return cell == "-----" || is_number(cell); }

// A cursor over the lines. Past the end it yields empty lines rather than failing, so a report cut
// short is caught by the next check that wants text.
class Lines {
public:
    explicit Lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    bool done() const { return at_ >= lines_.size(); }
    const std::string& peek() const
    {
        // A reference is returned, so the empty line must outlive the call.
        static const std::string none;
        return done() ? none : lines_[at_];
    }
    std::string take() { return done() ? std::string() : lines_[at_++]; }
    std::size_t number() const { return at_ + 1; }

private:
    std::vector<std::string> lines_;
    std::size_t at_ = 0;
};

std::string at_line(std::size_t line, const std::string& what)
{
    return "report line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string parse_report(const std::string& report, ReportShape& shape)
{
    // A shape used before starts afresh; after a failure it holds what was read up to that point.
    shape = ReportShape();
    for (std::size_t at = 0; at < report.size(); ++at) {
        if (report[at] == '\n' && (at == 0 || report[at - 1] != '\r'))
            return "a line feed without a carriage return before it at byte " + std::to_string(at);
        if (report[at] == '\r' && (at + 1 == report.size() || report[at + 1] != '\n'))
            return "a carriage return without a line feed after it at byte " + std::to_string(at);
    }
    // Each carriage return is now known to sit before a line feed, so dropping them all loses
    // nothing and lines can be cut at the line feed.
    std::string text;
    for (char c : report)
        if (c != '\r')
            text.push_back(c);
    Lines lines(split(text, '\n'));

    auto expect = [&](const std::string& wanted) -> std::string {
        // Taken first, since take() moves the cursor on.
        const std::size_t line = lines.number();
        const std::string got = lines.take();
        if (got != wanted)
            return at_line(line, "\"" + got + "\" where \"" + wanted + "\" belongs");
        return {};
    };
    std::string problem;
// A macro because it must return from parse_report itself, which a lambda cannot do.
#define EXPECT_LINE(text)               \
    if (!(problem = expect(text)).empty()) \
    return problem

    shape.header = lines.take();
    if (shape.header.rfind("INPUT FILE: ", 0) != 0 || shape.header.find("  DATE: ") == std::string::npos ||
        shape.header.find("  TIME: ") == std::string::npos)
        return at_line(1, "not a header line: \"" + shape.header + "\"");
    EXPECT_LINE("");
    EXPECT_LINE("");
    EXPECT_LINE("I. ALLELE FREQUENCIES FOR INDIVIDUAL LOCI");
    EXPECT_LINE("");
    EXPECT_LINE("\tLocus\tAllele\tFrequency");
    EXPECT_LINE("");
    while (!lines.done() && !lines.peek().empty()) {
        const std::size_t line = lines.number();
        const auto cells = split(lines.take(), '\t');
        // The row's leading tab makes the first cell empty; the symbol cell is two blanks and one
        // character, of which the character is kept.
        if (cells.size() != 4 || !cells[0].empty() || cells[1].empty() || cells[2].size() != 3 ||
            cells[2].compare(0, 2, "  ") != 0 || !is_number(cells[3]))
            return at_line(line, "not an allele row");
        shape.allele_rows.push_back({cells[1], cells[2].substr(2), cells[3]});
    }
    EXPECT_LINE("");
    EXPECT_LINE("");
    EXPECT_LINE("II. POPULATION GENETIC STATISTICS");
    EXPECT_LINE("");
    EXPECT_LINE("\t\t\t\t\t\tChromosome(Ce)\tChromatid(Cd)");
    EXPECT_LINE("Locus\tN\t  A\t Ai\t  G\t  Ho\tHe(Ce)\t F(Ce)\tHe(Cd)\t F(Cd)");
    EXPECT_LINE("");
    double allele_sum = 0;
    while (!lines.done() && !lines.peek().empty()) {
        const std::size_t line = lines.number();
        const auto cells = split(lines.take(), '\t');
        if (cells.size() != 10 || cells[0].empty())
            return at_line(line, "a statistics row without its 10 cells");
        for (std::size_t c = 1; c < 10; ++c) {
            // F(Ce) and F(Cd), which may show dashes in place of a number.
            const bool f_column = c == 7 || c == 9;
            if (!(f_column ? is_f_cell(cells[c]) : is_number(cells[c])))
                return at_line(line, "statistics cell " + std::to_string(c) + " is \"" + cells[c] + "\"");
        }
        allele_sum += std::strtod(cells[2].c_str(), nullptr);
        shape.stat_rows.push_back(cells);
    }
    if (shape.stat_rows.empty())
        return at_line(lines.number(), "section II has no locus");
    EXPECT_LINE("");
    // Both rows have one layout; in them every cell, not just the F columns, may be dashes.
    for (auto* row : {&shape.means, &shape.stdev}) {
        const std::size_t line = lines.number();
        auto cells = split(lines.take(), '\t');
        const std::string label = row == &shape.means ? "Means:" : "StDev:";
        // The StDev row of several loci ends in a tab; one of a single locus
        // (dashes only) does not.
        if (row == &shape.stdev && cells.size() == 11 && cells.back().empty())
            cells.pop_back();
        if (cells.size() != 10 || cells[0] != label)
            return at_line(line, "not the " + label + " row");
        for (std::size_t c = 1; c < 10; ++c)
            if (!is_f_cell(cells[c]))
                return at_line(line, label + " cell " + std::to_string(c) + " is \"" + cells[c] + "\"");
        row->assign(cells.begin() + 1, cells.end());
    }
    EXPECT_LINE("");
    {
        const std::size_t line = lines.number();
        const std::string note = lines.take();
        const std::string start = "*Note: for chromatid segregation, alpha = ";
        // The prefix test comes first: substr would throw on a note shorter than start.
        if (note.rfind(start, 0) != 0 || !is_number(note.substr(start.size())))
            return at_line(line, "not the alpha note: \"" + note + "\"");
        shape.alpha = note.substr(start.size());
    }
    EXPECT_LINE("");
    EXPECT_LINE("");
    EXPECT_LINE("III. GOODNESS OF FIT (observed-expected genotype frequencies)");
    EXPECT_LINE("");
    EXPECT_LINE("\tChromosome(Ce)\t\tChromatid(Cd)");
    EXPECT_LINE("Locus\t ChiSq\t  P\t\t ChiSq\t  P");
    EXPECT_LINE("");
    static const std::set<std::string> labels = {"P>0.05", "P<0.05", "P<0.025", "P<0.01", "P<0.005", "P<0.001"};
    auto is_label = [](std::string cell) {
        // A shorter cell lacks its padding. "P<0.05* " loses its blank, then its star, and is
        // looked up as "P<0.05".
        if (cell.size() < 8)
            return false;
        while (!cell.empty() && cell.back() == ' ')
            cell.pop_back();
        if (!cell.empty() && cell.back() == '*')
            cell.pop_back();
        return labels.count(cell) == 1;
    };
    while (!lines.done() && !lines.peek().empty()) {
        const std::size_t line = lines.number();
        auto cells = split(lines.take(), '\t');
        // A model with no test result (no individual typed, a sum that is
        // not finite) shows a placeholder in both of its cells.
        auto is_fit = [&](const std::string& chi, const std::string& label) {
            // Number with label, or placeholder with placeholder: a mix of the two is refused.
            return (is_number(chi) && is_label(label)) || (chi == " -----" && label == "-----   ");
        };
        // The row ends in a tab, which gives the empty sixth cell dropped below.
        if (cells.size() != 6 || !cells[5].empty() || cells[0].empty() || !is_fit(cells[1], cells[2]) ||
            !is_fit(cells[3], cells[4]))
            return at_line(line, "not a goodness-of-fit row");
        cells.pop_back();
        shape.fit_rows.push_back(cells);
    }
    if (shape.fit_rows.size() != shape.stat_rows.size())
        return "section III has " + std::to_string(shape.fit_rows.size()) + " loci, section II " +
               std::to_string(shape.stat_rows.size());
    // The sizes are equal here, so one index serves both lists.
    for (std::size_t k = 0; k < shape.fit_rows.size(); ++k)
        if (shape.fit_rows[k][0] != shape.stat_rows[k][0])
            return "locus " + std::to_string(k + 1) + " is named differently in sections II and III";
    // Two loci with 3 and 2 alleles need 5 rows in section I. A "nan" in the A column makes the
    // sum nan, which equals no count, so it is reported here too.
    if (static_cast<double>(shape.allele_rows.size()) != allele_sum)
        return "section I has " + std::to_string(shape.allele_rows.size()) + " allele rows, the A column adds up to " +
               std::to_string(allele_sum);

    // The last row's line end leaves one empty piece; the warning follows an
    // empty line and has no line end of its own.
    if (lines.done())
        return "the report ends inside section III";
    EXPECT_LINE("");
    // Nothing after the empty piece: a whole report without the warning.
    if (lines.done())
        return {};
    EXPECT_LINE("*Warning: one or more genotypic classes have expected values < 5.0");
    shape.warning = true;
    if (!lines.done())
        return at_line(lines.number(), "text after the closing warning");
    return {};
#undef EXPECT_LINE
}
