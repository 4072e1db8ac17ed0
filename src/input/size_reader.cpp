/*
 * Reads a table of allele sizes into the matrix of letters in two stages. The header fixes which
 * columns hold the name, the population and the loci, and whether a locus takes four columns or
 * one. Each row is then checked and its copies are stored as small indices into the list of sizes
 * met so far at the locus. Letters follow the order of the sizes, which is known only after the
 * last row, so the matrix is filled at the end from those indices. A problem found on the way ends
 * the read with a failure naming the line.
 */
#include "input/size_reader.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/name_index.hpp"
#include "input/text_lines.hpp"

namespace {

// Marks a copy not scored among the stored indices. It cannot clash with a real index, as a locus
// holds at most 52 sizes, numbered 0 to 51.
constexpr std::uint8_t unscored_id = 0xFF;

bool ends_with(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// The locus named by four header cells, or nothing when they are not the
// four columns of one locus.
std::optional<std::string> four_column_locus(const std::string names[4])
{
    // The first cell must carry a name, so a group starting with a blank cell is never a locus.
    if (names[0].empty())
        return std::nullopt;
    if (names[1] == names[0] && names[2] == names[0] && names[3] == names[0])
        return names[0];
    if (names[1].empty() && names[2].empty() && names[3].empty())
        return names[0];
    static const char* const suffixes[][4] = {
        {"a", "b", "c", "d"}, {"A", "B", "C", "D"}, {"_1", "_2", "_3", "_4"}, {".1", ".2", ".3", ".4"}};
    // "L1a", "L1b", "L1c", "L1d" give the locus "L1". All four cells must share the stem and use
    // one row of suffixes in order, and a bare "a" is refused because its stem would be empty.
    for (const auto& suffix : suffixes) {
        if (!ends_with(names[0], suffix[0]))
            continue;
        const std::string stem = names[0].substr(0, names[0].size() - std::string_view(suffix[0]).size());
        bool all = !stem.empty();
        for (int c = 1; c < 4 && all; ++c)
            all = names[c] == stem + suffix[c];
        if (all)
            return stem;
    }
    return std::nullopt;
}

// Compares the text only. Other spellings of the same numbers, such as "0.0" or "-9.0", pass here
// and are caught by value in `size_of`.
bool is_missing_copy(std::string_view text) { return text.empty() || text == "NA" || text == "0" || text == "-9"; }

class SizeReader {
public:
    SizeReader(const std::string& path, const std::string& name, const ReaderOptions& options)
        : rows_(path, name, "genotype file"), options_(options)
    {
    }

    // Can be called once per reader: it uses up the rows and moves the gathered data out.
    GenotypeData read()
    {
        read_header();
        std::vector<std::string_view> cells;
        while (rows_.next(cells))
            take_individual(cells);
        if (data_.individual_count == 0)
            fail_header("the header is followed by no individual");
        fill_matrix();
        return std::move(data_);
    }

private:
    [[noreturn]] void fail_header(const std::string& problem)
    {
        fail_input_line(rows_.file_name(), rows_.header_line(), problem);
    }

    // Returns every match, since the callers differ: --pop-column refuses a name borne by two
    // columns, while --ignore-columns skips all that bear it.
    std::vector<std::size_t> columns_named(const std::string& name) const
    {
        std::vector<std::size_t> found;
        for (std::size_t c = 0; c < header_.size(); ++c)
            if (header_[c] == name)
                found.push_back(c);
        return found;
    }

    void read_header()
    {
        if (!rows_.header(header_))
            fail_input(rows_.file_name(), "holds no header line and no individuals");
        std::vector<bool> skipped(header_.size(), false);
        if (!options_.pop_column.empty()) {
            const std::vector<std::size_t> found = columns_named(options_.pop_column);
            if (found.empty())
                fail_header("no column is named " + quoted(options_.pop_column) + " (given to --pop-column)");
            if (found.size() > 1)
                fail_header("columns " + std::to_string(found[0] + 1) + " and " + std::to_string(found[1] + 1) +
                            " are both named " + quoted(options_.pop_column) + " (given to --pop-column)");
            pop_column_ = found[0];
            // Hides the column from the search for names and loci only; its cells are still read
            // through `pop_column_`, even if --ignore-columns names it too.
            skipped[found[0]] = true;
            // Entry 0 is a blank filler, here and in the lists of locus and individual names, so
            // that number n is found at index n.
            data_.populations.assign(1, std::string());
        }
        for (const std::string& name : options_.ignore_columns) {
            const std::vector<std::size_t> found = columns_named(name);
            if (found.empty())
                fail_header("no column is named " + quoted(name) + " (given to --ignore-columns)");
            for (const std::size_t c : found)
                skipped[c] = true;
        }
        std::vector<std::size_t> data_columns;
        for (std::size_t c = 0; c < header_.size(); ++c)
            if (!skipped[c])
                data_columns.push_back(c);
        if (data_columns.size() < 2)
            fail_header("names no locus column after the individual's name");
        // The name is in the first column that is not skipped, which need not be the first of the
        // file.
        name_column_ = data_columns[0];
        const std::vector<std::size_t> locus_columns(data_columns.begin() + 1, data_columns.end());

        // Four columns per locus when the whole header reads so; otherwise
        // one column per locus, and the first four columns that are not a
        // locus are kept for the message should the rows disagree.
        four_columns_ = locus_columns.size() % 4 == 0;
        std::vector<std::string> four_names;
        for (std::size_t g = 0; four_columns_ && g < locus_columns.size(); g += 4) {
            const std::string names[4] = {header_[locus_columns[g]], header_[locus_columns[g + 1]],
                                          header_[locus_columns[g + 2]], header_[locus_columns[g + 3]]};
            const std::optional<std::string> locus = four_column_locus(names);
            if (!locus) {
                four_columns_ = false;
                // An index into the locus columns, not a column of the file. It is set only where
                // the number of locus columns is a multiple of four, the one case in which
                // `header_disagrees` reads it.
                first_odd_group_ = g;
                break;
            }
            four_names.push_back(*locus);
        }
        data_.names.assign(1, std::string());
        NameIndex index(data_.names);
        const std::size_t width = four_columns_ ? 4 : 1;
        // The matrix has four columns per locus and counts them in an int, hence the limit of a
        // quarter of INT_MAX.
        if (locus_columns.size() / width > static_cast<std::size_t>(INT_MAX / 4))
            fail_header("names more loci than this program can count");
        for (std::size_t g = 0; g < locus_columns.size(); g += width) {
            std::string name = four_columns_ ? four_names[g / 4] : header_[locus_columns[g]];
            if (const std::string problem = name_problem(name); !problem.empty())
                fail_header("column " + std::to_string(locus_columns[g] + 1) + ": the locus name " + problem);
            data_.names.push_back(std::move(name));
            locus_first_column_.push_back(locus_columns[g]);
            // `add` is given only a position, so the name must already be in the list. It returns
            // 0 for a new name, else the number of the earlier locus that bears it.
            if (const int earlier = index.add(static_cast<int>(data_.names.size()) - 1); earlier != 0) {
                // A name repeated in columns side by side, but not four
                // times: most likely a locus whose columns are not all there.
                const std::size_t from = static_cast<std::size_t>(earlier) - 1;
                // With one column per locus, locus n came from locus column n - 1, so the run can
                // be counted from there. For a header L1 L1 L1 L2 the second L1 finds locus 1,
                // `from` is 0 and the run is 3. In a four-column table the count is made too, but
                // neither message below uses it.
                std::size_t run = 1;
                while (from + run < locus_columns.size() && header_[locus_columns[from + run]] == data_.names.back())
                    ++run;
                // Four equal names side by side land here when another group spoiled the
                // four-column reading, for instance because of an extra column that is no locus.
                if (!four_columns_ && run == 4)
                    fail_header("columns " + std::to_string(locus_columns[from] + 1) + " to " +
                                std::to_string(locus_columns[from + 3] + 1) + " name the locus " +
                                quoted(data_.names.back()) +
                                " four times, but the locus columns do not all come four by four (a column that "
                                "is no locus is skipped with --ignore-columns, or read with --pop-column)");
                if (!four_columns_ && run > 1)
                    fail_header("columns " + std::to_string(locus_columns[from] + 1) + " to " +
                                std::to_string(locus_columns[from + run - 1] + 1) + " give the locus name " +
                                quoted(data_.names.back()) + " " + std::to_string(run) +
                                " times; a locus has four columns, or one holding genotypes written "
                                "152/156/160/160");
                // Left for names repeated apart from each other and for a whole four-column locus
                // given twice.
                fail_header("the locus name " + quoted(data_.names.back()) + " is given twice (columns " +
                            std::to_string(locus_first_column_[static_cast<std::size_t>(earlier) - 1] + 1) +
                            " and " + std::to_string(locus_columns[g] + 1) + ")");
            }
        }
        locus_columns_ = locus_columns;
        loci_ = static_cast<int>(data_.names.size()) - 1;
        sizes_.resize(static_cast<std::size_t>(loci_));
        data_.individual_names.assign(1, std::string());
    }

    // A copy's size, or nothing for a copy not scored.
    std::optional<double> size_of(std::string_view text, std::size_t column)
    {
        if (is_missing_copy(text))
            return std::nullopt;
        double value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole cell must be a number: "152x" stops early and is refused, and "inf" or "nan",
        // which `from_chars` accepts, fail the finite test. 0 and -9 are let through by value, to
        // be taken as not scored below; any other negative number is refused.
        if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
            !(value > 0 || value == -9 || value == 0))
            rows_.fail_in_column(column, quoted(text) +
                                             " is not an allele size (a positive number; 0, NA, -9 or an empty "
                                             "cell is a copy not scored)");
        if (value <= 0)
            return std::nullopt;
        return value;
    }

    void take_individual(const std::vector<std::string_view>& cells)
    {
        // Individuals are numbered by an int, so the count is checked before it can overflow.
        if (data_.individual_count == INT_MAX)
            rows_.fail("the file holds more individuals than this program can count");
        const std::string_view name = cells[name_column_];
        if (const std::string problem = name_problem(name); !problem.empty())
            rows_.fail_in_column(name_column_, "the individual's name " + problem);
        data_.individual_names.emplace_back(name);
        // Entry 0 is the first individual's line, unlike the names, which start at 1; that is why
        // the message below subtracts 1.
        individual_lines_.push_back(rows_.line_number());
        if (const int earlier = individual_index_.add(static_cast<int>(data_.individual_names.size()) - 1);
            earlier != 0)
            rows_.fail_in_column(name_column_, "the individual " + quoted(name) + " is also on line " +
                                                   std::to_string(individual_lines_[static_cast<std::size_t>(earlier) - 1]));
        if (pop_column_) {
            const std::string_view population = cells[*pop_column_];
            if (const std::string problem = name_problem(population); !problem.empty())
                rows_.fail_in_column(*pop_column_, "the population " + problem);
            data_.populations.emplace_back(population);
        }
        ++data_.individual_count;

        // Exactly four indices are stored for each locus, missing or not. `fill_matrix` walks them
        // in this order, individual by individual and locus by locus, with no other marker of
        // where a genotype starts.
        for (int k = 0; k < loci_; ++k) {
            std::uint8_t ids[4] = {unscored_id, unscored_id, unscored_id, unscored_id};
            take_genotype(cells, k, ids);
            genotype_ids_.insert(genotype_ids_.end(), ids, ids + 4);
        }
    }

    // `ids` comes in filled with `unscored_id`, so a plain return leaves the genotype missing.
    // Scored copies are packed to the front: NA/152/NA/160 fills the first two entries and leaves
    // the last two unscored.
    void take_genotype(const std::vector<std::string_view>& cells, int k, std::uint8_t ids[4])
    {
        const std::size_t first = four_columns_ ? locus_columns_[4 * static_cast<std::size_t>(k)]
                                                : locus_columns_[static_cast<std::size_t>(k)];
        double sizes[4];
        std::size_t columns[4];
        int scored = 0;
        int copies = 0;
        if (four_columns_) {
            copies = 4;
            for (int c = 0; c < 4; ++c) {
                const std::size_t column = locus_columns_[4 * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)];
                if (const std::optional<double> size = size_of(cells[column], column)) {
                    // Each scored copy keeps its own column, so that a failure over a size points
                    // at the cell it came from.
                    columns[scored] = column;
                    sizes[scored++] = *size;
                }
            }
        } else {
            const std::string_view cell = cells[first];
            std::size_t start = 0;
            // Takes one part per pass, including the one after the last slash, so an empty cell
            // counts as one copy not scored and "152/" as two copies, one of them scored.
            for (;;) {
                std::size_t slash = cell.find('/', start);
                const bool last = slash == std::string_view::npos;
                if (last)
                    slash = cell.size();
                const std::optional<double> size = size_of(cell.substr(start, slash - start), first);
                // Only the first four sizes are stored, but `scored` and `copies` count on. A cell
                // of five sizes ends with `copies` at 5 and leaves through the check on the number
                // of copies, before `scored` is used to index the arrays.
                if (size && scored < 4) {
                    columns[scored] = first;
                    sizes[scored] = *size;
                }
                scored += size ? 1 : 0;
                ++copies;
                if (last)
                    break;
                start = slash + 1;
            }
            // Must come before `slash_seen_` is updated. Once a cell with a slash has been met,
            // even one with no copy scored, the layout counts as confirmed and a lone size is
            // treated as a genotype of one copy.
            if (scored > 0 && copies == 1 && !slash_seen_)
                header_disagrees();
            slash_seen_ = slash_seen_ || copies > 1;
            // A cell with no copy scored is missing however many parts it has, so a plain "NA" is
            // neither refused nor added to the count of other ploidies.
            if (scored > 0 && copies != 4) {
                if (!options_.other_ploidy_missing)
                    rows_.fail_in_column(first, quoted(cell) + " holds " + std::to_string(copies) +
                                                    (copies == 1 ? " copy" : " copies") +
                                                    "; a tetraploid genotype has 4 (or give --other-ploidy missing)");
                ++data_.other_ploidy_missing;
                return;
            }
        }
        // A genotype with one to three copies scored is kept unless --partial missing was given.
        // Returning here also keeps the sizes of a dropped genotype out of the locus's list, so
        // they take up no letter.
        if (scored == 0 || (scored < 4 && options_.partial_missing))
            return;
        std::vector<double>& known = sizes_[static_cast<std::size_t>(k)];
        // A size gets the index at which it was first met. If 156/152/160/160 is the first
        // genotype of a locus, its indices are 0, 1, 2, 2 and the list becomes 156, 152, 160.
        // Sizes are compared as numbers, so "152" and "152.0" are one allele.
        for (int c = 0; c < scored; ++c) {
            const auto found = std::find(known.begin(), known.end(), sizes[c]);
            if (found != known.end()) {
                ids[c] = static_cast<std::uint8_t>(found - known.begin());
                continue;
            }
            // Checked only for a size not yet in the list and before it is added. It keeps the
            // indices below `unscored_id` and within the arrays of letters in `fill_matrix`.
            if (known.size() == static_cast<std::size_t>(letter_count))
                rows_.fail_in_column(columns[c], "a 53rd allele size at locus " +
                                                     quoted(data_.names[static_cast<std::size_t>(k) + 1]) +
                                                     "; a locus has at most 52 (A-Z, a-z)");
            ids[c] = static_cast<std::uint8_t>(known.size());
            known.push_back(sizes[c]);
        }
    }

