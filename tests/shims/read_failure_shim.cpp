// Preloaded into the binary by the end-to-end tests (LD_PRELOAD) to make the
// reads of one file fail from a given offset on with EIO, as a failing disk
// does: read() and pread() of a descriptor whose path holds the text of
// FOURFOLD_TEST_READ_FAILS_IN fail once they reach byte
// FOURFOLD_TEST_READ_FAILS_AT of it, and a read that would cross that byte
// stops short of it. Built without the sanitizers, whose runtime the
// binary brings.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The offset where reads of the watched file fail, or -1 for any other.
long long failing_offset(int fd)
{
    const char* name = std::getenv("FOURFOLD_TEST_READ_FAILS_IN");
    const char* at = std::getenv("FOURFOLD_TEST_READ_FAILS_AT");
    if (name == nullptr || at == nullptr)
        return -1;
    char link[64];
    char path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t length = ::readlink(link, path, sizeof path - 1);
    if (length <= 0)
        return -1;
    path[length] = '\0';
    return std::strstr(path, name) != nullptr ? std::atoll(at) : -1;
}

// The bytes a read of `size` at `offset` may take, or -1 (errno EIO).
long long allowed(int fd, long long offset, size_t size)
{
    const long long limit = failing_offset(fd);
    if (limit < 0)
        return static_cast<long long>(size);
    if (offset >= limit) {
        errno = EIO;
        return -1;
    }
    return offset + static_cast<long long>(size) > limit ? limit - offset : static_cast<long long>(size);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t size)
{
    using Read = ssize_t (*)(int, void*, size_t);
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    const long long take = allowed(fd, static_cast<long long>(::lseek(fd, 0, SEEK_CUR)), size);
    if (take < 0)
        return -1;
    return real(fd, buffer, static_cast<size_t>(take));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset)
{
    using Pread = ssize_t (*)(int, void*, size_t, off_t);
    static const auto real = reinterpret_cast<Pread>(dlsym(RTLD_NEXT, "pread"));
    const long long take = allowed(fd, static_cast<long long>(offset), size);
    if (take < 0)
        return -1;
    return real(fd, buffer, static_cast<size_t>(take), offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off_t offset)
{
    return pread(fd, buffer, size, offset);
}
