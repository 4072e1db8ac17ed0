/*
 * Sets up one temporary folder per process on first use, does the file work of a run inside it and
 * diverts standard error around that run. One Scratch object, reached through the_scratch(), holds
 * the paths and two descriptors that the helpers share. begin() points descriptor 2 at the capture
 * file, and end() restores it before reading that file back by path. Failures of setup abort
 * directly, while later ones go through broken(). A normal exit removes the folder, but an abort
 * skips exit handlers and leaves it in place.
 */
#include "fuzz_scratch.hpp"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {
namespace {

struct Scratch {
    std::string folder;      // removed at exit
    std::string run;         // folder/run
    std::string error_file;  // folder/stderr: the capture of standard error
    int original_error = -1;  // the standard error the process started with
    int capture = -1;
};

Scratch* scratch = nullptr;

void remove_scratch()
{
    if (scratch == nullptr)
        return;
    // rmdir removes only empty folders, so the order runs from the files in the run folder
    // outwards to the scratch folder.
    clear_run_folder();
    ::rmdir(scratch->run.c_str());
    ::unlink(scratch->error_file.c_str());
    ::rmdir(scratch->folder.c_str());
}

Scratch& the_scratch()
{
    if (scratch != nullptr)
        return *scratch;
    struct stat info {};
    std::string pattern = (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode)) ? "/dev/shm" : "/tmp";
    // A TMPDIR that is set and not empty wins over both defaults.
    if (const char* tmp = std::getenv("TMPDIR"); tmp != nullptr && *tmp != '\0')
        pattern = tmp;
    pattern += "/fourfold-fuzz-XXXXXX";
    // mkdtemp replaces the X characters in place, so from here on pattern holds the real folder
    // name.
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("fourfold fuzz: mkdtemp");
        std::abort();
    }
    scratch = new Scratch;
    scratch->folder = pattern;
    scratch->run = pattern + "/run";
    scratch->error_file = pattern + "/stderr";
    if (::mkdir(scratch->run.c_str(), 0700) != 0) {
        std::perror("fourfold fuzz: mkdir");
        std::abort();
    }
    // Asking for a descriptor of 3 or above keeps the copy off the standard streams, even if one
    // of them is closed.
    scratch->original_error = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    scratch->capture = ::open(scratch->error_file.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // broken() would write to original_error, which may be -1 here, so perror reports instead.
    if (scratch->original_error < 0 || scratch->capture < 0) {
        std::perror("fourfold fuzz: standard error");
        std::abort();
    }
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(scratch->original_error)));
    std::atexit(remove_scratch);
    return *scratch;
}

}  // namespace

const std::string& run_folder() { return the_scratch().run; }

std::string run_path(const std::string& name) { return run_folder() + "/" + name; }

std::set<std::string> run_listing()
{
    std::set<std::string> names;
    DIR* dir = ::opendir(run_folder().c_str());
    if (dir == nullptr)
        broken("cannot list the run folder", run_folder());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.insert(name);
    }
    ::closedir(dir);
    return names;
}

void clear_run_folder()
{
    // The listing is complete and its directory closed before the first unlink.
    for (const std::string& name : run_listing())
        ::unlink(run_path(name).c_str());
}

void write_whole(const std::string& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        broken("cannot write a file of the run", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // A short write is continued from done; a result of 0 counts as failure, so the loop
        // cannot spin without progress.
        if (n <= 0)
            broken("cannot write a file of the run", path);
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0)
        broken("cannot write a file of the run", path);
}

std::optional<std::string> read_whole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char chunk[65536];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0)
        bytes.append(chunk, static_cast<std::size_t>(n));
    ::close(fd);
    // n holds the last read's result: 0 at the end of the file, negative on an error, when the
    // partial bytes are dropped.
    if (n != 0)
        return std::nullopt;
    return bytes;
}

void broken(const std::string& what, const std::string& detail)
{
    const std::string line = "fourfold fuzz: " + what + ": " + detail + "\n";
    // Until the scratch exists nothing has been diverted, so descriptor 2 is still the original.
    const int fd = scratch != nullptr ? scratch->original_error : STDERR_FILENO;
    [[maybe_unused]] const ssize_t n = ::write(fd, line.data(), line.size());
    if (scratch != nullptr)
        ::dup2(scratch->original_error, STDERR_FILENO);
    std::abort();
}

void StandardErrorCapture::begin()
{
    Scratch& s = the_scratch();
    // dup2 shares the file offset, so truncating alone is not enough: after a run that wrote 300
    // bytes, the next would start at offset 300 behind 300 NUL bytes.
    if (::ftruncate(s.capture, 0) != 0 || ::lseek(s.capture, 0, SEEK_SET) != 0 ||
        ::dup2(s.capture, STDERR_FILENO) < 0)
        broken("cannot capture standard error", std::strerror(errno));
}

std::string StandardErrorCapture::end()
{
    Scratch& s = the_scratch();
    if (::dup2(s.original_error, STDERR_FILENO) < 0)
        broken("cannot give standard error back", std::strerror(errno));
    const std::optional<std::string> text = read_whole(s.error_file);
    if (!text)
        broken("cannot read what the run wrote on standard error", s.error_file);
    return *text;
}

std::uint32_t byte_sum(const std::uint8_t* data, std::size_t size)
{
    // Unsigned arithmetic wraps, and empty input gives 0. The bytes "AB" give 65 + 66 = 131, whose
    // two lowest bits are set.
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < size; ++at)
        sum += data[at];
    return sum;
}

}  // namespace fuzz
