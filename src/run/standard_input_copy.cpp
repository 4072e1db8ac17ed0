/*
 * Copies standard input, to its end, into a fresh temporary file whose path the reader can then
 * open by name. The constructor does all the work, so a finished object means a complete, closed
 * copy; any failure removes the file again and leaves as a Failure.
 */
#include "run/standard_input_copy.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "core/failure.hpp"

namespace {

constexpr std::size_t chunk_bytes = 1 << 16;

[[noreturn]] void fail(const std::string& what, int error_number)
{
    throw Failure(exit_status::input_problem, "fourfold: -: " + what + ": " + std::strerror(error_number));
}

}  // namespace

StandardInputCopy::StandardInputCopy()
{
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so the pattern then starts with /tmp.
    std::string pattern = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
    pattern += "/fourfold-stdin-XXXXXX";
    // mkstemp overwrites the X's in place, so pattern holds the real name only after this call.
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail("cannot make a temporary file for standard input in " + pattern.substr(0, pattern.rfind('/')), errno);
    path_ = pattern;
    removal_ = std::make_unique<RemovedOnTermination>(path_);
    // A constructor that throws never reaches its destructor, so the file must be unlinked here.
    try {
        copy_standard_input(fd);
    } catch (...) {
        ::unlink(path_.c_str());
        throw;
    }
}

// Owns fd from here on: it is closed on success and before either failure is thrown.
void StandardInputCopy::copy_standard_input(int fd)
{
    char chunk[chunk_bytes];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // Kept before close, which may set errno itself.
            const int error_number = errno;
            ::close(fd);
            fail("cannot read standard input", error_number);
        }
        if (got == 0)
            break;
        // write may take fewer bytes than asked: of 65536 read, 40000 may go first and the other
        // 25536 follow from chunk + 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(fd, chunk + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0) {
                const int error_number = errno;
                ::close(fd);
                fail("cannot keep standard input in " + path_, error_number);
            }
            done += put;
        }
    }
    // Some file systems report a failed write only at close.
    if (::close(fd) != 0)
        fail("cannot keep standard input in " + path_, errno);
}

StandardInputCopy::~StandardInputCopy()
{
    if (!path_.empty())
        ::unlink(path_.c_str());
}
