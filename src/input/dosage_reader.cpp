/*
 * Turns a table with one row per marker into GenotypeData in a single pass. The header is read
 * first, because it settles which columns are individuals and sizes the site store that the rows
 * go into. The rows then move through two alternating batches: they are read in order, converted
 * to codes on several threads, and taken one by one in file order. Converting writes nothing but
 * its own row and its thread's scratch space, while names, labels, sites and counts change in the
 * serial taking step. Problems found while converting are kept in the row and raised when its turn
 * comes.
 */
#include "input/dosage_reader.hpp"

#include <algorithm>
#include <climits>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/parallel.hpp"
#include "core/reading_ahead.hpp"
#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/name_index.hpp"
#include "input/site_genotypes.hpp"
#include "input/text_lines.hpp"

namespace {

// Folds ASCII capitals in text alone, so lower must already be in lower case: "Chr" matches "chr",
// but a capital in lower would match nothing.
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

// The spellings are matched exactly: "na" is not a missing cell but a string of two letters, which
// is judged as a genotype of another ploidy.
bool is_missing_cell(std::string_view cell)
{
    return cell.empty() || cell == "NA" || cell == "." || cell == "-9";
}

// An empty cell is not a string of letters, though the loop finds nothing wrong with it.
bool all_letters(std::string_view cell)
{
    for (const char c : cell)
        if (!is_allele_letter(static_cast<unsigned char>(c)))
            return false;
    return !cell.empty();
}

// The value missing also answers for a cell that cannot be read at all, so a caller that must tell
// the two apart asks is_missing_cell as well.
enum class CellKind { missing, dosage, letters };

// A batch holds about this many bytes of rows for each thread that turns
// them into codes (and at most this many rows a thread), and no more threads
// than this share one.
constexpr std::size_t batch_bytes_per_thread = std::size_t{1} << 20;
// Rows that take less than 256 bytes each (1 MiB / 4096) reach this limit before the one on bytes,
// which bounds the number of row records a batch keeps.
constexpr std::size_t most_rows_per_thread = 4096;
constexpr int most_converting_threads = 16;

CellKind kind_of(std::string_view cell)
{
    // Must come before the test for letters: "NA" is made of two letters and would otherwise pass
    // for a genotype.
    if (is_missing_cell(cell))
        return CellKind::missing;
    // One digit exactly: "2" is a dosage, while "5", "02" and "2.0" fall through to the end and
    // are refused.
    if (cell.size() == 1 && cell[0] >= '0' && cell[0] <= '4')
        return CellKind::dosage;
    if (all_letters(cell))
        return CellKind::letters;
    return CellKind::missing;  // neither: refused by the caller
}

// Serves for one read, since read() moves the collected data out. The options are held by
// reference and must outlive the reader.
class DosageReader {
public:
    DosageReader(const std::string& path, const std::string& name, const ReaderOptions& options)
        : rows_(path, name, "genotype file"), options_(options)
    {
    }

