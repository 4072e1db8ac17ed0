#include "report/report_file.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "run/run_failure.hpp"

namespace {

constexpr std::size_t flush_threshold = 1 << 16;

// The report that is open, for the process exit of fatal_error.
ReportFile* open_report = nullptr;
bool exit_hook_registered = false;

void flush_open_report_at_exit()
{
    if (open_report != nullptr) {
        try {
            open_report->close();
        } catch (const RunFailure&) {
            // The process is already ending with the status of its own failure.
        }
    }
}

}  // namespace

ReportFile::~ReportFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (open_report == this)
        open_report = nullptr;
}

void ReportFile::fail(const char* what, int error_number)
{
    const std::string message = "fourfold: " + name_ + ": " + what + ": " + std::strerror(error_number);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    buffer_.clear();
    if (open_report == this)
        open_report = nullptr;
    throw RunFailure(status_report_failed, message);
}

void ReportFile::open(const std::string& name, dev_t input_device, ino_t input_inode)
{
    name_ = name;
    // Opened without truncation first: if the name turns out to be the
    // genotype file under another spelling, nothing has been lost.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) {
        const int error_number = errno;
        throw RunFailure(status_input_problem,
                         "fourfold: " + name + ": cannot open the report: " + std::strerror(error_number));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev == input_device && info.st_ino == input_inode) {
        ::close(fd);
        throw RunFailure(status_input_problem,
                         "fourfold: " + name + ": this is the genotype file; choose another name for the report");
    }
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        const int error_number = errno;
        ::close(fd);
        throw RunFailure(status_input_problem,
                         "fourfold: " + name + ": cannot empty the report: " + std::strerror(error_number));
    }
    fd_ = fd;
    open_report = this;
    if (!exit_hook_registered) {
        exit_hook_registered = true;
        std::atexit(flush_open_report_at_exit);
    }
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
    if (open_report == this)
        open_report = nullptr;
    if (::close(fd) != 0) {
        const int error_number = errno;
        fail("cannot close the report", error_number);
    }
}
