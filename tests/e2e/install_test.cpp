// cmake --install puts the program and its manual page under a prefix, and
// the installed program runs.

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

TEST(Install, ProgramAndManualPageUnderThePrefix)
{
    ScratchDir prefix;
    const std::string command = std::string("'") + FOURFOLD_CMAKE + "' --install '" + FOURFOLD_BUILD_DIR +
                                "' --prefix '" + prefix.path().string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const fs::path program = prefix / "bin" / "fourfold";
    EXPECT_TRUE(fs::exists(program));
    EXPECT_EQ(read_file(prefix / "share" / "man" / "man1" / "fourfold.1"),
              read_file(source_dir() / "docs" / "fourfold.1"));
    // Built piece by piece: GCC 12 warns falsely of overlapping copies in a
    // long chain of string additions here.
    std::string run = "'";
    run += program.string();
    run += "' --version > '";
    run += (prefix / "version").string();
    run += "'";
    EXPECT_EQ(std::system(run.c_str()), 0);
    EXPECT_EQ(read_file(prefix / "version"), "fourfold 2.0.0\n");
}

}  // namespace
