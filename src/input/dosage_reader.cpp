#include "input/dosage_reader.hpp"

#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/name_index.hpp"
#include "input/site_genotypes.hpp"
#include "input/text_lines.hpp"

namespace {

bool same_any_case(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t k = 0; k < text.size(); ++k) {
        const char c = text[k] >= 'A' && text[k] <= 'Z' ? static_cast<char>(text[k] - 'A' + 'a') : text[k];
        if (c != lower[k])
            return false;
    }
    return true;
}

bool is_position_column(std::string_view name)
{
    for (const char* known : {"chrom", "chr", "chromosome", "pos", "position"})
        if (same_any_case(name, known))
            return true;
    return false;
}

bool is_missing_cell(std::string_view cell)
{
    return cell.empty() || cell == "NA" || cell == "." || cell == "-9";
}

bool all_letters(std::string_view cell)
{
    for (const char c : cell)
        if (!is_allele_letter(static_cast<unsigned char>(c)))
            return false;
    return !cell.empty();
}

enum class CellKind { missing, dosage, letters };

CellKind kind_of(std::string_view cell)
{
    if (is_missing_cell(cell))
        return CellKind::missing;
    if (cell.size() == 1 && cell[0] >= '0' && cell[0] <= '4')
        return CellKind::dosage;
    if (all_letters(cell))
        return CellKind::letters;
    return CellKind::missing;  // neither: refused by the caller
}

class DosageReader {
public:
    DosageReader(const std::string& path, const std::string& name, const ReaderOptions& options)
        : rows_(path, name, "genotype file"), options_(options)
    {
    }

    GenotypeData read()
    {
        read_header();
        std::vector<std::string_view> cells;
        while (rows_.next(cells))
            take_marker(cells);
        if (sites_->site_count() == 0)
            fail_input_line(rows_.file_name(), rows_.header_line(), "the header is followed by no marker");
        data_.column_count = static_cast<int>(4 * sites_->site_count());
        // A run that only counts takes the tallies made as the sites were
        // read; the matrix is never made.
        if (options_.tallies_only)
            data_.tallies = sites_->take_tallies();
        else
            data_.genotypes = sites_->take_matrix();
        data_.labels = labels_.finish();
        data_.other_ploidy_missing = other_ploidy_missing_;
        return std::move(data_);
    }

private:
    void read_header()
    {
        if (!rows_.header(header_))
            fail_input(rows_.file_name(), "holds no header line and no markers");
        std::size_t column = 1;
        while (column < header_.size() && is_position_column(header_[column]))
            ++column;
        data_.individual_names.assign(1, std::string());
        NameIndex index(data_.individual_names);
        for (; column < header_.size(); ++column) {
            if (const std::string problem = name_problem(header_[column]); !problem.empty())
                fail_header("column " + std::to_string(column + 1) + ": the individual name " + problem);
            individual_columns_.push_back(column);
            data_.individual_names.push_back(header_[column]);
            if (const int earlier = index.add(static_cast<int>(data_.individual_names.size()) - 1); earlier != 0)
                fail_header("the individual name " + quoted(header_[column]) + " is given twice (columns " +
                            std::to_string(individual_columns_[static_cast<std::size_t>(earlier) - 1] + 1) +
                            " and " + std::to_string(column + 1) + ")");
        }
        if (individual_columns_.empty())
            fail_header("names no individual column after the marker column");
        if (individual_columns_.size() > static_cast<std::size_t>(INT_MAX))
            fail_header("names more individuals than this program can count");
        data_.individual_count = static_cast<int>(individual_columns_.size());
        data_.names.assign(1, std::string());
        sites_ = std::make_unique<SiteGenotypes>(data_.individual_count, options_.tallies_only, options_.threads);
    }

    [[noreturn]] void fail_header(const std::string& problem)
    {
        fail_input_line(rows_.file_name(), rows_.header_line(), problem);
    }

