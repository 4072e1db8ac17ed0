/*
 * Opens input files, reads them at given offsets and tells which file a name leads to. An input is
 * opened first and looked at afterwards through its descriptor, so the check concerns the very
 * file that will be read. Reads at an offset leave the descriptor's own position alone, so several
 * threads can share one descriptor.
 */
#include "input/input_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/shortened.hpp"

int open_input_file(const std::string& path, const std::string& name, const char* what)
{
    // Opened without waiting, so that a named pipe with no writer is
    // refused below instead of blocking the program.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // Kept at once, since building the message may change errno.
        const int error_number = errno;
        throw Failure(exit_status::input_problem,
                      "fourfold: " + shortened(name) + ": cannot open the " + what + ": " + std::strerror(error_number));
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0) {
        if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
            ::close(fd);
            throw Failure(exit_status::input_problem,
                          "fourfold: " + shortened(name) + ": is not a regular file; give the " + what + " on disk");
        }
    }
    // Only the non-blocking flag is taken off again; the other status flags stay.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

FileIdentity identity_of_file(const std::string& name)
{
    // stat follows symbolic links, so a link and its target give the same identity.
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0)
        return FileIdentity{};
    return FileIdentity{info.st_dev, info.st_ino};
}

std::size_t read_at(int fd, unsigned char* bytes, std::size_t size, off_t at, int& error)
{
    error = 0;
    std::size_t done = 0;
    while (done < size) {
        // After 60 of 100 bytes, the next call asks for 40 at offset at + 60.
        const ssize_t n = ::pread(fd, bytes + done, size - done, at + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            error = n < 0 ? errno : 0;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return done;
}
