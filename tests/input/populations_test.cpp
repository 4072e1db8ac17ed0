// Populations from a file and from a column of the table: their order,
// their individuals, the data of each exactly as a letter file of those
// individuals reads, the warnings, and an individual without population.

#include <gtest/gtest.h>
#include <sstream>

#include "core/failure.hpp"
#include "input/populations.hpp"
#include "input/read_genotypes.hpp"
#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace {

// Reads one fixture in two ways that differ only in the site column: it either gives each
// individual its population or is ignored, so that a plan made from a separate file can be
// compared with one made from the column.
GenotypeData sizes_table(bool with_column)
{
    ReaderOptions options;
    options.format = InputFormat::sizes;
    if (with_column)
        options.pop_column = "site";
    else
        options.ignore_columns = {"site"};
    return read_genotypes(fixture("sizes_repeat.csv").string(), options);
}

// The lines of the letter file that belong to the named individuals.
std::string letter_file_of(const std::string& letters, const std::vector<std::string>& individuals)
{
    // The header line is kept whatever the names are. The other lines keep the order they have in
    // the letter file, not the order of the names asked for.
    std::istringstream in(letters);
    std::string line, kept;
    std::getline(in, line);
    kept = line + "\n";
    // A line belongs to a name only when it begins with the name and a space, so I1 does not take
    // a line of I10. A name listed twice would write its line twice.
    while (std::getline(in, line))
        for (const std::string& name : individuals)
            if (line.rfind(name + " ", 0) == 0)
                kept += line + "\n";
    return kept;
}

TEST(Populations, FromAFileInOrderOfFirstAppearanceWithWarnings)
{
    const GenotypeData data = sizes_table(false);
    const PopulationsFile file = read_populations_file(fixture("sizes.populations.tsv").string());
    const PopulationPlan plan = plan_populations(data, "in.csv", file, false);
    EXPECT_EQ(plan.names, (std::vector<std::string>{"north", "south", "east"}));
    EXPECT_EQ(plan.sizes, (std::vector<int>{3, 2, 1}));
    // Individuals count from 1, so entry 0 is a filler of -1. Then I1, I2 and I5 hold 0 (north),
    // I3 and I4 hold 1 (south) and I6 holds 2 (east), which gives the sizes 3, 2 and 1.
    EXPECT_EQ(plan.population_of, (std::vector<int>{-1, 0, 0, 1, 1, 0, 2}));
    const std::string path = fixture("sizes.populations.tsv").string();
    // The vectors are compared whole, so the order of the warnings counts too. The name in.csv is
    // only the text passed to the plan above; the table was read from the fixture.
    EXPECT_EQ(plan.warnings,
              (std::vector<std::string>{
                  "fourfold: warning: " + path + ": 1 individual named here is not in in.csv: I9",
                  "fourfold: warning: " + path + ": population nowhere has no individual in in.csv and no report"}));

    // The column of the table gives the same populations.
    const PopulationPlan from_column = plan_populations_from_column(sizes_table(true));
    EXPECT_EQ(from_column.names, plan.names);
    EXPECT_EQ(from_column.population_of, plan.population_of);
    EXPECT_TRUE(from_column.warnings.empty());
}

// Each population's data is a letter file of its individuals: the same
// letter file, labels and report.
TEST(Populations, EachReadsAsALetterFileOfItsIndividuals)
{
    const GenotypeData data = sizes_table(true);
    const PopulationPlan plan = plan_populations_from_column(data);
    const std::string whole = letter_file_text(data);
    // Listed in the order of plan.names, since p indexes both.
    const std::vector<std::vector<std::string>> members = {{"I1", "I2", "I5"}, {"I3", "I4"}, {"I6"}};
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(plan.names[static_cast<std::size_t>(p)]);
        GenotypeData part = population_data(data, plan, p);
        const std::string expected = letter_file_of(whole, members[static_cast<std::size_t>(p)]);
        EXPECT_EQ(letter_file_text(part), expected);
        // A population keeps the label table of the whole data, even for alleles that none of its
        // individuals carries.
        EXPECT_EQ(labels_table_text(part), labels_table_text(data));
        // One entry more than the members, for the unused place 0: north has 3 individuals and 4
        // entries.
        EXPECT_EQ(part.populations.size(), members[static_cast<std::size_t>(p)].size() + 1);

        ScratchDir dir;
        write_file(dir / "pop.txt", expected);
        ReaderOptions names;
        names.names = true;
        // This must stay the last use of part, which is moved into its report here.
        EXPECT_EQ(first_difference(report_text(read_genotypes((dir / "pop.txt").string(), names)),
                                   report_text(std::move(part))),
                  "");
    }
}

