// libFuzzer target: the input bytes are the genotype file of one whole run
// (scan, checks, every analysis, the report into a temporary file) with a
// fixed dialogue. Besides the sanitizers, every run is held to what a user
// may rely on: a run either ends with a complete report and status 0, or
// with one "fourfold: ..." message, status 1 and no report at all; and the
// genotype file is never touched. The same file is then read the way a
// large file is read by a run that only counts, tallied in small windows of
// rows, which must fail with the same message or give the tallies and
// letters the matrix holds; and, one input in two, walked in tiny blocks
// of places on three threads, which must read as one block on one thread.

#include <cstdint>
#include <fcntl.h>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "core/failure.hpp"
#include "fuzz_scratch.hpp"
#include "input/genotype_file.hpp"
#include "input/genotype_walk.hpp"
#include "input/tally_choice.hpp"
#include "run/console.hpp"
#include "run/run.hpp"
#include "support/reference_tally.hpp"
#include "support/report_shape.hpp"

namespace {

// Inputs the enumeration would take long over are left out here, not in
// the program: the draws grow with the fourth power of a locus's alleles.
constexpr int most_individuals = 400;
constexpr int most_symbols_per_line = 35;  // 8 loci and 3 trailing columns
constexpr int most_alleles_per_locus = 8;
constexpr int most_loci = 8;

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_blank(unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; }

// A quick look at the lines as the reader sees them (a carriage return
// reads as nothing, a Ctrl-Z ends the data): true when the run stays small.
bool small_enough(const std::uint8_t* data, std::size_t size)
{
    int lines_with_text = 0;
    int symbols = 0;
    bool line_has_text = false;
    std::uint64_t letters_of_locus[most_loci] = {};
    for (std::size_t at = 0; at <= size; ++at) {
        const unsigned char c = at < size ? data[at] : '\n';
        if (c == 26)
            break;
        if (c == '\n') {
            symbols = 0;
            line_has_text = false;
            continue;
        }
        if (is_blank(c))
            continue;
        if (!line_has_text) {
            line_has_text = true;
            if (++lines_with_text > most_individuals + 1)
                return false;
        }
        if (lines_with_text == 1 || !(is_letter(c) || c == '.'))
            continue;  // the header, or a byte the checks refuse anyway
        const int locus = symbols / 4;
        if (++symbols > most_symbols_per_line)
            return false;
        if (is_letter(c) && locus < most_loci) {
            const int bit = c <= 'Z' ? c - 'A' : c - 'a' + 26;
            letters_of_locus[locus] |= std::uint64_t{1} << bit;
            if (__builtin_popcountll(letters_of_locus[locus]) > most_alleles_per_locus)
                return false;
        }
    }
    return true;
}

// The alpha question is answered from the bytes too, so that the odd values
// (alpha of -2 divides by zero in the chromatid model) meet every file.
const char* const alpha_answers[] = {"n\n", "\n", "y\n0.25\n", "y\n-3\n", "y\n-2\n", "y\n0\n", "y\n1\n", "y\n5\n"};

// The file read into the matrix, and tallied in one pass in windows of a
// few rows (on one or three threads), now and then with the first field of
// every individual line its name: the same failure, or the same names and
// the tallies of every locus (typed genotypes in order of first
// appearance, with their carriers) and the letters of every locus as the
// matrix gives them.
void check_tallied_read(const std::string& path, std::uint32_t sum)
{
    std::string matrix_failure, tallied_failure;
    GenotypeData matrix, tallied;
    const bool with_names = sum % 3 == 1;
    const bool by_size = sum % 4 == 3;
    try {
        matrix = GenotypeFile(path).read(with_names);
    } catch (const Failure& failure) {
        matrix_failure = failure.what();
    }
    try {
        TallyLimits limits;
        // Now and then the file's size decides, as in a run: a small file
        // is tallied where its first lines show a SNP panel.
        if (!by_size)
            limits.least_matrix_bytes = 0;
        // Now and then the counters may take next to nothing, and the file
        // is read into the matrix after all.
        limits.most_counter_bytes = sum % 8 == 5 ? 1 : std::int64_t{1} << 30;
        limits.window_bytes = 1 + sum % 97;
        tallied = GenotypeFile(path).read_tallied(with_names, sum % 2 == 0 ? 1 : 3, limits);
    } catch (const Failure& failure) {
        tallied_failure = failure.what();
    }
    if (matrix_failure != tallied_failure)
        fuzz::broken("the tallied read failed otherwise than the matrix's", matrix_failure + " | " + tallied_failure);
    if (!matrix_failure.empty())
        return;
    if (tallied.names != matrix.names || tallied.individual_count != matrix.individual_count ||
        tallied.column_count != matrix.column_count || tallied.individual_names != matrix.individual_names)
        fuzz::broken("the tallied read differs from the matrix's", "counts or names");
    if (tallied.warnings != matrix.warnings)
        fuzz::broken("the tallied read differs from the matrix's", "warnings");
    if (!tallied.tallies) {
        if (sum % 8 != 5 && !by_size)
            fuzz::broken("the tallied read made no tallies", path);
        for (int i = 1; i <= matrix.individual_count; ++i)
            if (std::string_view(&matrix.genotypes[i][1], static_cast<std::size_t>(matrix.column_count)) !=
                std::string_view(&tallied.genotypes[i][1], static_cast<std::size_t>(matrix.column_count)))
                fuzz::broken("the matrix read after the counters outgrew theirs differs at individual",
                             std::to_string(i));
        return;
    }
    for (int locus = 1; locus <= matrix.locus_count(); ++locus) {
        const GenotypeTally expected = reference_tally(matrix.genotypes, matrix.individual_count, locus);
        const GenotypeTally& got = tallied.tallies->group.of(locus);
        if (got.keys != expected.keys || got.counts != expected.counts ||
            tallied.tallies->letters_met[static_cast<std::size_t>(locus)] !=
                reference_letters(matrix.genotypes, matrix.individual_count, locus))
            fuzz::broken("the tallied read differs from the matrix's at locus", std::to_string(locus));
    }
}

// What walking a file gives, both passes as GenotypeFile::read runs them:
// the failure, or the counts, names and rows.
struct Walked {
    std::string failure;
    int individuals = 0;
    int columns = 0;
    LocusNames names;
    std::vector<std::string> individual_names;
    std::vector<std::string> rows;

