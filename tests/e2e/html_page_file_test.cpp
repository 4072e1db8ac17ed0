// The page of --html as a file: written beside the report, which stays the
// same; an earlier page replaced whole; never the genotype file; a page that
// cannot be created is refused like a report.

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

// Each instance owns a fresh scratch directory; dir is constructed before the constructor body
// runs, so the copy has somewhere to go.
struct PageRun {
    ScratchDir dir;
    PageRun() { fs::copy_file(source_dir() / "examples" / "willow-plot.txt", dir / "in.txt"); }
    // Standard input is empty, so a run gets all its choices from args.
    BinaryResult fourfold(std::vector<std::string> args)
    {
        BinaryOptions options;
        options.args = std::move(args);
        return run_fourfold_binary(dir.path(), "", options);
    }
};

TEST(HtmlPageFile, WrittenBesideTheReportWhichStaysTheSame)
{
    PageRun run;
    ASSERT_EQ(run.fourfold({"-q", "-o", "plain.report", "in.txt"}).status, 0);
    // An earlier, longer file of the page's name leaves nothing behind.
    write_file(run.dir / "page.html", std::string(1 << 20, 'x'));
    const BinaryResult result = run.fourfold({"-q", "--html", "page.html", "-o", "with.report", "in.txt"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out + result.err, "");
    // Both runs read in.txt, so once the header's date is masked the whole reports can be
    // compared.
    EXPECT_EQ(mask_header_date(read_file(run.dir / "with.report")),
              mask_header_date(read_file(run.dir / "plain.report")));
    const std::string page = read_file(run.dir / "page.html");
    // Searching backwards from position 0 can match only at the very start, making this a prefix
    // test.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    // The closing tag and its newline are 8 characters; a page shorter than that would make substr
    // throw.
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    // Looks for 101 x's in a row, which an overwrite without truncation would leave from the
    // 1,048,576 written earlier.
    EXPECT_EQ(page.find('x' + std::string(100, 'x')), std::string::npos);
    EXPECT_NE(page.find("<h1>fourfold: in.txt</h1>"), std::string::npos);
}

TEST(HtmlPageFile, RefusedWhereItCannotBeWritten)
{
    PageRun run;
    const std::string genotypes = read_file(run.dir / "in.txt");
    // The first row spells the input as ./in.txt, so comparing names as text would not detect the
    // clash. Refused files end with status 1, usage errors with 2.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"-q", "--html", "./in.txt", "-o", "/dev/null", "in.txt"},
         1,
         "fourfold: ./in.txt: this is the genotype file; choose another name for the page\n"},
        {{"-q", "--html", "no/such/folder/page.html", "-o", "/dev/null", "in.txt"},
         1,
         "fourfold: no/such/folder/page.html: cannot open the page: No such file or directory\n"},
        {{"--html", "-", "in.txt"}, 2, "fourfold: --html needs a file name for the page\nTry 'fourfold --help'.\n"},
    };
    for (const auto& c : cases) {
        // Index 2 is the page name in the first two rows but in.txt in the last; every row needs
        // at least three arguments.
        SCOPED_TRACE(c.args[2]);
        const BinaryResult result = run.fourfold(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.message);
        // Checked after each case because all rows share one directory.
        EXPECT_EQ(read_file(run.dir / "in.txt"), genotypes);
    }
}

}  // namespace
