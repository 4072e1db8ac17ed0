#include "input/genotype_file.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/shortened.hpp"
#include "core/tally/window_tally.hpp"
#include "input/genotype_walk.hpp"
#include "input/header_warnings.hpp"
#include "input/input_file.hpp"
#include "input/tally_choice.hpp"
#include "input/text_encoding.hpp"

namespace {

// Enough of the file to see how it begins: a mark and a first line's worth.
constexpr std::size_t inspected_bytes = 4096;
// Enough of a small file to tell whether it is a SNP panel: its first
// lines.
constexpr std::int64_t looked_at_bytes = std::int64_t{1} << 20;

}  // namespace

GenotypeFile::GenotypeFile(const std::string& path, std::string name)
    : name_(std::move(name)), shown_name_(shortened(name_))
{
    // Opened without waiting, so that a named pipe with no writer is
    // refused below instead of blocking the program.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        const int error_number = errno;
        throw Failure(exit_status::input_problem,
                      "fourfold: " + shown_name_ + ": cannot open the genotype file: " + std::strerror(error_number));
    }
    struct stat info {};
    if (::fstat(fd_, &info) == 0) {
        identity_ = FileIdentity{info.st_dev, info.st_ino};
        // The file is read twice, once to check it and once to load it, and
        // a device such as /dev/zero never ends: only a file on disk will do.
        // (A directory is named as such by the first read.)
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            close();
            throw Failure(exit_status::input_problem,
                          "fourfold: " + shown_name_ + ": is not a regular file; give the genotype file on disk");
        }
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

GenotypeFile::~GenotypeFile() { close(); }

void GenotypeFile::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

void GenotypeFile::rewind() const
{
    if (::lseek(fd_, start_, SEEK_SET) != start_) {
        const int error_number = errno;
        throw Failure(exit_status::input_problem, "fourfold: " + shown_name_ +
                                                      ": cannot be read twice (it is read once to check it and "
                                                      "once to load it): " +
                                                      std::strerror(error_number));
    }
}

void GenotypeFile::inspect_encoding()
{
    unsigned char first[inspected_bytes];
    ssize_t got;
    do {
        got = ::pread(fd_, first, sizeof first, 0);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return;  // an empty file, or one that cannot be read: the walk names it
    const TextStart start = inspect_text_start(first, static_cast<std::size_t>(got));
    if (!start.refused.empty())
        throw Failure(exit_status::input_problem, "fourfold: " + shown_name_ + ": is " + start.refused +
                                                      "; save it as plain text (ASCII or UTF-8)");
    start_ = static_cast<off_t>(start.skipped);
}

GenotypeData GenotypeFile::scan(bool with_names, int threads, std::int64_t& header_line)
{
    inspect_encoding();
    rewind();
    std::vector<std::string> individual_names;
    const WalkCounts counts =
        walk_genotype_file(fd_, shown_name_, nullptr, with_names, &individual_names, WalkShape{threads});
    GenotypeData data;
    data.individual_count = counts.individual_count;
    data.column_count = counts.column_count;
    data.individual_names = std::move(individual_names);
    header_line = counts.header_line;
    return data;
}

void GenotypeFile::fill_matrix(GenotypeData& data, bool with_names, int threads)
{
    data.genotypes = cmatrix(1, data.individual_count, 1, data.column_count);
    make_pages(data.genotypes, threads);
    data.names.assign(1, std::string());
    rewind();
    ReadTargets targets{&data.genotypes, &data.names, data.individual_count, data.column_count};
    walk_genotype_file(fd_, shown_name_, &targets, with_names, nullptr, WalkShape{threads});
}

GenotypeData GenotypeFile::read(bool with_names, int threads)
{
    std::int64_t header_line = 0;
    GenotypeData data = scan(with_names, threads, header_line);
    fill_matrix(data, with_names, threads);
    close();
    data.warnings = header_warnings(data.names, data.column_count, shown_name_, header_line);
    return data;
}

namespace {

// The counters of a tallied read have outgrown the matrix.
struct CountersOutgrown {};

}  // namespace

bool GenotypeFile::head_is_panel(std::int64_t data_bytes, bool with_names) const
{
    std::vector<unsigned char> head(static_cast<std::size_t>(std::min<std::int64_t>(data_bytes, looked_at_bytes)));
    int error = 0;  // (a failed read is told by the reading itself)
    const std::size_t got = read_at(fd_, head.data(), head.size(), start_, error);
    return tallied_read_pays(head.data(), got, data_bytes, with_names);
}

GenotypeData GenotypeFile::read_tallied(bool with_names, int threads, TallyLimits limits)
{
    // The matrix holds no more symbols than the file has bytes: a small
    // file is read as read() reads it, unless it starts as a SNP panel does.
    struct stat info {};
    if (::fstat(fd_, &info) != 0)
        return read(with_names, threads);
    inspect_encoding();
    const std::int64_t file_bytes = info.st_size - start_;
    if (info.st_size < limits.least_matrix_bytes && !head_is_panel(file_bytes, with_names))
        return read(with_names, threads);

    // One pass, tallying the windows as they fill. The counters are sized
    // for the individuals the first window's lines suggest the file holds
    // (which only decides how a locus is counted, never what).
    GenotypeData data;
    data.names.assign(1, std::string());
    CharMatrix window;
    ReadTargets targets{&window, &data.names, 0, 0};
    targets.window_bytes = limits.window_bytes;
    targets.single_pass = true;
    std::optional<WindowTally> tally;
    std::int64_t most_bytes = 0;
    // The counters' size is looked at (a walk over every locus's counter)
    // once a window's bytes of rows have been counted since the last look:
    // rows read in their blocks come a block's lines at a time.
    std::int64_t unwatched_bytes = -1;  // before the first rows
    targets.take_window = [&](const char* const* rows, int count) {
        if (!tally) {
            // (In floating point: the product of a large file's bytes and
            // a window's rows may not fit 64 bits.)
            const double lines = static_cast<double>(count) * static_cast<double>(file_bytes) /
                                 static_cast<double>(std::max<std::int64_t>(targets.window_end, 1));
            const auto expected = static_cast<std::int64_t>(std::clamp(lines, static_cast<double>(count),
                                                                       static_cast<double>(INT_MAX)));
            tally.emplace(static_cast<int>(expected), targets.column_count / 4, walk_work_threads(threads));
            most_bytes = limits.most_counter_bytes > 0 ? limits.most_counter_bytes : expected * targets.column_count;
        }
        tally->add(rows, count);
        if (unwatched_bytes >= 0) {
            unwatched_bytes += std::int64_t{count} * targets.column_count;
            if (unwatched_bytes < static_cast<std::int64_t>(limits.window_bytes))
                return;
        }
        unwatched_bytes = 0;
        if (tally->bytes() > most_bytes)
            throw CountersOutgrown{};
    };
    rewind();
    WalkCounts counts;
    try {
        counts = walk_genotype_file(fd_, shown_name_, &targets, with_names, &data.individual_names, WalkShape{threads});
    } catch (const CountersOutgrown&) {
        // Nearly every individual a genotype of its own: the matrix is
        // the smaller after all.
        tally.reset();
        return read(with_names, threads);
    }
    data.individual_count = counts.individual_count;
    data.column_count = counts.column_count;
    data.tallies = tally->finish();
    close();
    data.warnings = header_warnings(data.names, data.column_count, shown_name_, counts.header_line);
    return data;
}
