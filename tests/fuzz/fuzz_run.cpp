// libFuzzer target: the input bytes are the genotype file of one whole run
// (scan, checks, every analysis, the report into a temporary file) with a
// fixed dialogue. Besides the sanitizers, every run is held to what a user
// may rely on: a run either ends with a complete report and status 0, or
// with one "fourfold: ..." message, status 1 and no report at all; and the
// genotype file is never touched.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "run/console.hpp"
#include "run/run.hpp"
#include "core/failure.hpp"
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

std::string scratch_dir;

void remove_scratch_dir()
{
    if (scratch_dir.empty())
        return;
    ::unlink((scratch_dir + "/genotypefile").c_str());
    ::unlink((scratch_dir + "/reportfile").c_str());
    ::rmdir(scratch_dir.c_str());
}

void make_scratch_dir()
{
    struct stat info {};
    std::string pattern = (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)) ? "/dev/shm" : "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
        pattern = tmp;
    pattern += "/fourfold-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("fourfold_fuzz: mkdtemp");
        std::abort();
    }
    scratch_dir = pattern;
    std::atexit(remove_scratch_dir);
}

bool write_whole(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

bool read_whole(const std::string& path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    return n == 0;
}

[[noreturn]] void broken(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "fourfold_fuzz: %s: %s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!small_enough(data, size))
        return -1;  // not added to the corpus
    if (scratch_dir.empty())
        make_scratch_dir();
    const std::string input_path = scratch_dir + "/genotypefile";
    const std::string report_path = scratch_dir + "/reportfile";
    if (!write_whole(input_path, data, size))
        broken("cannot write the genotype file", input_path);
    ::unlink(report_path.c_str());

    unsigned sum = 0;
    for (std::size_t at = 0; at < size; ++at)
        sum += data[at];
    const char* alpha_answer = alpha_answers[sum % (sizeof alpha_answers / sizeof alpha_answers[0])];

    Console console(input_path + "\n" + alpha_answer + report_path + "\n");
    std::string report;
    try {
        const int status = run_dialogue(console);
        if (status != 0)
            broken("a complete run returned", std::to_string(status));
        if (!read_whole(report_path, report))
            broken("a complete run left no report", report_path);
        ReportShape shape;
        const std::string problem = parse_report(report, shape);
        if (!problem.empty())
            broken("the report is not whole", problem);
    } catch (const Failure& failure) {
        const std::string message = failure.what();
        if (failure.status() != exit_status::input_problem)
            broken("a bad genotype file ended with another status than 1", message);
        if (message.rfind("fourfold: " + input_path + ":", 0) != 0)
            broken("the message does not name the genotype file", message);
        struct stat info {};
        if (::stat(report_path.c_str(), &info) == 0)
            broken("a failed run left a report", message);
    }

    std::string after;
    if (!read_whole(input_path, after) || after.size() != size || std::memcmp(after.data(), data, size) != 0)
        broken("the genotype file changed", input_path);
    ::unlink(input_path.c_str());
    ::unlink(report_path.c_str());
    return 0;
}
