/*
 * Replaces the named file's contents with a finished page in a fixed order: open, compare
 * identities, empty, write, close. Failures up to the emptying carry input_problem; those from the
 * first write on carry report_failed.
 */
#include "run/html_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

[[noreturn]] void fail(int status, const std::string& name, const char* what, int error_number)
{
    throw Failure(status, "fourfold: " + name + ": " + what + ": " + std::strerror(error_number));
}

}  // namespace

void save_html_page(const std::string& name, FileIdentity input, const std::string& page)
{
    // Opened without truncation first: if the name turns out to be the
    // genotype file under another spelling, nothing has been lost.
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(exit_status::input_problem, name, "cannot create the page", errno);
    // Device and inode are compared, not names, so a link to the genotype file is caught as well.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && FileIdentity{info.st_dev, info.st_ino} == input) {
        ::close(fd);
        throw Failure(exit_status::input_problem,
                      "fourfold: " + name + ": this is the genotype file; choose another name for the page");
    }
    // Without this, a page shorter than the earlier one would keep the old tail. Pipes and devices
    // have no length to cut.
    if (S_ISREG(info.st_mode) && ::ftruncate(fd, 0) != 0) {
        // Saved first because close may overwrite errno.
        const int error_number = errno;
        ::close(fd);
        fail(exit_status::input_problem, name, "cannot empty the page", error_number);
    }
    std::size_t done = 0;
    // A write may take only part: after 4096 of 10000 bytes, the next starts at offset 4096 with
    // 5904 left.
    while (done < page.size()) {
        const ssize_t n = ::write(fd, page.data() + done, page.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int error_number = errno;
            ::close(fd);
            fail(exit_status::report_failed, name, "cannot write the page", error_number);
        }
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        fail(exit_status::report_failed, name, "cannot write the page", errno);
}
