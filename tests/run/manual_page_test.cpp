// The manual page renders without a warning and documents every option of
// the parser's table.

#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "run/option_table.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

fs::path manual_page() { return source_dir() / "docs" / "fourfold.1"; }

// What a command prints on standard output and standard error together.
std::string output_of(const std::string& command, int& status)
{
    std::string text;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        status = -1;
        return text;
    }
    std::array<char, 4096> chunk;
    std::size_t got;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        text.append(chunk.data(), got);
    status = ::pclose(pipe);
    return text;
}

bool have(const char* tool)
{
    int status = 0;
    output_of(std::string("command -v ") + tool + " >/dev/null 2>&1", status);
    return status == 0;
}

TEST(ManualPage, RendersWithoutWarnings)
{
    bool checked = false;
    int status = 0;
    if (have("groff")) {
        const std::string warnings =
            output_of("groff -man -Tutf8 -ww '" + manual_page().string() + "' 2>&1 >/dev/null", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(warnings, "");
        checked = true;
    }
    if (have("mandoc")) {
        const std::string lint = output_of("mandoc -Tlint '" + manual_page().string() + "' 2>&1", status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(lint, "");
        checked = true;
    }
    if (!checked)
        GTEST_SKIP() << "neither groff nor mandoc is installed (Debian: groff-base, mandoc)";
}

// The page writes a dash as "\-": every option appears as --name (and -x
// where it has a short form), a hyphen within the name written "\-" too.
TEST(ManualPage, DocumentsEveryOptionOfTheParser)
{
    const std::string page = read_file(manual_page());
    ASSERT_FALSE(page.empty()) << manual_page();
    for (const OptionSpec& spec : option_table()) {
        std::string long_name = "\\-\\-";
        for (const char* c = spec.long_name; *c != '\0'; ++c)
            long_name += *c == '-' ? std::string("\\-") : std::string(1, *c);
        EXPECT_NE(page.find(long_name), std::string::npos) << spec.long_name;
        if (spec.short_name != 0) {
            EXPECT_NE(page.find(std::string("\\-") + spec.short_name + " "), std::string::npos) << spec.short_name;
        }
    }
}

}  // namespace