// Joins status and message into one string, so that a single comparison checks both. Only a
// Failure is caught; another exception leaves the function and fails the test.
std::string failure_of(const std::function<void()>& run)
{
    try {
        run();
    } catch (const Failure& failure) {
        return std::to_string(failure.status()) + " " + failure.what();
    }
    return "no failure";
}

TEST(Populations, AnIndividualWithoutPopulationIsRefusedUnlessSkipped)
{
    const GenotypeData data = sizes_table(false);
    ScratchDir dir;
    const std::string path = (dir / "pops.csv").string();
    // I6 is in the table but left out here.
    write_file(path, "I1,north\nI2,north\nI3,south\nI4,south\nI5,north\n");
    const PopulationsFile file = read_populations_file(path);
    EXPECT_EQ(failure_of([&] { plan_populations(data, "in.csv", file, false); }),
              "1 fourfold: " + path +
                  ": the individual 'I6' of in.csv has no population here (add it, or leave such individuals out with "
                  "--unassigned skip)");
    const PopulationPlan plan = plan_populations(data, "in.csv", file, true);
    // The skipped I6 gets -1, the same value as the filler in place 0.
    EXPECT_EQ(plan.population_of, (std::vector<int>{-1, 0, 0, 1, 1, 0, -1}));
    EXPECT_TRUE(plan.warnings.empty());

    write_file(path, "J1,north\nJ2,south\n");
    // Skipping is on, yet a file that matches no individual at all is still refused. The file is
    // read again inside the call because its text has just been replaced.
    EXPECT_EQ(failure_of([&] { plan_populations(data, "in.csv", read_populations_file(path), true); }),
              "1 fourfold: " + path + ": names none of the individuals of in.csv");
}

TEST(Populations, TheWarningNamesTheFirstFewAbsentIndividuals)
{
    const GenotypeData data = sizes_table(false);
    ScratchDir dir;
    const std::string path = (dir / "pops.tsv").string();
    // All six individuals of the table have a population, so only the X names added below can
    // cause a warning.
    std::string text = "I1\tP\nI2\tP\nI3\tP\nI4\tP\nI5\tP\nI6\tP\n";
    for (int k = 1; k <= 7; ++k)
        text.append("X").append(std::to_string(k)).append("\tP\n");
    write_file(path, text);
    const PopulationPlan plan = plan_populations(data, "in.csv", read_populations_file(path), false);
    // The count covers all seven absent names, while the list stops after five and ends in dots.
    EXPECT_EQ(plan.warnings, (std::vector<std::string>{"fourfold: warning: " + path +
                                                       ": 7 individuals named here are not in in.csv: X1, X2, X3, X4, "
                                                       "X5, ..."}));
}

// The same individual twice in one population is taken once (the refusals
// of populations files are in tests/e2e/reader_catalogue_test.cpp).
TEST(Populations, AnIndividualNamedTwiceInOnePopulationIsTakenOnce)
{
    ScratchDir dir;
    write_file(dir / "pops.txt", "I1,north\r\nI1,north\r\nI2,south\r\n");
    // Three lines leave two entries, one for I1 and one for I2.
    EXPECT_EQ(read_populations_file((dir / "pops.txt").string()).entries.size(), 2u);
}

}  // namespace