    // A single size in a table read as one column per locus, before any
    // genotype written with slashes: most likely four columns per locus
    // under a header that does not say so.
    [[noreturn]] void header_disagrees()
    {
        const std::string rows = "line " + std::to_string(rows_.line_number()) +
                                 " holds single sizes, not genotypes written 152/156/160/160";
        // Without a multiple of four no group of columns was tested, so there is no odd group to
        // show and the message gives the number of columns instead.
        if (locus_columns_.size() % 4 != 0)
            fail_header("the " + std::to_string(locus_columns_.size()) +
                        " locus columns are not four per locus, and " + rows);
        std::string names;
        for (std::size_t c = 0; c < 4; ++c) {
            if (c > 0)
                names += ' ';
            // `first_odd_group_` starts a full group of four, as it was set in steps of four over
            // a multiple of four; the three columns after it therefore exist.
            names += printable(header_[locus_columns_[first_odd_group_ + c]]);
        }
        fail_header("columns " + std::to_string(locus_columns_[first_odd_group_] + 1) + " to " +
                    std::to_string(locus_columns_[first_odd_group_ + 3] + 1) + " (" + names +
                    ") do not name one locus (one name four times, a name and three blank columns, or one stem "
                    "with a-d, _1-_4 or .1-.4), and " + rows);
    }

