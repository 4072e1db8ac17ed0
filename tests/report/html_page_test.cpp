// The page as a whole: its header, one section per population in the order
// given, and the exact tests' figures and columns only where a population
// has them.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/exact_summary.hpp"
#include "input/genotype_file.hpp"
#include "report/html_page.hpp"
#include "report/page_marks.hpp"
#include "run/analysis.hpp"
#include "support/run_binary.hpp"

namespace {

// Reads the example file, runs the analysis on it, renders pages from the result and checks them
// by searching the HTML text. The allele census is taken before the analysis, the order used for
// each set of tables here. Made-up exact-test results can be attached to a section, so the same
// data yields sections with and without those figures. One test compares two such sections on a
// single page; the other renders a single section named "all" and checks that the page refers to
// nothing outside itself.
RunTables example_tables(float alpha)
{
    GenotypeFile file((source_dir() / "examples" / "willow-plot.txt").string());
    RunTables tables;
    tables.input = file.read();
    take_allele_census(tables);
    analyse(tables, alpha);
    return tables;
}

// Fills in invented results instead of running the exact tests, so the expected page text is known
// in advance.
ExactSummary exact_for(const RunTables& tables)
{
    ExactSummary exact;
    exact.alpha = 0.0625;
    exact.alpha_lower = 0.01;
    exact.alpha_upper = 0.125;
    exact.log_likelihood_at_estimate = -40.0;
    // Nine points from 0 to 8/48, with the peak at k = 3: 3/48 is 0.0625, where the value is -40,
    // matching the estimate and the likelihood set above.
    for (int k = 0; k <= 8; ++k) {
        exact.profile.alpha.push_back(k / 48.0);
        exact.profile.log_likelihood.push_back(-40.0 - 100.0 * (k / 48.0 - 0.0625) * (k / 48.0 - 0.0625));
    }
    // Loci count from 1, so the vector has one extra entry and entry 0 keeps its defaults.
    exact.loci.resize(static_cast<std::size_t>(tables.locus_count()) + 1);
    for (std::size_t k = 1; k < exact.loci.size(); ++k) {
        exact.loci[k].n_used = 10;
        // Differs per locus, 0.2 for the first and 0.4 for the second, so a value can be traced to
        // its locus.
        exact.loci[k].p_ce = 0.2 * static_cast<double>(k);
        exact.loci[k].p_cd = 0.1;
    }
    return exact;
}

PageContext context()
{
    PageContext c;
    c.program_version = "9.8.7";
    // The angle brackets make the title check depend on escaping.
    c.input_name = "plots<1>.txt";
    c.alpha = 0.25f;
    // Years count from 1900 and months from 0, so 126, 11 and 20 give 2026-12-20; the offset of
    // 3600 seconds appears as +01:00.
    c.local_time.tm_year = 126;
    c.local_time.tm_mon = 11;
    c.local_time.tm_mday = 20;
    c.utc_offset_seconds = 3600;
    return c;
}

// The text of a page from its nth <section> to the end of that section.
std::string section_text(const std::string& page, std::size_t nth)
{
    std::size_t at = page.find("<section");
    for (std::size_t k = 0; k < nth && at != std::string::npos; ++k)
        at = page.find("<section", at + 1);
    // nth counts from 0. With too few sections the result is empty, and the closing tag itself is
    // left out.
    return at == std::string::npos ? "" : page.substr(at, page.find("</section>", at) - at);
}

TEST(HtmlPage, OneSectionPerPopulationWithItsOwnFigures)
{
    const RunTables north = example_tables(0.25f);
    const RunTables south = example_tables(0.25f);
    const ExactSummary south_exact = exact_for(south);
    // The sections are given addresses, so the tables and the exact summary must outlive the
    // html_page call.
    const std::vector<PageSection> sections = {{"north", &north, nullptr}, {"south <&> co", &south, &south_exact}};
    const std::string page = html_page(context(), sections);

    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 8), "</html>\n");
    EXPECT_NE(page.find("<title>fourfold: plots&lt;1&gt;.txt</title>"), std::string::npos);
    EXPECT_NE(page.find("2026-12-20T00:00:00+01:00"), std::string::npos);
    EXPECT_NE(page.find("fourfold 9.8.7"), std::string::npos);
    EXPECT_NE(page.find("<td>0.25 ("), std::string::npos) << "alpha not in the header";
    // The counts of each population link to its section; the estimate column
    // is there because one population has one.
    EXPECT_NE(page.find("<a href=\"#population-1\">north</a></td><td>12</td><td>4</td><td>13</td><td>NA</td>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"#population-2\">south &lt;&amp;&gt; co</a></td><td>12</td><td>4</td><td>13</td>"
                        "<td>0.0625 (95% interval 0.0100 to 0.1250)</td>"),
              std::string::npos);

    EXPECT_EQ(occurrences(page, "<section"), 2u);
    const std::string first = section_text(page, 0);
    const std::string second = section_text(page, 1);
    EXPECT_NE(first.find("<h2>Population north</h2>"), std::string::npos);
    EXPECT_NE(second.find("<h2>Population south &lt;&amp;&gt; co</h2>"), std::string::npos);
    for (const std::string* section : {&first, &second}) {
        EXPECT_EQ(occurrences(*section, "data-kind=\"genotype-classes\""), 4u);
        for (const char* kind : {"heterozygosity", "fixation", "alleles"})
            EXPECT_EQ(occurrences(*section, std::string("data-kind=\"") + kind + "\""), 1u) << kind;
        EXPECT_EQ(occurrences(*section, "<table class=\"loci\">"), 1u);
    }
    // Only the second population was given an exact summary, so these figures must be missing from
    // the first section.
    for (const char* kind : {"alpha-profile", "p-histogram"}) {
        EXPECT_EQ(occurrences(first, std::string("data-kind=\"") + kind + "\""), 0u) << kind;
        EXPECT_EQ(occurrences(second, std::string("data-kind=\"") + kind + "\""), 1u) << kind;
    }
    EXPECT_EQ(occurrences(first, "<th>p_boot_ce</th>"), 0u);
    EXPECT_EQ(occurrences(second, "<th>p_boot_ce</th>"), 1u);
    // These are the first locus's values: 0.2 times 1, and 0.1.
    EXPECT_NE(second.find("Monte Carlo p: Ce 0.2, Cd 0.1"), std::string::npos) << "exact-test P not beside the panel";
    EXPECT_NE(second.find("alpha estimated from the data: 0.0625"), std::string::npos);
}

TEST(HtmlPage, ARunWithoutPopulationsIsOneSectionOfAllIndividuals)
{
    const RunTables tables = example_tables(0.25f);
    const PageSection everyone{"all", &tables, nullptr};
    const std::string page = html_page(context(), std::span(&everyone, 1));
    EXPECT_EQ(occurrences(page, "<section"), 1u);
    EXPECT_NE(page.find("<h2>All individuals</h2>"), std::string::npos);
    // This text also begins "alpha estimated from the data", so one search rules out that sentence
    // too.
    EXPECT_EQ(page.find("alpha estimate"), std::string::npos);
    EXPECT_EQ(page.find("data-kind=\"alpha-profile\""), std::string::npos);
    // Every figure is drawn, none needs the script, and nothing is fetched.
    EXPECT_EQ(occurrences(page, "<svg "), occurrences(page, "viewBox=\"0 0 "));
    EXPECT_EQ(occurrences(page, "<script>"), 1u);
    // The "://" search matches an absolute address anywhere in the page, even in an attribute that
    // loads nothing, such as a namespace declaration on a drawing.
    for (const char* outside : {" src=", "://", "@import", "url(", "<link"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
}

}  // namespace
