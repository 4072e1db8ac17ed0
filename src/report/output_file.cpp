#include "report/output_file.hpp"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/failure.hpp"
#include "core/shortened.hpp"

namespace {

// As many links in a row as the system itself follows before ELOOP.
constexpr int most_link_hops = 40;
constexpr char temporary_mark[] = ".fourfold-";
constexpr std::size_t random_length = 6;

// The folder part of a path with its slash ("" for a bare name), and the
// last component.
std::string folder_prefix(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string last_component(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows the last component of path through symbolic links, so that the
// file renamed over is the link's target and the link itself stays. 0, or
// the error that stopped it.
int follow_links(std::string& path)
{
    for (int hop = 0; hop < most_link_hops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;  // what is there (or its absence) is for the caller to find
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target);
        if (length < 0)
            return errno;
        if (static_cast<std::size_t>(length) == sizeof target)
            return ENAMETOOLONG;
        const std::string link_target(target, static_cast<std::size_t>(length));
        path = link_target.front() == '/' ? link_target : folder_prefix(path) + link_target;
    }
    return ELOOP;
}

// Six letters and digits for a temporary name, from the system's random
// source or, where that is not at hand, from the clock and the process.
std::string random_letters()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t calls = 0;
    unsigned char bytes[random_length];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME, &now);
        std::uint64_t state = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                              (static_cast<std::uint64_t>(::getpid()) << 44) ^ ++calls;
        for (unsigned char& byte : bytes) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            byte = static_cast<unsigned char>(state >> 56);
        }
    }
    std::string letters;
    for (unsigned char byte : bytes)
        letters += alphabet[byte % (sizeof alphabet - 1)];
    return letters;
}

}  // namespace

OutputFile::OutputFile(std::string what) : what_(std::move(what)) {}

OutputFile::~OutputFile() { abandon(); }

void OutputFile::fail(int status, const std::string& problem, int error_number)
{
    abandon();
    std::string message = "fourfold: " + shortened(name_) + ": " + problem;
    if (error_number != 0)
        message += std::string(": ") + std::strerror(error_number);
    throw Failure(status, message);
}

void OutputFile::abandon()
{
    if (fd_ >= 0 && owns_fd_)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
    removal_.reset();
}

void OutputFile::open(const std::string& name, FileIdentity input)
{
    name_ = name;
    path_ = name;
    if (const int error_number = follow_links(path_))
        fail(exit_status::input_problem, "cannot open the " + what_, error_number);
    const std::string base = last_component(path_);
    struct stat info {};
    if (::stat(path_.c_str(), &info) != 0) {
        const int error_number = errno;
        // A name such as "" or "folder/" is left to the system to refuse.
        if (error_number != ENOENT || base.empty())
            fail(exit_status::input_problem, "cannot open the " + what_, error_number);
        create_temporary(path_, nullptr);
        return;
    }
    if (FileIdentity{info.st_dev, info.st_ino} == input)
        fail(exit_status::input_problem, "this is the genotype file; choose another name for the " + what_, 0);
    if (!S_ISREG(info.st_mode) || base.empty()) {
        open_directly(path_, input);
        return;
    }
    // A file the user may not write is not replaced either, though its
    // folder would allow it.
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
        fail(exit_status::input_problem, "cannot open the " + what_, errno);
    create_temporary(path_, &info);
}

void OutputFile::open_directly(const std::string& path, FileIdentity input)
{
    // Without O_CREAT: a regular file is never written in place.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        fail(exit_status::input_problem, "cannot open the " + what_, errno);
    fd_ = fd;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && FileIdentity{info.st_dev, info.st_ino} == input)
        fail(exit_status::input_problem, "this is the genotype file; choose another name for the " + what_, 0);
}

void OutputFile::create_temporary(const std::string& path, const struct stat* existing)
{
    // ".NAME.fourfold-XXXXXX", with NAME cut where the whole would pass the
    // longest name a folder takes.
    const std::string base = last_component(path);
    const std::size_t room = NAME_MAX - 1 - (sizeof temporary_mark - 1) - random_length;
    const std::string stem = folder_prefix(path) + "." + base.substr(0, room) + temporary_mark;
    if (stem.size() + random_length >= PATH_MAX)
        fail(exit_status::input_problem, "cannot open the " + what_, ENAMETOOLONG);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string temporary = stem + random_letters();
        // Marked for removal before it exists, so that no signal can come
        // between its creation and the mark.
        auto removal = std::make_unique<RemovedOnTermination>(temporary);
        // Mode 0666 less the umask (and the folder's default ACL), as any
        // new file gets; an existing file's owner and mode are copied below.
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            const int error_number = errno;
            removal.reset();  // the name is another file's
            if (error_number == EEXIST)
                continue;
            fail(exit_status::input_problem, "cannot open the " + what_, error_number);
        }
        fd_ = fd;
        temporary_ = std::move(temporary);
        removal_ = std::move(removal);
        if (existing != nullptr) {
            // Only root may give the new file the earlier owner; anyone may
            // give it a group of their own. Where neither is allowed it
            // keeps the user's own, the most the user could have made.
            if (existing->st_uid != ::geteuid() || existing->st_gid != ::getegid()) {
                const bool owner_kept = ::fchown(fd, existing->st_uid, existing->st_gid) == 0;
                if (!owner_kept && ::fchown(fd, static_cast<uid_t>(-1), existing->st_gid) != 0) {
                }
            }
            // Set after the owner, which clears some mode bits.
            ::fchmod(fd, existing->st_mode & 0777);
        }
        return;
    }
    fail(exit_status::input_problem, "cannot open the " + what_, EEXIST);
}

void OutputFile::open_descriptor(int fd, const std::string& shown_name)
{
    name_ = shown_name;
    path_.clear();
    fd_ = fd;
    owns_fd_ = false;
}

void OutputFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            fail(exit_status::report_failed, "cannot write the " + what_, errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        written_ += written;
    }
    // The disk starts on what has been written while the rest is made, so
    // that the sync before the rename waits for the last bytes only (a
    // panel's 14 MB report: the sync 3-4 ms when sent every 8 MiB, under 1
    // ms every MiB). A hint: where it fails, the sync still writes
    // everything and says so.
    constexpr off_t send_every = off_t{1} << 20;
    if (!temporary_.empty() && written_ - sent_ >= send_every) {
        ::sync_file_range(fd_, sent_, written_ - sent_, SYNC_FILE_RANGE_WRITE);
        sent_ = written_;
    }
}

void OutputFile::finish()
{
    if (fd_ < 0)
        return;
    if (temporary_.empty()) {
        const int fd = fd_;
        fd_ = -1;
        if (owns_fd_ && ::close(fd) != 0)
            fail(exit_status::report_failed, "cannot close the " + what_, errno);
        return;
    }
    // Every byte on the disk before the name points at the new file, so
    // that a crash leaves the earlier file or the new one, never an empty
    // one. (A file system that cannot sync files says EINVAL.)
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != ENOTSUP)
        fail(exit_status::report_failed, "cannot write the " + what_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail(exit_status::report_failed, "cannot close the " + what_, errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        fail(exit_status::report_failed, "cannot put the " + what_ + " in place", errno);
    temporary_.clear();
    removal_.reset();
    // The rename itself made lasting. The file is complete and in place
    // whatever this says, so a folder that cannot be synced is no failure.
    const std::string folder = folder_prefix(path_);
    const int folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) {
        ::fsync(folder_fd);
        ::close(folder_fd);
    }
}
