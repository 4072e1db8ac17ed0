// A refused memory request anywhere, the standard library's included, ends
// the run with the three-line report and status 1, never an abort; threads
// that cannot be started leave their work to the threads there are.

#include <gtest/gtest.h>
#include <string>

#include "support/address_sanitizer.hpp"
#include "support/run_binary.hpp"

namespace {

// A header name of 70 MB grows a string past what 150 MB of address space
// allows: the request is refused inside the standard library.
TEST(MemoryRefusal, StandardLibraryRequestGivesTheThreeLineReport)
{
    if (under_address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
    ScratchDir dir;
    write_file(dir / "in.txt", std::string(70'000'000, 'L') + "\nAAAA\n");
    BinaryOptions options;
    options.address_space_limit = 150'000'000;
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\nn\nout.txt\n", options);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "Run-time error...\nallocation failure\n...now exiting to system...\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
}

// Under a limit on the address space that leaves room for a one-thread run
// but for no thread's stack beside it, a run asked for 15 threads starts
// none and writes the one-thread report (it used to stop, unable to start a
// thread).
TEST(MemoryRefusal, ThreadsThatCannotStartLeaveTheWorkToTheOthers)
{
    if (under_address_sanitizer)
        GTEST_SKIP() << "AddressSanitizer cannot run under a limit on the address space";
    ScratchDir dir;
    std::string text;
    for (int locus = 1; locus <= 2000; ++locus)
        text += (locus == 1 ? "L" : " L") + std::to_string(locus);
    text += "\n";
    for (int k = 0; k < 300; ++k) {
        for (int locus = 0; locus < 2000; ++locus)
            text += (k + locus) % 7 == 0 ? "A B A B  " : (k * 3 + locus) % 5 == 0 ? "A A B C  " : "A A A A  ";
        text += "\n";
    }
    write_file(dir / "in.txt", text);
    const auto run = [&](int threads, std::uint64_t limit, const std::string& out) {
        BinaryOptions options;
        options.args = {"-q", "--threads", std::to_string(threads), "-o", out, "in.txt"};
        options.address_space_limit = limit;
        options.stack_limit = std::uint64_t{8} << 20;
        return run_fourfold_binary(dir.path(), "", options);
    };
    // The least address space, to a MiB, that a one-thread run needs.
    std::uint64_t low = std::uint64_t{8} << 20, high = std::uint64_t{1} << 30;
    ASSERT_EQ(run(1, high, "one.txt").status, 0);
    while (high - low > (std::uint64_t{1} << 20)) {
        const std::uint64_t middle = low + (high - low) / 2;
        (run(1, middle, "probe.txt").status == 0 ? high : low) = middle;
    }
    const BinaryResult many = run(15, high + (std::uint64_t{4} << 20), "many.txt");
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_EQ(many.err, "");
    const auto without_first_line = [&](const char* name) {
        const std::string report = read_file(dir / name);
        return report.substr(report.find('\n'));
    };
    EXPECT_EQ(without_first_line("many.txt"), without_first_line("one.txt"));
}

}  // namespace
