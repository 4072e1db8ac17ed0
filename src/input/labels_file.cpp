/*
 * Reads the whole labels file into a table by locus and letter, then builds the labels of every
 * locus from it. The two steps are apart because the file's lines may come in any order, while the
 * builder is given loci and letters in theirs. A line is refused at the first check it fails, and
 * data is changed only by the last statement, so a refusal leaves its labels as they were.
 */
#include "input/labels_file.hpp"

#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/text_lines.hpp"

namespace {

// A line with n tabs gives n + 1 columns, empty ones included, so a line ending in its second tab
// has an empty third column. The views point into the line's bytes and hold only as long as those
// do.
std::vector<std::string_view> split_tabs(std::string_view line)
{
    std::vector<std::string_view> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            columns.push_back(line.substr(start));
            return columns;
        }
        columns.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

bool is_blank_line(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

void read_labels_file(GenotypeData& data, const std::string& data_file, const std::string& labels_path)
{
    // Locus names to loci; 0 marks a name that two loci share.
    std::unordered_map<std::string_view, int> locus_of;
    for (int k = 1; k <= data.locus_count(); ++k) {
        // The keys are views of data.names, which must not change while the map is used. A second
        // or third locus of one name finds the entry there and sets it to 0.
        const auto [at, added] = locus_of.try_emplace(data.names[static_cast<std::size_t>(k)], k);
        if (!added)
            at->second = 0;
    }

    struct Label {
        std::string text;
        std::int64_t line = 0;
    };
    std::map<int, std::vector<Label>> labels;  // by locus, entry n for letter n
    TextLines lines(labels_path, "labels file");
    std::string_view line;
    bool first = true;
    while (lines.next(line)) {
        if (is_blank_line(line))
            continue;
        // Taken as the header only on the first line that is not blank; further down the same text
        // is checked as a label line.
        if (first && line == "locus\tallele\tlabel") {
            first = false;
            continue;
        }
        first = false;
        const std::int64_t number = lines.line_number();
        const std::vector<std::string_view> cells = split_tabs(line);
        if (cells.size() != 3)
            fail_input_line(labels_path, number,
                            std::to_string(cells.size()) + (cells.size() == 1 ? " column" : " columns") +
                                "; a line gives a locus, an allele letter and its label, separated by tabs");
        const auto found = locus_of.find(cells[0]);
        if (found == locus_of.end())
            fail_input_line(labels_path, number, "no locus of " + data_file + " is named " + quoted(cells[0]));
        if (found->second == 0)
            fail_input_line(labels_path, number,
                            "two loci of " + data_file + " are named " + quoted(cells[0]) + "; a label cannot tell which");
        if (cells[1].size() != 1 || !is_allele_letter(static_cast<unsigned char>(cells[1][0])))
            fail_input_line(labels_path, number, quoted(cells[1]) + " is not an allele letter (A-Z, a-z)");
        const int letter = letter_number(static_cast<unsigned char>(cells[1][0]));
        const std::string where = "allele " + std::string(cells[1]) + " of locus " + quoted(cells[0]);
        if (const std::string problem = name_problem(cells[2]); !problem.empty())
            fail_input_line(labels_path, number, "the label of " + where + " " + problem);
        std::vector<Label>& of_locus = labels[found->second];
        if (of_locus.size() <= static_cast<std::size_t>(letter))
            of_locus.resize(static_cast<std::size_t>(letter) + 1);
        Label& label = of_locus[static_cast<std::size_t>(letter)];
        if (label.line != 0)
            fail_input_line(labels_path, number, where + " is also labelled on line " + std::to_string(label.line));
        label = Label{std::string(cells[2]), number};
    }

    AlleleLabelsBuilder builder;
    for (int k = 1; k <= data.locus_count(); ++k) {
        // Started for loci without labels too, so that the builder's loci stay in step with the
        // data's.
        builder.start_locus();
        const auto found = labels.find(k);
        if (found == labels.end())
            continue;
        for (std::size_t n = 0; n < found->second.size(); ++n) {
            const Label& label = found->second[n];
            // With only letter 3 labelled, entries 0 to 2 get their letter's own text and entry 3
            // the file's.
            if (!builder.add_label(label.line != 0 ? std::string_view(label.text) : letter_text(static_cast<int>(n))))
                fail_input(labels_path, "the labels pass 4 GiB");
        }
    }
    data.labels = builder.finish();
}
