// Where an output file's bytes end up: a regular file replaced whole (its
// mode kept), a new name created with the mode any new file gets, a link's
// target written with the link kept, and devices and pipes written
// directly; an output abandoned before it is finished leaves the earlier
// file as it was. No temporary file is ever left behind.

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "core/failure.hpp"
#include "report/output_file.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

void write_output(const std::string& name, const std::string& bytes)
{
    OutputFile output("report");
    output.open(name, FileIdentity{});
    output.write(bytes);
    output.finish();
}

mode_t mode_of(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

TEST(OutputFile, ANewNameGetsTheModeOfAnyNewFile)
{
    ScratchDir dir;
    const mode_t mask = ::umask(022);
    write_output((dir / "new.txt").string(), "new bytes");
    ::umask(mask);
    EXPECT_EQ(read_file(dir / "new.txt"), "new bytes");
    EXPECT_EQ(mode_of(dir / "new.txt"), 0644u);
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"new.txt"});
}

TEST(OutputFile, AnEarlierFileIsReplacedWithItsModeKept)
{
    ScratchDir dir;
    write_file(dir / "out.txt", "a much longer earlier report than the new one");
    ::chmod((dir / "out.txt").c_str(), 0604);
    write_output((dir / "out.txt").string(), "new");
    EXPECT_EQ(read_file(dir / "out.txt"), "new");
    EXPECT_EQ(mode_of(dir / "out.txt"), 0604u);
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"out.txt"});
}

TEST(OutputFile, AnAbandonedOutputLeavesTheEarlierFile)
{
    ScratchDir dir;
    write_file(dir / "out.txt", "earlier");
    {
        OutputFile output("report");
        output.open((dir / "out.txt").string(), FileIdentity{});
        output.write("half of a new report");
        EXPECT_EQ(file_names_in(dir.path()).size(), 2u) << "the new report is not beside the earlier one";
    }
    EXPECT_EQ(read_file(dir / "out.txt"), "earlier");
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"out.txt"});
}

// A link names its target: the target gets the new bytes, the link stays a
// link, whether the target exists yet or not, and through a chain of
// relative links in other folders.
TEST(OutputFile, ALinkStandsForItsTarget)
{
    ScratchDir dir;
    fs::create_directory(dir / "reports");
    write_file(dir / "reports" / "target.txt", "earlier");
    fs::create_symlink("reports/target.txt", dir / "link.txt");
    fs::create_symlink("../link.txt", dir / "reports" / "second-link.txt");
    fs::create_symlink("missing.txt", dir / "dangling.txt");

    write_output((dir / "reports" / "second-link.txt").string(), "through two links");
    EXPECT_EQ(read_file(dir / "reports" / "target.txt"), "through two links");
    EXPECT_TRUE(fs::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(fs::is_symlink(dir / "reports" / "second-link.txt"));

    write_output((dir / "dangling.txt").string(), "a new target");
    EXPECT_TRUE(fs::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(read_file(dir / "missing.txt"), "a new target");
    EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"dangling.txt", "link.txt", "missing.txt", "reports"}));
    EXPECT_EQ(file_names_in(dir / "reports"), (std::set<std::string>{"second-link.txt", "target.txt"}));
}

TEST(OutputFile, DevicesAndPipesAreWrittenDirectly)
{
    write_output("/dev/null", "discarded");

    ScratchDir dir;
    const fs::path pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] { received = read_file(pipe); });
    write_output(pipe.string(), "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{"pipe"});
}

// The longest name a folder takes still leaves room for the temporary
// file's name, which is cut to fit.
TEST(OutputFile, TheLongestNameIsWrittenToo)
{
    ScratchDir dir;
    const std::string name(255, 'n');
    write_file(dir / name, "earlier");
    write_output((dir / name).string(), "new");
    EXPECT_EQ(read_file(dir / name), "new");
    EXPECT_EQ(file_names_in(dir.path()), std::set<std::string>{name});
}

// The genotype file, reached by any name, is refused before anything is
// created beside it.
TEST(OutputFile, TheGenotypeFileIsRefusedUnderEveryName)
{
    ScratchDir dir;
    write_file(dir / "in.txt", "genotypes");
    fs::create_symlink("in.txt", dir / "link.txt");
    fs::create_hard_link(dir / "in.txt", dir / "same.txt");
    struct stat info {};
    ASSERT_EQ(::stat((dir / "in.txt").c_str(), &info), 0);
    const FileIdentity input{info.st_dev, info.st_ino};
    for (const std::string name : {"in.txt", "link.txt", "same.txt", "./in.txt"}) {
        SCOPED_TRACE(name);
        OutputFile output("report");
        const std::string path = (dir / name).string();
        try {
            output.open(path, input);
            ADD_FAILURE() << "not refused";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.status(), exit_status::input_problem);
            EXPECT_EQ(std::string(failure.what()),
                      "fourfold: " + path + ": this is the genotype file; choose another name for the report");
        }
    }
    EXPECT_EQ(read_file(dir / "in.txt"), "genotypes");
    EXPECT_EQ(file_names_in(dir.path()), (std::set<std::string>{"in.txt", "link.txt", "same.txt"}));
}

}  // namespace