    bool operator==(const Walked&) const = default;
};

Walked walk_with(const std::string& path, const WalkShape& shape, bool with_names)
{
    Walked walked;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fuzz::broken("cannot open the genotype file again", path);
    try {
        const WalkCounts counts =
            walk_genotype_file(fd, "in.txt", nullptr, with_names, &walked.individual_names, shape);
        CharMatrix genotypes = cmatrix(1, counts.individual_count, 1, counts.column_count);
        walked.names = LocusNames(1);
        ::lseek(fd, 0, SEEK_SET);
        ReadTargets targets{&genotypes, &walked.names, counts.individual_count, counts.column_count};
        walk_genotype_file(fd, "in.txt", &targets, with_names, nullptr, shape);
        walked.individuals = counts.individual_count;
        walked.columns = counts.column_count;
        for (int i = 1; i <= counts.individual_count; ++i)
            walked.rows.emplace_back(&genotypes[i][1], static_cast<std::size_t>(counts.column_count));
    } catch (const Failure& failure) {
        walked = Walked{};
        walked.failure = failure.what();
    }
    ::close(fd);
    return walked;
}

// The same in one pass handing the rows over in windows of window_bytes,
// as a tallied read walks: the rows are the ones handed over.
Walked walk_in_one_pass(const std::string& path, const WalkShape& shape, bool with_names, std::size_t window_bytes)
{
    Walked walked;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fuzz::broken("cannot open the genotype file again", path);
    try {
        CharMatrix window;
        walked.names = LocusNames(1);
        ReadTargets targets{&window, &walked.names, 0, 0};
        targets.window_bytes = window_bytes;
        targets.single_pass = true;
        targets.take_window = [&](const char* const* rows, int count) {
            for (int row = 0; row < count; ++row)
                walked.rows.emplace_back(rows[row], static_cast<std::size_t>(targets.column_count));
        };
        const WalkCounts counts =
            walk_genotype_file(fd, "in.txt", &targets, with_names, &walked.individual_names, shape);
        walked.individuals = counts.individual_count;
        walked.columns = counts.column_count;
    } catch (const Failure& failure) {
        walked = Walked{};
        walked.failure = failure.what();
    }
    ::close(fd);
    return walked;
}

// The file walked on three threads in blocks of a few bytes that hold only
// the places of their lines after the first, read and looked through in
// pieces of a few bytes (so that a line's symbols are left in the blocks in
// many stretches): the walk of one block on one thread, failure for
// failure and row for row. Such blocks otherwise come only with lines of
// 64 KiB, longer than any input here.
void check_blocks_of_places(const std::string& path, std::uint32_t sum)
{
    const bool with_names = sum % 3 == 2;
    const Walked expected = walk_with(path, WalkShape{1, std::size_t{1} << 24}, with_names);
    WalkShape shape{3, 16 + sum % 48, 0, 1 + sum % 7, 1 + sum % 11};
    shape.least_line_read_at_offset = 1;
    if (walk_with(path, shape, with_names) != expected)
        fuzz::broken("blocks of places read otherwise than one block on one thread", path);
    // In one pass, the rows of plain lines are read where their symbols lie
    // in the blocks.
    if (walk_in_one_pass(path, shape, with_names, 1 + sum % 200) != expected)
        fuzz::broken("blocks of places read in one pass otherwise than one block on one thread", path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!small_enough(data, size))
        return -1;  // not added to the corpus
    using fuzz::broken;
    const std::string input_path = fuzz::run_path("genotypefile");
    const std::string report_path = fuzz::run_path("reportfile");
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::write_whole(input_path, bytes);

    const std::uint32_t sum = fuzz::byte_sum(data, size);
    const char* alpha_answer = alpha_answers[sum % (sizeof alpha_answers / sizeof alpha_answers[0])];

    Console console(input_path + "\n" + alpha_answer + report_path + "\n");
    try {
        const int status = run_dialogue(console);
        if (status != 0)
            broken("a complete run returned", std::to_string(status));
        const std::optional<std::string> report = fuzz::read_whole(report_path);
        if (!report)
            broken("a complete run left no report", report_path);
        ReportShape shape;
        const std::string problem = parse_report(*report, shape);
        if (!problem.empty())
            broken("the report is not whole", problem);
    } catch (const Failure& failure) {
        const std::string message = failure.what();
        if (failure.status() != exit_status::input_problem)
            broken("a bad genotype file ended with another status than 1", message);
        if (message.rfind("fourfold: " + input_path + ":", 0) != 0)
            broken("the message does not name the genotype file", message);
        if (fuzz::run_listing() != std::set<std::string>{"genotypefile"})
            broken("a failed run left a report or a temporary file", message);
    }

    const std::optional<std::string> after = fuzz::read_whole(input_path);
    if (!after || *after != bytes)
        broken("the genotype file changed", input_path);
    check_tallied_read(input_path, sum);
    if (sum % 2 == 0)
        check_blocks_of_places(input_path, sum);
    // The look at a file's first lines, for any size the file may have.
    (void)tallied_read_pays(data, size, static_cast<std::int64_t>(size) * (1 + sum % 1000), sum % 3 == 1);
    fuzz::clear_run_folder();
    return 0;
}