    GenotypeData read()
    {
        read_header();
        read_markers();
        // Rows of empty cells add no site, so a file with nothing but such rows under its header
        // ends here too.
        if (sites_->site_count() == 0)
            fail_input_line(rows_.file_name(), rows_.header_line(), "the header is followed by no marker");
        // Four columns a marker. The product fits an int because take_marker refuses a marker once
        // INT_MAX / 4 are held: 4 * 536870911 is 2147483644.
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
    // A marker's row as a batch holds it: its line, and what a converting
    // thread made of it.
    struct MarkerRow {
        std::string text;
        // Kept with the row because the reading has moved on by the time a problem in it is told.
        std::int64_t line_number = 0;
        bool empty = false;        // a row of empty cells, passed over
        std::string problem;       // what refuses the row, if anything
        bool before_name = false;  // the problem comes before the marker's name
        std::string name;
        bool letters = false;      // genotype strings (else dosages)
        // Bit n stands for the letter of number n; convert_row sets the bits, and letter_codes and
        // take_marker both read them, so codes and labels agree.
        std::uint64_t letters_seen = 0;
        bool narrow = true;
        std::vector<std::uint8_t> codes;  // narrow: one an individual; else four symbols each
        std::int64_t other_ploidy = 0;
    };

    // Filled again and again: the first `held` rows are this batch's, and those after them are
    // left from a fuller one, kept for their storage.
    struct MarkerBatch {
        std::vector<MarkerRow> rows;
        std::size_t held = 0;
        bool last = false;
        // What stopped the reading (a read error, say), told after the
        // rows read before it, as a reading row by row would.
        std::exception_ptr failure;
    };

    // What a converting thread keeps from row to row.
    struct Lane {
        CellSplitter splitter;
        std::vector<std::string_view> cells;
    };

    // The rows in batches: read one after another (on a thread of their
    // own, a batch ahead, where there are threads), turned into codes on up
    // to `threads` threads at once, then taken in file order, so that the
    // first problem in the file is the one told.
    void read_markers()
    {
        // A thread count of 0 or less becomes 1, and 40 becomes 16.
        const int threads = std::clamp(options_.threads, 1, most_converting_threads);
        std::vector<Lane> lanes(static_cast<std::size_t>(threads));
        // Batch k lives in slot k % 2, so one slot can be filled while the rows of the other are
        // converted and taken.
        MarkerBatch batches[2];
        const auto fill = [&](std::size_t k) {
            fill_batch(batches[k % 2], threads);
            return batches[k % 2].last;
        };
        const auto take = [&](std::size_t k) { take_batch(batches[k % 2], lanes); };
        take_batches(threads > 1, 2, fill, take);
    }

    // With 4 threads a batch stops at 4 MiB or 16384 rows, whichever comes first. The limits are
    // tested before a row is read, so the last row may run past the bytes, and a row longer than
    // the whole limit still gets through.
    void fill_batch(MarkerBatch& batch, int threads)
    {
        const std::size_t most_bytes = batch_bytes_per_thread * static_cast<std::size_t>(threads);
        const std::size_t most_rows = most_rows_per_thread * static_cast<std::size_t>(threads);
        batch.held = 0;
        batch.failure = nullptr;
        std::size_t bytes = 0;
        std::string_view line;
        try {
            while (bytes < most_bytes && batch.held < most_rows) {
                if (!rows_.next_line(line)) {
                    batch.last = true;
                    return;
                }
                // The vector grows but never shrinks, so the strings and codes of earlier rows are
                // used again instead of being allocated anew.
                if (batch.held == batch.rows.size())
                    batch.rows.emplace_back();
                MarkerRow& row = batch.rows[batch.held];
                row.text.assign(line);
                row.line_number = rows_.line_number();
                // Counted once its text and line number are in place, so a failure part way
                // through a row leaves that row out of the batch.
                ++batch.held;
                bytes += line.size() + 1;
            }
        } catch (...) {
            // Held here, not thrown on: the rows already read may contain an earlier problem,
            // which has to be told first. The batch is marked as the last, since nothing can be
            // read after it.
            batch.failure = std::current_exception();
            batch.last = true;
        }
    }

    // Converts the batch's rows in parallel, then takes them serially. Taking throws at the first
    // row with a problem, so later rows and a read failure kept in the batch go untold.
    void take_batch(MarkerBatch& batch, std::vector<Lane>& lanes)
    {
        for_each_lane(static_cast<int>(lanes.size()), static_cast<std::int64_t>(batch.held),
                      [&](int lane, std::int64_t first, std::int64_t end) {
                          // Each lane number has scratch space of its own, so the splitter and
                          // cell list need no lock.
                          Lane& scratch = lanes[static_cast<std::size_t>(lane)];
                          for (std::int64_t k = first; k < end; ++k)
                              convert_row(batch.rows[static_cast<std::size_t>(k)], scratch);
                      });
        for (std::size_t k = 0; k < batch.held; ++k)
            take_marker(batch.rows[k]);
        if (batch.failure)
            std::rethrow_exception(batch.failure);
    }

    void read_header()
    {
        if (!rows_.header(header_))
            fail_input(rows_.file_name(), "holds no header line and no markers");
        // Column 0 is the marker column. Only an unbroken run of position columns right after it
        // is skipped: in "marker,chrom,pos,S1,S2" the individuals are S1 and S2, and a "pos" after
        // S1 would be an individual's name.
        std::size_t column = 1;
        while (column < header_.size() && is_position_column(header_[column]))
            ++column;
        // The empty name in place 0 makes individuals count from 1, which leaves 0 free to mean
        // "no earlier one" in what the index returns.
        data_.individual_names.assign(1, std::string());
        NameIndex index(data_.individual_names);
        for (; column < header_.size(); ++column) {
            if (const std::string problem = name_problem(header_[column]); !problem.empty())
                fail_header("column " + std::to_string(column + 1) + ": the individual name " + problem);
            individual_columns_.push_back(column);
            data_.individual_names.push_back(header_[column]);
            // The name is already in the list when the index is given its number. An earlier
            // number n belongs to individual_columns_[n - 1], and the further + 1 turns a column
            // index into the column number people count.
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
        // Markers count from 1 as well, so place 0 is filled before the first one is named.
        data_.names.assign(1, std::string());
        sites_ = std::make_unique<SiteGenotypes>(data_.individual_count, options_.tallies_only, options_.threads);
    }

    [[noreturn]] void fail_header(const std::string& problem)
    {
        fail_input_line(rows_.file_name(), rows_.header_line(), problem);
    }

    // On any thread: the row's cells checked and turned into codes; the
    // first problem met is kept instead.
    void convert_row(MarkerRow& row, Lane& lane) const
    {
        // The record may have served a row of an earlier batch, whose problem and count must not
        // carry over.
        row.problem.clear();
        row.other_ploidy = 0;
        const TableRows::RowSplit split = rows_.split_row(row.text, lane.splitter, lane.cells, row.problem);
        row.empty = split == TableRows::RowSplit::empty;
        row.before_name = split == TableRows::RowSplit::refused;
        if (split != TableRows::RowSplit::row)
            return;
        const std::vector<std::string_view>& cells = lane.cells;
        // Set before the cells are checked, so that take_marker can report a bad or repeated name
        // ahead of a bad cell in the same row.
        row.name.assign(cells[0]);
        const auto refuse = [&](std::size_t column, const std::string& problem) {
            row.problem = rows_.column(column) + ": " + problem;
        };

        // The row's cells are all dosages or all genotype strings; the first
        // one that is not missing decides which.
        CellKind row_kind = CellKind::missing;
        // Has a meaning once row_kind is no longer missing; it lets the message name the cell that
        // set the row's kind.
        std::size_t deciding = 0;
        std::uint64_t letters_seen = 0;
        // Goes through the individuals' columns alone, so the contents of the skipped position
        // columns are never judged as genotypes.
        for (const std::size_t column : individual_columns_) {
            const std::string_view cell = cells[column];
            const CellKind kind = kind_of(cell);
            if (kind == CellKind::missing) {
                if (!is_missing_cell(cell))
                    return refuse(column, quoted(cell) +
                                              " is neither a dosage (0 to 4 copies of allele B) nor a "
                                              "genotype of four allele letters; NA, '.', -9 or an empty "
                                              "cell is a missing genotype");
                continue;
            }
            if (row_kind == CellKind::missing) {
                row_kind = kind;
                deciding = column;
            } else if (kind != row_kind) {
                return refuse(column, quoted(cell) +
                                          (kind == CellKind::dosage ? " is a dosage" : " is a genotype of allele letters") +
                                          ", but this marker's " + rows_.column(deciding) + " holds " +
                                          quoted(cells[deciding]));
            }
            if (kind == CellKind::letters) {
                if (cell.size() != 4) {
                    if (!options_.other_ploidy_missing)
                        return refuse(column, quoted(cell) + " has " + std::to_string(cell.size()) +
                                                  (cell.size() == 1 ? " allele" : " alleles") +
                                                  "; a tetraploid genotype has 4 (or give --other-ploidy "
                                                  "missing)");
                    // Such a cell still helps decide the row's kind, but its letters are not
                    // gathered: an allele seen only in "AAT" gets no label. letter_codes later
                    // leaves the cell missing.
                    ++row.other_ploidy;
                    continue;
                }
                for (const char c : cell)
                    letters_seen |= symbol_bits.letter[static_cast<unsigned char>(c)];
            }
        }
        // A row with nothing but missing cells has no kind and goes the way of dosages, where each
        // cell gets the missing code.
        row.letters = row_kind == CellKind::letters;
        row.letters_seen = letters_seen;
        if (row.letters)
            letter_codes(cells, row);
        else
            dosage_codes(cells, row);
    }

    // The row taken in file order: its name, its alleles' labels and its
    // codes, or its problem where the reading of one row after another
    // meets it.
    void take_marker(const MarkerRow& row)
    {
        if (row.empty)
            return;
        // A row refused while it was split has no name to check, so its problem comes first; other
        // problems wait until name_marker has had its say.
        if (!row.problem.empty() && row.before_name)
            rows_.fail_on_line(row.line_number, row.problem);
        if (sites_->site_count() >= INT_MAX / 4)
            rows_.fail_on_line(row.line_number, "the file holds more markers than this program can count");
        name_marker(row.name, row.line_number);
        if (!row.problem.empty())
            rows_.fail_on_line(row.line_number, row.problem);
        // Done for dosage rows too, though they add no labels, so that the loci of the labels stay
        // in step with the sites.
        labels_.start_locus();
        if (row.letters) {
            // Letters in the order of their codes (A-Z, then a-z) take A,
            // B, ... (letter_codes).
            for (int n = 0; n < letter_count; ++n)
                if ((row.letters_seen >> n & 1) != 0) {
                    const unsigned char original = letter_of_number(n);
                    labels_.add_label(std::string_view(reinterpret_cast<const char*>(&original), 1));
                }
        }
        const std::size_t individuals = individual_columns_.size();
        // The room taken must match the form letter_codes or dosage_codes chose: one byte an
        // individual when narrow, four when wide.
        if (row.narrow)
            std::memcpy(sites_->add_narrow_site(), row.codes.data(), individuals);
        else
            std::memcpy(sites_->add_wide_site(), row.codes.data(), 4 * individuals);
        other_ploidy_missing_ += row.other_ploidy;
    }

    // Adds the name and its line together, so that marker n has its line at marker_lines_[n - 1].
    // The name goes in before the lookup because the index is handed a number, not a text.
    void name_marker(std::string_view name, std::int64_t line)
    {
        if (const std::string problem = name_problem(name); !problem.empty())
            rows_.fail_on_line(line, rows_.column(0) + ": the marker name " + problem);
        data_.names.emplace_back(name);
        marker_lines_.push_back(line);
        const int locus = static_cast<int>(data_.names.size()) - 1;
        if (const int earlier = locus_index_.add(locus); earlier != 0)
            rows_.fail_on_line(line, rows_.column(0) + ": the marker name " + quoted(name) + " is also on line " +
                                         std::to_string(marker_lines_[static_cast<std::size_t>(earlier) - 1]));
    }

    void dosage_codes(const std::vector<std::string_view>& cells, MarkerRow& row) const
    {
        // The narrow code of each dosage: 4 - d copies of A, d of B.
        static const std::uint8_t codes[5] = {
            SiteGenotypes::narrow_code("AAAA"), SiteGenotypes::narrow_code("AAAB"),
            SiteGenotypes::narrow_code("AABB"), SiteGenotypes::narrow_code("ABBB"),
            SiteGenotypes::narrow_code("BBBB")};
        static const std::uint8_t missing = SiteGenotypes::narrow_code("....");
        row.narrow = true;
        row.codes.resize(individual_columns_.size());
        for (std::size_t i = 0; i < individual_columns_.size(); ++i) {
            const std::string_view cell = cells[individual_columns_[i]];
            // convert_row has let through nothing but dosages and missing cells, and kind_of
            // ensures a single digit from 0 to 4, so the subscript stays within the table.
            row.codes[i] = kind_of(cell) == CellKind::dosage ? codes[cell[0] - '0'] : missing;
        }
    }

    // Gives each letter of the row its rank among the letters seen. In a row with A, G and T,
    // these become A, B and C, so "AAGG" turns into AABB and "GTGA" into BCBA, sorted to ABBC.
    void letter_codes(const std::vector<std::string_view>& cells, MarkerRow& row) const
    {
        // Letters in the order of their codes (A-Z, then a-z) take A, B, ...
        char letter_of[256] = {};
        int distinct = 0;
        for (int n = 0; n < letter_count; ++n)
            if ((row.letters_seen >> n & 1) != 0)
                letter_of[letter_of_number(n)] = static_cast<char>(letter_of_number(distinct++));
        // A fourth distinct letter makes the whole row wide, including individuals who carry none
        // but the first three.
        row.narrow = distinct <= 3;
        row.codes.resize((row.narrow ? 1 : 4) * individual_columns_.size());
        for (std::size_t i = 0; i < individual_columns_.size(); ++i) {
            const std::string_view cell = cells[individual_columns_[i]];
            // Stays as four dots for a missing cell or one of another ploidy, which is the missing
            // genotype in both forms.
            char copies[4] = {'.', '.', '.', '.'};
            if (cell.size() == 4 && kind_of(cell) == CellKind::letters) {
                for (int c = 0; c < 4; ++c)
                    copies[c] = letter_of[static_cast<unsigned char>(cell[static_cast<std::size_t>(c)])];
                // An insertion sort of the four copies: their order in the cell carries no meaning
                // here, so "AGAG" and "GGAA" must end as the same AABB.
                for (int k = 1; k < 4; ++k)
                    for (int j = k; j > 0 && copies[j - 1] > copies[j]; --j)
                        std::swap(copies[j - 1], copies[j]);
            }
            if (row.narrow)
                row.codes[i] = SiteGenotypes::narrow_code(copies);
            else
                std::memcpy(row.codes.data() + 4 * i, copies, 4);
        }
    }

    TableRows rows_;
    const ReaderOptions& options_;
    std::vector<std::string> header_;
    // Entry i is the column of individual i + 1. It is complete before the first row is converted,
    // and the converting threads only read it.
    std::vector<std::size_t> individual_columns_;
    GenotypeData data_;
    std::unique_ptr<SiteGenotypes> sites_;
    AlleleLabelsBuilder labels_;
    // Built from data_.names, so it has to be declared after data_: members are initialised in the
    // order of their declaration.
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
