// A report that cannot be written to the end (a full disk, the file-size
// limit) ends the run with status 255 and a message naming the report and
// the failure, whether the disk fills in the middle of the report or only at
// its last write; an earlier report of that name keeps its bytes, and the
// unfinished one leaves no file behind.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sched.h>
#include <set>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// One locus of four individuals: a report of about 1 kB.
const std::string small_input = "L1\nAABB\nABBB\nAAAA\nABCD\n";

// 1,000 loci: a report of well over 64 kB, so the full disk is met by a
// write in the middle of the run, not by the last one.
std::string large_input()
{
    std::string text;
    for (int locus = 1; locus <= 1000; ++locus) {
        text += 'M';
        text += std::to_string(locus);
        text += locus < 1000 ? ' ' : '\n';
    }
    for (const char* genotype : {"AABB", "ABBB", "AAAB", "BBBB"}) {
        for (int locus = 1; locus <= 1000; ++locus)
            text += genotype;
        text += "\n";
    }
    return text;
}

struct WriteFailure {
    const char* name;
    std::string input;
    bool fill_first;  // fill the small disk before the run, so even the header does not fit
};

const std::string earlier_report = "an earlier report, kept\r\n";

struct Outcome {
    std::string skipped;  // why the small disk could not be made, or empty
    BinaryResult result;
    std::string report;   // the report's bytes after the run
    std::string listing;  // the small disk's files after the run, one a line
};

std::string listing_of(const fs::path& dir)
{
    std::string text;
    for (const std::string& name : file_names_in(dir))
        text += name + "\n";
    return text;
}

// Fields sent through the pipe from the child: a length line, then the bytes.
void append_field(std::string& message, const std::string& field)
{
    message += std::to_string(field.size());
    message += '\n';
    message += field;
}

std::string take_field(const std::string& message, std::size_t& at)
{
    const std::size_t line_end = message.find('\n', at);
    const std::size_t length = std::stoul(message.substr(at, line_end - at));
    at = line_end + 1 + length;
    return message.substr(line_end + 1, length);
}

// Runs the binary with its report on a tmpfs of 64 kB mounted over a folder
// of the scratch dir. The mount lives in a mount namespace of a child
// process of its own, so neither this test process nor the machine sees it.
Outcome run_on_small_disk(const ScratchDir& dir, const WriteFailure& row)
{
    int channel[2];
    if (::pipe(channel) != 0) {
        Outcome outcome;
        outcome.skipped = "no pipe";
        return outcome;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        std::string answer;
        const fs::path disk = dir / "small-disk";
        fs::create_directory(disk);
        if (::unshare(CLONE_NEWNS) != 0) {
            answer = std::string("skip: a private mount namespace cannot be made: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                   ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
            answer = std::string("skip: a small tmpfs cannot be mounted: ") + std::strerror(errno);
        } else {
            write_file(disk / "out.txt", earlier_report);
            if (row.fill_first) {
                const std::string block(4096, 'x');
                FILE* filler = std::fopen((disk / "filler").c_str(), "wb");
                while (filler != nullptr && std::fwrite(block.data(), 1, block.size(), filler) == block.size() &&
                       std::fflush(filler) == 0) {
                }
                if (filler != nullptr)
                    std::fclose(filler);
            }
            const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\nsmall-disk/out.txt\n");
            answer = "ran\n";
            append_field(answer, std::to_string(result.status));
            append_field(answer, result.err);
            append_field(answer, read_file(disk / "out.txt"));
            append_field(answer, listing_of(disk));
        }
        std::size_t done = 0;
        while (done < answer.size()) {
            const ssize_t n = ::write(channel[1], answer.data() + done, answer.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0)
        answer.append(buffer, static_cast<std::size_t>(n));
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);

    Outcome outcome;
    if (answer.rfind("skip: ", 0) == 0) {
        outcome.skipped = answer.substr(6);
        return outcome;
    }
    if (answer.rfind("ran\n", 0) != 0) {
        outcome.skipped = "the child running the binary gave no answer";
        return outcome;
    }
    std::size_t at = 4;
    outcome.result.status = std::stoi(take_field(answer, at));
    outcome.result.err = take_field(answer, at);
    outcome.report = take_field(answer, at);
    outcome.listing = take_field(answer, at);
    return outcome;
}

TEST(ReportWriteFailure, DevFullEndsWithStatus255AndTheFailureNamed)
{
    ScratchDir dir;
    write_file(dir / "in.txt", small_input);
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\n/dev/full\n");
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "fourfold: /dev/full: cannot write the report: No space left on device\n");
    EXPECT_EQ(read_file(dir / "in.txt"), small_input);
}

void PrintTo(const WriteFailure& row, std::ostream* out) { *out << row.name; }

class ReportOnFullDisk : public testing::TestWithParam<WriteFailure> {};

TEST_P(ReportOnFullDisk, EndsWithStatus255AndTheFailureNamed)
{
    const WriteFailure& row = GetParam();
    ScratchDir dir;
    write_file(dir / "in.txt", row.input);
    const Outcome outcome = run_on_small_disk(dir, row);
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.result.status, 255) << outcome.result.err;
    EXPECT_EQ(outcome.result.err,
              "fourfold: small-disk/out.txt: cannot write the report: No space left on device\n");
    EXPECT_EQ(outcome.report, earlier_report);
    EXPECT_EQ(outcome.listing, row.fill_first ? "filler\nout.txt\n" : "out.txt\n");
    EXPECT_EQ(read_file(dir / "in.txt"), row.input);
}

// Past the limit `ulimit -f` sets, a write fails instead of the process
// being killed by SIGXFSZ without a word.
TEST(ReportWriteFailure, FileSizeLimitEndsWithStatus255AndKeepsTheEarlierReport)
{
    ScratchDir dir;
    write_file(dir / "in.txt", large_input());
    write_file(dir / "out.txt", earlier_report);
    BinaryOptions options;
    options.file_size_limit = 16384;
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\nout.txt\n", options);
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.err, "fourfold: out.txt: cannot write the report: File too large\n");
    EXPECT_EQ(read_file(dir / "out.txt"), earlier_report);
    EXPECT_EQ(listing_of(dir.path()), "in.txt\nout.txt\n");
}

INSTANTIATE_TEST_SUITE_P(Rows, ReportOnFullDisk,
                         testing::Values(WriteFailure{"disk_fills_in_the_middle", large_input(), false},
                                         WriteFailure{"disk_full_from_the_start", small_input, true}),
                         [](const testing::TestParamInfo<WriteFailure>& info) { return std::string(info.param.name); });

}  // namespace
