#include "input/genotype_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/shortened.hpp"
#include "core/tally/window_tally.hpp"
#include "input/genotype_walk.hpp"
#include "input/header_warnings.hpp"
#include "input/text_encoding.hpp"

namespace {

// Enough of the file to see how it begins: a mark and a first line's worth.
constexpr std::size_t inspected_bytes = 4096;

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

GenotypeData GenotypeFile::read_tallied(bool with_names, int threads, TallyLimits limits)
{
    std::int64_t header_line = 0;
    GenotypeData data = scan(with_names, threads, header_line);
    const std::int64_t matrix_bytes = std::int64_t{data.individual_count} * data.column_count;
    // A small matrix is read as read() reads it.
    bool into_matrix = matrix_bytes < limits.least_matrix_bytes;
    if (!into_matrix) {
        const int locus_count = data.locus_count();
        WindowTally tally(data.individual_count, locus_count, threads);
        const std::int64_t most_bytes = limits.most_counter_bytes > 0 ? limits.most_counter_bytes : matrix_bytes;
        CharMatrix window;
        data.names.assign(1, std::string());
        ReadTargets targets{&window, &data.names, data.individual_count, data.column_count};
        targets.window_bytes = limits.window_bytes;
        targets.take_window = [&](const CharMatrix& rows, int count) {
            tally.add(rows, count);
            if (tally.bytes() > most_bytes)
                throw CountersOutgrown{};
        };
        rewind();
        try {
            walk_genotype_file(fd_, shown_name_, &targets, with_names, nullptr, WalkShape{threads});
            data.tallies = tally.finish();
        } catch (const CountersOutgrown&) {
            into_matrix = true;
        }
    }
    if (into_matrix)
        fill_matrix(data, with_names, threads);
    close();
    data.warnings = header_warnings(data.names, data.column_count, shown_name_, header_line);
    return data;
}
