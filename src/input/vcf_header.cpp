/*
 * Refuses a malformed VCF or BCF header by ending the run with a message, before the reader goes
 * on to the records. For text, the reader passes the answer about the last byte into the
 * line-by-line check, and numbers the records on from the line count it gets back. For BCF, a
 * bound taken from the file's size limits the header length before htslib reads the header, and
 * the sample names are checked once it has. Both paths end in the same name check. The checks made
 * on a path open the file anew, so the reader's own handle keeps its position.
 */
#include "input/vcf_header.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "input/input_failure.hpp"
#include "input/name_index.hpp"
#include "input/vcf_htslib.hpp"

namespace {

[[noreturn]] void fail_header(const std::string& path, std::int64_t line, const std::string& problem)
{
    if (line > 0)
        fail_input_line(path, line, problem);
    fail_input(path, problem);
}

// Every sample has a name, and no two share one. line 0: a BCF header.
void check_names(const std::vector<std::string_view>& names, std::int64_t line, const std::string& path)
{
    // Slot 0 is a placeholder, so sample s gets number s + 1 and a 0 from the index can mean that
    // no earlier sample has the name.
    std::vector<std::string> kept(1);
    NameIndex index(kept);
    for (std::size_t s = 0; s < names.size(); ++s) {
        const std::string problem = name_problem(names[s]);
        const std::string column = "column " + std::to_string(s + 1 + fixed_columns);
        if (!problem.empty())
            fail_header(path, line, "the sample name in " + column + " " + problem);
        kept.emplace_back(names[s]);
        // The name must be in kept before its number is added. The earlier number already counts
        // from 1: if samples 0 and 2 share a name, earlier is 1 and the message gives columns 10
        // and 12.
        if (const int earlier = index.add(static_cast<int>(kept.size()) - 1); earlier != 0)
            fail_header(path, line, "the sample name " + quoted(names[s]) + " is given twice (columns " +
                                        std::to_string(earlier + fixed_columns) + " and " +
                                        std::to_string(s + 1 + fixed_columns) + ")");
    }
}

}  // namespace

bool last_byte_is_carriage_return(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    char last = 0;
    // The size test comes before the read, since an empty file would give an offset of -1.
    const bool read = ::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1;
    ::close(fd);
    return read && last == '\r';
}

std::int64_t check_text_header(const std::string& open_path, const std::string& path, bool ends_in_carriage_return)
{
    std::int64_t header_lines = 0;
    HtsFile file(hts_open(open_path.c_str(), "r"));
    if (!file)
        fail_input(path, "htslib cannot open the genotype file");
    HtsLine line;
    for (;;) {
        // Cleared first and saved right after the call, so that a stale errno is not reported as
        // the cause.
        errno = 0;
        const int got = hts_getline(file.get(), '\n', &line.text);
        const int error_number = errno;
        if (got < -1) {
            const std::string problem = read_problem(file.get(), error_number);
            fail_input(path, header_lines == 0 ? "cannot read the header: " + problem
                                               : "cannot read the header past line " +
                                                     std::to_string(header_lines) + ": " + problem);
        }
        if (got < 0)
            fail_input(path, "ends before its #CHROM line (the column header)");
        // Must come before the search for a CR below, which would otherwise refuse a header whose
        // last CR ends the file.
        drop_final_carriage_return(file.get(), line, ends_in_carriage_return);
        ++header_lines;
        const std::string_view text = line.view();
        if (text.find('\r') != std::string_view::npos)
            fail_input_line(path, header_lines, "holds a carriage return inside a line; VCF lines end in LF or CR LF");
        if (text.substr(0, 2) == "##")
            continue;
        if (text.substr(0, 7) != "#CHROM\t")
            fail_input_line(path, header_lines,
                            "the meta-information lines (##...) must be followed by the #CHROM line");
        const std::vector<std::string_view> columns = split_tabs(text);
        static const char* const names[fixed_columns] = {"#CHROM", "POS",    "ID",   "REF",   "ALT",
                                                         "QUAL",   "FILTER", "INFO", "FORMAT"};
        // Compares only the columns present; a line that stops early with the right names so far
        // falls through to the check for samples.
        for (std::size_t c = 0; c < fixed_columns && c < columns.size(); ++c)
            if (columns[c] != names[c])
                fail_input_line(path, header_lines,
                                "column " + std::to_string(c + 1) + " of the #CHROM line is " +
                                    quoted(columns[c]) + " where " + names[c] + " belongs");
        if (columns.size() <= fixed_columns)
            fail_input_line(path, header_lines,
                            "the #CHROM line names no sample; a site's genotypes are read from the sample "
                            "columns");
        check_names(std::vector<std::string_view>(columns.begin() + fixed_columns, columns.end()), header_lines,
                    path);
        return header_lines;
    }
}

std::uint64_t most_inflated_bytes(const std::string& open_path, const htsFormat* format)
{
    struct stat info {};
    // Without a size the largest value is returned, which no length can exceed.
    if (::stat(open_path.c_str(), &info) != 0)
        return UINT64_MAX;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // A compressed file of 1000 bytes gives 1032 * 1000 + 65536 = 1097536.
    return format->compression == no_compression ? size : 1032 * size + 65536;
}

void check_binary_header_length(const std::string& open_path, const std::string& path, std::uint64_t most_bytes)
{
    BGZF* in = bgzf_open(open_path.c_str(), "r");
    if (in == nullptr)
        fail_input(path, "htslib cannot open the genotype file");
    std::uint8_t start[9];
    const bool read = bgzf_read(in, start, sizeof start) == static_cast<ssize_t>(sizeof start);
    bgzf_close(in);
    if (!read || std::memcmp(start, "BCF\2\2", 5) != 0)
        return;  // htslib refuses it on its own
    // Little-endian: bytes 10 27 00 00 (hex) give 10000. Each byte is widened before its shift, so
    // a high last byte cannot reach the sign bit of an int.
    const std::uint64_t length = std::uint64_t{start[5]} | std::uint64_t{start[6]} << 8 |
                                 std::uint64_t{start[7]} << 16 | std::uint64_t{start[8]} << 24;
    if (length > most_bytes)
        fail_input(path, "the header of this BCF file is " +
                             plural(static_cast<std::int64_t>(length), "byte", "bytes") +
                             " long, more than the file can hold: it is damaged or cut short");
}

void check_sample_names(const bcf_hdr_t* header, const std::string& path)
{
    // The views point into the header's own strings, so the header must outlive this call.
    std::vector<std::string_view> names;
    for (int s = 0; s < bcf_hdr_nsamples(header); ++s)
        names.emplace_back(header->samples[s]);
    check_names(names, 0, path);
}
