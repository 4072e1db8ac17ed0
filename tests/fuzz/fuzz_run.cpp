// libFuzzer target: the input bytes are the genotype file of one whole run
// (scan, checks, every analysis, the report into a temporary file) with a
// fixed dialogue. Besides the sanitizers, every run is held to what a user
// may rely on: a run either ends with a complete report and status 0, or
// with one "fourfold: ..." message, status 1 and no report at all; and the
// genotype file is never touched.

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "core/failure.hpp"
#include "fuzz_scratch.hpp"
#include "run/console.hpp"
#include "run/run.hpp"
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
    fuzz::clear_run_folder();
    return 0;
}
