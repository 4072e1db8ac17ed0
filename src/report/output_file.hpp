#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <sys/types.h>

#include "core/file_identity.hpp"
#include "core/termination_cleanup.hpp"

// A file the program writes (the report, and any other output of a run),
// written so that an earlier file of the same name is replaced whole or not
// at all. A regular file, or a name that does not exist yet, is written to
// a new temporary file ".NAME.fourfold-XXXXXX" in the same folder, which is
// synced and renamed over the name only when the last byte is in; a run
// that fails or is stopped by a signal removes it, and the earlier file
// stays as it was. Two runs writing one name thus leave one complete file.
// A name that is a symbolic link stands for the link's target. A name that
// is not a regular file (/dev/stdout, /dev/null, a named pipe) is written
// directly, as is standard output.
//
// Problems met while preparing the file (a folder that cannot be written,
// the genotype file named as the output) end the run with status 1 before
// any work is done; a failed write, sync or rename ends it with status 255.
// Messages name the file as the user gave it.
class OutputFile {
public:
    // what: the file's part in the run, as messages name it ("report").
    explicit OutputFile(std::string what);
    // A file not finished is abandoned: the temporary file removed, a
    // direct destination closed.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Prepares the file named `name`, creating the temporary file; a name
    // that denotes the genotype file (same device and inode), however it is
    // spelled, is refused.
    void open(const std::string& name, FileIdentity input);
    // Writes to an open descriptor the program does not own (standard
    // output), shown in messages as `shown_name`; it is not closed.
    void open_descriptor(int fd, const std::string& shown_name);

    void write(std::string_view bytes);

    // Puts the file in place: sync and rename for a replaced file, close
    // for a direct one.
    void finish();

    const std::string& name() const { return name_; }

private:
    void open_directly(const std::string& path, FileIdentity input);
    void create_temporary(const std::string& path, const struct stat* existing);
    void abandon();
    [[noreturn]] void fail(int status, const std::string& problem, int error_number);

    std::string what_;
    std::string name_;        // as the user gave it
    std::string path_;        // the file renamed over, links followed
    std::string temporary_;   // empty when writing directly
    int fd_ = -1;
    bool owns_fd_ = true;
    // Bytes written to the temporary file, and those whose writing to the
    // disk has been started.
    off_t written_ = 0;
    off_t sent_ = 0;
    std::unique_ptr<RemovedOnTermination> removal_;
};
