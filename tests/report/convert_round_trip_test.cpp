// convert on every fixture: the letter file and labels table it writes,
// read back as a letter file (with names where the input had them, and the
// labels), give the same genotypes, names and labels, and the same report.

#include <gtest/gtest.h>

#include "core/failure.hpp"
#include "input/read_genotypes.hpp"
#include "input/input_file.hpp"
#include "report/letter_file_writer.hpp"
#include "support/genotype_data.hpp"
#include "support/reader_fixtures.hpp"
#include "support/run_binary.hpp"

namespace {

class ConvertRoundTrip : public ::testing::TestWithParam<ReaderFixture> {};

TEST_P(ConvertRoundTrip, AnalysingTheOutputGivesTheReportOfTheInput)
{
    const ReaderFixture& c = GetParam();
    GenotypeData input = read_genotypes(fixture(c.file).string(), c.options);
    ScratchDir dir;
    const std::string out = (dir / "out.txt").string();
    write_converted(input, out, FileIdentity{});
    EXPECT_EQ(read_file(out), letter_file_text(input));
    EXPECT_EQ(read_file(labels_file_name(out)), labels_table_text(input));

    ReaderOptions back_options;
    back_options.names = input.has_individual_names();
    back_options.labels_file = labels_file_name(out);
    GenotypeData back = read_genotypes(out, back_options);
    EXPECT_EQ(back.individual_names, input.individual_names);
    EXPECT_EQ(back.names, input.names);
    EXPECT_EQ(labels_table_text(back), labels_table_text(input));
    EXPECT_EQ(letter_file_text(back), letter_file_text(input));
    EXPECT_EQ(first_difference(report_text(std::move(input)), report_text(std::move(back))), "");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ConvertRoundTrip, ::testing::ValuesIn(reader_fixtures()),
                         [](const auto& info) { return info.param.name; });

// Names the letter format cannot hold are refused before anything is
// written; the output may not be the input itself.
TEST(Convert, RefusesWhatALetterFileCannotHoldAndTheInputItself)
{
    ScratchDir dir;
    write_file(dir / "in.vcf", "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS 1\n"
                               "1\t5\trs 5\tA\tC\t.\t.\t.\tGT\t0/0/1/1\n");
    GenotypeData data = read_genotypes((dir / "in.vcf").string(), ReaderOptions{});
    const std::string out = (dir / "out.txt").string();
    try {
        write_converted(data, out, FileIdentity{});
        ADD_FAILURE() << "a locus name with a blank was written";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.status(), 1);
        EXPECT_EQ(std::string(failure.what()),
                  "fourfold: " + out + ": cannot write the letter file: the locus name 'rs 5' holds a blank or a "
                                       "control byte, which a letter file cannot hold in a name");
    }
    data.names[1] = "rs5";
    try {
        write_converted(data, out, FileIdentity{});
        ADD_FAILURE() << "an individual name with a blank was written";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "fourfold: " + out + ": cannot write the letter file: the individual name 'S 1' holds a blank or "
                                       "a control byte, which a letter file cannot hold in a name");
    }
    EXPECT_FALSE(std::filesystem::exists(out));

    data.individual_names[1] = "S1";
    const std::string input = (dir / "in.vcf").string();
    const std::string before = read_file(input);
    try {
        write_converted(data, input, identity_of_file(input));
        ADD_FAILURE() << "the input was overwritten";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "fourfold: " + input + ": this is the genotype file; choose another name for the letter file");
    }
    EXPECT_EQ(read_file(input), before);
}

// The first bytes of a letter file tell its encoding, so a first locus name
// that begins with a byte-order mark (a marker so named in the middle of a
// table) must not stand at the very start of the file: UTF-8's would be
// dropped, UTF-16's refused.
TEST(Convert, KeepsAByteOrderMarkThatBeginsTheFirstLocusName)
{
    for (const std::string mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
        SCOPED_TRACE(testing::PrintToString(mark));
        ScratchDir dir;
        write_file(dir / "in.csv", "marker,S1,S2\n" + mark + "m1,0,1\nm2,2,3\n");
        ReaderOptions dosage;
        dosage.format = InputFormat::dosage;
        const GenotypeData data = read_genotypes((dir / "in.csv").string(), dosage);
        ASSERT_EQ(data.names[1], mark + "m1");
        const std::string out = (dir / "out.txt").string();
        write_converted(data, out, FileIdentity{});
        ReaderOptions back_options;
        back_options.names = true;
        const GenotypeData back = read_genotypes(out, back_options);
        EXPECT_EQ(back.names, data.names);
        EXPECT_EQ(letter_file_text(back), letter_file_text(data));
    }
}

}  // namespace