    void take_marker(const std::vector<std::string_view>& cells)
    {
        if (sites_->site_count() >= INT_MAX / 4)
            rows_.fail("the file holds more markers than this program can count");
        name_marker(cells[0]);
        labels_.start_locus();

        // The row's cells are all dosages or all genotype strings; the first
        // one that is not missing decides which.
        CellKind row_kind = CellKind::missing;
        std::size_t deciding = 0;
        std::uint64_t letters_seen = 0;
        for (const std::size_t column : individual_columns_) {
            const std::string_view cell = cells[column];
            const CellKind kind = kind_of(cell);
            if (kind == CellKind::missing) {
                if (!is_missing_cell(cell))
                    rows_.fail_in_column(column, quoted(cell) +
                                                     " is neither a dosage (0 to 4 copies of allele B) nor a "
                                                     "genotype of four allele letters; NA, '.', -9 or an empty "
                                                     "cell is a missing genotype");
                continue;
            }
            if (row_kind == CellKind::missing) {
                row_kind = kind;
                deciding = column;
            } else if (kind != row_kind) {
                rows_.fail_in_column(column, quoted(cell) + (kind == CellKind::dosage ? " is a dosage" : " is a genotype of allele letters") +
                                                 ", but this marker's " + rows_.column(deciding) + " holds " +
                                                 quoted(cells[deciding]));
            }
            if (kind == CellKind::letters) {
                if (cell.size() != 4) {
                    if (!options_.other_ploidy_missing)
                        rows_.fail_in_column(column, quoted(cell) + " has " + std::to_string(cell.size()) +
                                                         (cell.size() == 1 ? " allele" : " alleles") +
                                                         "; a tetraploid genotype has 4 (or give --other-ploidy "
                                                         "missing)");
                    ++other_ploidy_missing_;
                    continue;
                }
                for (const char c : cell)
                    letters_seen |= symbol_bits.letter[static_cast<unsigned char>(c)];
            }
        }
        if (row_kind == CellKind::letters)
            take_letter_row(cells, letters_seen);
        else
            take_dosage_row(cells);
    }

    void name_marker(std::string_view name)
    {
        if (const std::string problem = name_problem(name); !problem.empty())
            rows_.fail_in_column(0, "the marker name " + problem);
        data_.names.emplace_back(name);
        marker_lines_.push_back(rows_.line_number());
        const int locus = static_cast<int>(data_.names.size()) - 1;
        if (const int earlier = locus_index_.add(locus); earlier != 0)
            rows_.fail_in_column(0, "the marker name " + quoted(name) + " is also on line " +
                                        std::to_string(marker_lines_[static_cast<std::size_t>(earlier) - 1]));
    }

    void take_dosage_row(const std::vector<std::string_view>& cells)
    {
        // The narrow code of each dosage: 4 - d copies of A, d of B.
        static const std::uint8_t codes[5] = {
            SiteGenotypes::narrow_code("AAAA"), SiteGenotypes::narrow_code("AAAB"),
            SiteGenotypes::narrow_code("AABB"), SiteGenotypes::narrow_code("ABBB"),
            SiteGenotypes::narrow_code("BBBB")};
        static const std::uint8_t missing = SiteGenotypes::narrow_code("....");
        std::uint8_t* row = sites_->add_narrow_site();
        for (std::size_t i = 0; i < individual_columns_.size(); ++i) {
            const std::string_view cell = cells[individual_columns_[i]];
            row[i] = kind_of(cell) == CellKind::dosage ? codes[cell[0] - '0'] : missing;
        }
    }

    void take_letter_row(const std::vector<std::string_view>& cells, std::uint64_t letters_seen)
    {
        // Letters in the order of their codes (A-Z, then a-z) take A, B, ...
        char letter_of[256] = {};
        int distinct = 0;
        for (int n = 0; n < letter_count; ++n) {
            if ((letters_seen >> n & 1) == 0)
                continue;
            const unsigned char original = letter_of_number(n);
            letter_of[original] = static_cast<char>(letter_of_number(distinct++));
            labels_.add_label(std::string_view(reinterpret_cast<const char*>(&original), 1));
        }
        const bool narrow = distinct <= 3;
        std::uint8_t* narrow_row = narrow ? sites_->add_narrow_site() : nullptr;
        char* wide_row = narrow ? nullptr : sites_->add_wide_site();
        for (std::size_t i = 0; i < individual_columns_.size(); ++i) {
            const std::string_view cell = cells[individual_columns_[i]];
            char copies[4] = {'.', '.', '.', '.'};
            if (cell.size() == 4 && kind_of(cell) == CellKind::letters) {
                for (int c = 0; c < 4; ++c)
                    copies[c] = letter_of[static_cast<unsigned char>(cell[static_cast<std::size_t>(c)])];
                for (int k = 1; k < 4; ++k)
                    for (int j = k; j > 0 && copies[j - 1] > copies[j]; --j)
                        std::swap(copies[j - 1], copies[j]);
            }
            if (narrow)
                narrow_row[i] = SiteGenotypes::narrow_code(copies);
            else
                std::memcpy(wide_row + 4 * i, copies, 4);
        }
    }

    TableRows rows_;
    const ReaderOptions& options_;
    std::vector<std::string> header_;
    std::vector<std::size_t> individual_columns_;
    GenotypeData data_;
    std::unique_ptr<SiteGenotypes> sites_;
    AlleleLabelsBuilder labels_;
    NameIndex locus_index_{data_.names};
    std::vector<std::int64_t> marker_lines_;
    std::int64_t other_ploidy_missing_ = 0;
};

}  // namespace

GenotypeData read_dosage(const std::string& path, const std::string& name, const ReaderOptions& options)
{
    DosageReader reader(path, name, options);
    return reader.read();
}