    // Sizes in increasing order become the letters; every genotype is
    // written in letter order with its unscored copies last.
    void fill_matrix()
    {
        // Works in two steps: first a table from each locus's indices to letters, with the labels,
        // then the rows. It needs the complete lists of sizes, since one more size could shift the
        // letters of all larger ones.
        const int individuals = data_.individual_count;
        data_.column_count = 4 * loci_;
        data_.genotypes = cmatrix(1, individuals, 1, data_.column_count);
        std::vector<std::array<char, letter_count>> letter_of(static_cast<std::size_t>(loci_));
        AlleleLabelsBuilder labels;
        for (int k = 0; k < loci_; ++k) {
            const std::vector<double>& known = sizes_[static_cast<std::size_t>(k)];
            std::vector<int> order(known.size());
            for (std::size_t j = 0; j < order.size(); ++j)
                order[j] = static_cast<int>(j);
            // Sorts the indices and leaves the sizes in place, because the stored genotypes refer
            // to them by position. For sizes met as 156, 152, 160 the order is 1, 0, 2.
            std::sort(order.begin(), order.end(), [&](int a, int b) {
                return known[static_cast<std::size_t>(a)] < known[static_cast<std::size_t>(b)];
            });
            labels.start_locus();
            // Turns the order round, from rank to index into index to letter. With the order 1, 0,
            // 2, index 1 gets the first letter, index 0 the second and index 2 the third, so the
            // stored genotype 0, 1, 2, 2 has ranks 1, 0, 2, 2 and is written with ranks 0, 1, 2,
            // 2.
            for (std::size_t rank = 0; rank < order.size(); ++rank) {
                letter_of[static_cast<std::size_t>(k)][static_cast<std::size_t>(order[rank])] =
                    static_cast<char>(letter_of_number(static_cast<int>(rank)));
                char text[64];
                // Without a precision, `to_chars` writes the shortest text that reads back as the
                // same number, so a size given as "152.0" is labelled "152". That text fits well
                // within 64 characters.
                const auto written =
                    std::to_chars(text, text + sizeof text, known[static_cast<std::size_t>(order[rank])]);
                labels.add_label(std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
            }
        }
        data_.labels = labels.finish();
        const std::uint8_t* ids = genotype_ids_.data();
        for (int i = 1; i <= individuals; ++i) {
            char* row = data_.genotypes[i].data();
            // `ids` runs on through the whole matrix and is not reset for a row, so the loops must
            // keep the order in which the genotypes were stored.
            for (int k = 0; k < loci_; ++k, ids += 4, row += 4) {
                int scored = 0;
                for (int c = 0; c < 4; ++c)
                    if (ids[c] != unscored_id)
                        row[scored++] = letter_of[static_cast<std::size_t>(k)][ids[c]];
                // An insertion sort, enough for at most four letters. Plain character order
                // serves, since A-Z come before a-z in ASCII just as they do in the numbering of
                // alleles.
                for (int a = 1; a < scored; ++a)
                    for (int b = a; b > 0 && row[b - 1] > row[b]; --b)
                        std::swap(row[b - 1], row[b]);
                for (int c = scored; c < 4; ++c)
                    row[c] = static_cast<char>(unscored_copy);
            }
        }
        // Clearing alone would keep the memory; the second call asks for it to be given back, now
        // that the matrix holds the genotypes.
        genotype_ids_.clear();
        genotype_ids_.shrink_to_fit();
    }

    TableRows rows_;
    // Held by reference, so the caller's options must outlive the reader.
    const ReaderOptions& options_;
    std::vector<std::string> header_;
    std::size_t name_column_ = 0;
    std::optional<std::size_t> pop_column_;
    bool four_columns_ = false;
    std::size_t first_odd_group_ = 0;
    bool slash_seen_ = false;
    std::vector<std::size_t> locus_columns_;
    std::vector<std::size_t> locus_first_column_;
    int loci_ = 0;
    GenotypeData data_;
    // Built on the list of names inside `data_`, so it must stay declared after `data_`: members
    // are initialised in the order they are declared.
    NameIndex individual_index_{data_.individual_names};
    std::vector<std::int64_t> individual_lines_;
    // Per locus, its distinct sizes in the order they were met; per
    // genotype, the four copies as indices into them.
    std::vector<std::vector<double>> sizes_;
    std::vector<std::uint8_t> genotype_ids_;
};

}  // namespace

GenotypeData read_sizes(const std::string& path, const std::string& name, const ReaderOptions& options)
{
    SizeReader reader(path, name, options);
    return reader.read();
}
