#include "report/report_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

constexpr std::size_t flush_threshold = 1 << 16;

}  // namespace

ReportFile::~ReportFile()
{
    if (fd_ < 0)
        return;
    try {
        flush();
    } catch (const Failure&) {
        // The run is already ending with the status of its own failure.
    }
    if (fd_ >= 0)
        ::close(fd_);
}

void ReportFile::fail(const char* what, int error_number)
{
    const std::string message = "fourfold: " + name_ + ": " + what + ": " + std::strerror(error_number);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    throw Failure(exit_status::report_failed, message);
}

void ReportFile::open(const std::string& name, FileIdentity input)
{
    name_ = name;
    // Opened without truncation first: if the name turns out to be the
    // genotype file under another spelling, nothing has been lost.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error_number = errno;
        throw Failure(exit_status::input_problem,
                         "fourfold: " + name + ": cannot open the report: " + std::strerror(error_number));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && FileIdentity{info.st_dev, info.st_ino} == input) {
        ::close(fd);
        throw Failure(exit_status::input_problem,
                         "fourfold: " + name + ": this is the genotype file; choose another name for the report");
    }
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error_number = errno;
        ::close(fd);
        throw Failure(exit_status::input_problem,
                         "fourfold: " + name + ": cannot empty the report: " + std::strerror(error_number));
    }
    fd_ = fd;
}

void ReportFile::open_standard_output()
{
    name_ = "standard output";
    fd_ = STDOUT_FILENO;
}

void ReportFile::write(std::string_view text)
{
    std::size_t start = 0;
    for (std::size_t at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', start)) {
        buffer_.append(text.substr(start, at - start));
        buffer_.append("\r\n");
        start = at + 1;
    }
    buffer_.append(text.substr(start));
    if (buffer_.size() >= flush_threshold)
        flush();
}

void ReportFile::flush()
{
    std::size_t done = 0;
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail("cannot write the report", errno);
        }
        done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

void ReportFile::close()
{
    if (fd_ < 0)
        return;
    flush();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        const int error_number = errno;
        fail("cannot close the report", error_number);
    }
}
