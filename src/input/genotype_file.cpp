#include "input/genotype_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "input/genotype_walk.hpp"

GenotypeFile::GenotypeFile(const std::string& path, std::string name) : name_(std::move(name))
{
    // Opened without waiting, so that a named pipe with no writer is
    // refused below instead of blocking the program.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        const int error_number = errno;
        throw Failure(exit_status::input_problem,
                      "fourfold: " + name_ + ": cannot open the genotype file: " + std::strerror(error_number));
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
                          "fourfold: " + name_ + ": is not a regular file; give the genotype file on disk");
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
    if (::lseek(fd_, 0, SEEK_SET) != 0) {
        const int error_number = errno;
        throw Failure(exit_status::input_problem, "fourfold: " + name_ +
                                                      ": cannot be read twice (it is read once to check it and "
                                                      "once to load it): " +
                                                      std::strerror(error_number));
    }
}

GenotypeData GenotypeFile::read(bool with_names)
{
    rewind();
    std::vector<std::string> individual_names;
    const WalkCounts counts = walk_genotype_file(fd_, name_, nullptr, with_names, &individual_names);

    GenotypeData data;
    data.individual_count = counts.individual_count;
    data.column_count = counts.column_count;
    data.genotypes = cmatrix(1, counts.individual_count, 1, counts.column_count);
    data.names.assign(1, std::string());
    data.individual_names = std::move(individual_names);

    rewind();
    ReadTargets targets{&data.genotypes, &data.names, data.individual_count, data.column_count};
    walk_genotype_file(fd_, name_, &targets, with_names);
    close();
    return data;
}
