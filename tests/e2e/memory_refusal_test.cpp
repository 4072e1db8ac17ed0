// A refused memory request anywhere, the standard library's included, ends
// the run with the three-line report and status 1, never an abort.

#include <gtest/gtest.h>
#include <string>

#include "support/run_binary.hpp"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool under_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool under_address_sanitizer = true;
#else
constexpr bool under_address_sanitizer = false;
#endif
#else
constexpr bool under_address_sanitizer = false;
#endif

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

}  // namespace
