#include "run/process_setup.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "core/termination_cleanup.hpp"

namespace {

// True when fd was closed and now leads to /dev/null. The descriptors are
// taken in order, so open() gives back the lowest free number: fd itself.
bool reopen_if_closed(int fd)
{
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
        return false;
    const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

}  // namespace

StandardStreams prepare_process()
{
    StandardStreams streams;
    streams.input_was_closed = reopen_if_closed(STDIN_FILENO);
    streams.output_was_closed = reopen_if_closed(STDOUT_FILENO);
    streams.error_was_closed = reopen_if_closed(STDERR_FILENO);
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    catch_termination_signals();
    return streams;
}
