// The bad inputs of every reader, each with the one message it must give:
// the file, the line or the site, and the problem, with status 1.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/genotype_data.hpp"
#include "support/run_binary.hpp"

namespace {

// Writes malformed input files one at a time and checks that reading each one fails with exactly
// one expected message. Each Refusal pairs the bytes of a bad file with the options it is read
// under and the text that must come back. The small builders below assemble the options and
// contents, refusals() lists the cases, and the parameterised test runs each of them in a scratch
// directory. The path is known only at run time, so the table holds a placeholder which the test
// fills in before comparing.
struct Refusal {
    // Becomes the last part of the test's name, so GoogleTest needs it unique in the table and
    // made only of letters, digits and underscores.
    const char* name;
    const char* file;  // the name the input is written under
    // The VCF cases give {} and so run with the default options under the name in.vcf; the table
    // cases set their format explicitly, and the last three turn on names.
    ReaderOptions options;
    // The whole content of the file. It may be empty, and it carries carriage returns or control
    // bytes where the case is about them.
    std::string bytes;
    // Must hold the placeholder once, since the test replaces only the first one found. The exit
    // status is left out here because the test puts it in front.
    std::string message;  // "{f}" stands for the input's path
};

// Sets only the format and leaves the other options at their defaults, so a case using it differs
// from its neighbours in format and bytes alone.
ReaderOptions as(InputFormat format)
{
    ReaderOptions options;
    options.format = format;
    return options;
}

// Builds on as() for the cases where a column is skipped or read as the population. Both arguments
// are taken by value and moved into the options, so callers can pass braced lists and literals
// directly.
ReaderOptions sizes_with(std::vector<std::string> ignore, std::string pop_column)
{
    ReaderOptions options = as(InputFormat::sizes);
    options.ignore_columns = std::move(ignore);
    options.pop_column = std::move(pop_column);
    return options;
}

const std::string vcf_head = "##fileformat=VCFv4.2\n"
                             "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n";

// Gives one record for the two samples of vcf_head. The defaults describe a plain A to G site at
// chr1:5 without an ID, so a case spells out only what it breaks. With the ID left at ".", the
// expected locus name is made from the place, chr1_5, and that is how two records at one position
// collide in the split-site case.
std::string vcf_site(const std::string& gt1, const std::string& gt2, const std::string& alt = "G",
                     const std::string& id = ".", const std::string& pos = "5")
{
    // The position is text rather than a number, so that a case can write one such as 5x. The
    // fields before the two genotypes must stay nine, as in the header, or each case would fail on
    // its column count instead of its own fault.
    return "chr1\t" + pos + "\t" + id + "\tA\t" + alt + "\t.\t.\t.\tGT\t" + gt1 + "\t" + gt2 + "\n";
}

// REF and 52 ALT alleles.
std::string alt_alleles(int count)
{
    std::string alt;
    // Each allele is a C followed by one more A than the last: CA, CAA, CAAA and so on. Their
    // lengths differ, so no two are equal and none equals the REF allele A. A count of 52
    // therefore makes 53 alleles with REF, one above the limit in the expected message.
    for (int k = 0; k < count; ++k)
        alt += (k > 0 ? "," : "") + std::string(1, 'C') + std::string(static_cast<std::size_t>(k + 1), 'A');
    return alt;
}

// Fourteen individuals with four new sizes each at one locus: the 53rd
// distinct size comes in the last row's first copy.
std::string fifty_three_sizes()
{
    std::string table = "id,L1\n";
    // Runs on across the rows and is never reset, which keeps every size distinct. Row I1 holds
    // 100/101/102/103, thirteen rows use up the 52 sizes 100 to 151, and I14 opens with 152, the
    // 53rd.
    int size = 100;
    for (int i = 1; i <= 14; ++i) {
        table += "I" + std::to_string(i) + ",";
        for (int c = 0; c < 4; ++c)
            table += (c > 0 ? "/" : "") + std::to_string(size++);
        table += "\n";
    }
    return table;
}

// Follows the quoted cell in a message, hence the leading space. Being a std::string, it can be
// joined to the literal before it with +, which two plain literals could not. The value -9 counts
// as missing while -1 is refused, and the dosage_minus_1 case holds that difference.
const std::string not_a_dosage =
    " is neither a dosage (0 to 4 copies of allele B) nor a genotype of four allele letters; NA, '.', -9 or an "
    "empty cell is a missing genotype";
// Shared by the cases of a malformed number, a negative size and a population column taken for a
// locus. As with dosages, -9 is a missing code but another negative such as -3 is an error.
const std::string not_a_size =
    " is not an allele size (a positive number; 0, NA, -9 or an empty cell is a copy not scored)";

std::vector<Refusal> refusals()
{
    // Used by the letter-file cases at the end of the table, where each line starts with an
    // individual's name.
    ReaderOptions names;
    names.names = true;
    // Entries are filled in the order of Refusal's fields, so a new case must keep that order. In
    // the control-byte case the input holds the real byte 0x01, since the escape ends before the
    // x, which is no hexadecimal digit; the message has a doubled backslash because the byte must
    // be reported as the visible text \x01.
    return {
        // VCF and BCF.
        {"vcf_ploidy_2", "in.vcf", {}, vcf_head + vcf_site("0/0/1/1", "0/1"),
         "fourfold: {f}:chr1:5: sample 'S2' has a GT of 2 copies; a tetraploid genotype has 4 (or give "
         "--other-ploidy missing)"},
        {"vcf_ploidy_6", "in.vcf", {}, vcf_head + vcf_site("0/0/1/1/1/1", "0/1/1/1"),
         "fourfold: {f}:chr1:5: sample 'S1' has a GT of 6 copies; a tetraploid genotype has 4 (or give "
         "--other-ploidy missing)"},
        {"vcf_53_alleles", "in.vcf", {}, vcf_head + vcf_site("0/0/1/1", "0/1/1/1", alt_alleles(52)),
         "fourfold: {f}:chr1:5: 53 alleles (REF and 52 ALT); a locus has at most 52 (A-Z, a-z)"},
        {"vcf_allele_beyond_alt", "in.vcf", {}, vcf_head + vcf_site("0/0/2/2", "0/1/1/1"),
         "fourfold: {f}:chr1:5: sample 'S1' has allele 2 in its GT, but the site has 2 alleles (0 to 1)"},
        {"vcf_no_gt", "in.vcf", {}, vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tDP\t3\t4\n",
         "fourfold: {f}:chr1:5: the site has no GT field; genotypes are read from GT"},
        {"vcf_gt_not_a_number", "in.vcf", {}, vcf_head + vcf_site("0/0/x/1", "0/1/1/1"),
         "fourfold: {f}:3: htslib cannot read the record of chr1:5"},
        {"vcf_short_record", "in.vcf", {}, vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\n",
         "fourfold: {f}:3: 10 columns, but the #CHROM line has 11 (9 and 2 samples)"},
        {"vcf_long_record", "in.vcf", {}, vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/0/0/1\t1/1/1/1\n",
         "fourfold: {f}:3: 12 columns, but the #CHROM line has 11 (9 and 2 samples)"},
        {"vcf_pos_not_a_number", "in.vcf", {}, vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G", ".", "5x"),
         "fourfold: {f}:3: POS '5x' is not a position"},
        {"vcf_duplicate_locus_name", "in.vcf", {},
         vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G", "rs1") + vcf_site("0/0/1/1", "0/1/1/1", "T", "rs1", "9"),
         "fourfold: {f}:chr1:9: the locus name 'rs1' is also the name of the site at chr1:5 (records split from "
         "one site are joined with bcftools norm -m+)"},
        {"vcf_split_multiallelic_site", "in.vcf", {},
         vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G") + vcf_site("0/0/1/1", "0/1/1/1", "T"),
         "fourfold: {f}:chr1:5: the locus name 'chr1_5' is also the name of the site at chr1:5 (records split "
         "from one site are joined with bcftools norm -m+)"},
        {"vcf_duplicate_sample", "in.vcf", {},
         "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS1\n" +
             vcf_site("0/0/1/1", "0/1/1/1"),
         "fourfold: {f}:2: the sample name 'S1' is given twice (columns 10 and 11)"},
        {"vcf_no_chrom_line", "in.vcf", {}, "##fileformat=VCFv4.2\n##source=test\n",
         "fourfold: {f}: ends before its #CHROM line (the column header)"},
        {"vcf_record_before_chrom_line", "in.vcf", {}, "##fileformat=VCFv4.2\n" + vcf_site("0/0/1/1", "0/1/1/1"),
         "fourfold: {f}:2: the meta-information lines (##...) must be followed by the #CHROM line"},
        {"vcf_no_sample", "in.vcf", {},
         "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\nchr1\t5\t.\tA\tG\t.\t.\t.\n",
         "fourfold: {f}:2: the #CHROM line names no sample; a site's genotypes are read from the sample columns"},
        {"vcf_no_site", "in.vcf", {}, vcf_head, "fourfold: {f}: holds no site after its header"},
        {"vcf_empty", "in.vcf", {}, "",
         "fourfold: {f}: is empty; a VCF file begins with its header (##fileformat=VCF...)"},
        {"vcf_letter_file", "in.vcf", {}, "L1\nAABB\n",
         "fourfold: {f}: is not a VCF or BCF file (a VCF file begins with ##fileformat=VCF)"},
        {"vcf_cr_line_ends", "in.vcf", {}, "##fileformat=VCFv4.2\r#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\r",
         "fourfold: {f}:1: holds a carriage return inside a line; VCF lines end in LF or CR LF"},

        // Dosage matrices.
        {"dosage_5", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,0,5\n",
         "fourfold: {f}:2: column 3 (S2): '5'" + not_a_dosage},
        {"dosage_minus_1", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,-1,2\n",
         "fourfold: {f}:2: column 2 (S1): '-1'" + not_a_dosage},
        {"dosage_2_5", "in.tsv", as(InputFormat::dosage), "marker\tS1\tS2\nm1\t2.5\t2\n",
         "fourfold: {f}:2: column 2 (S1): '2.5'" + not_a_dosage},
        {"dosage_short_row", "in.csv", as(InputFormat::dosage), "marker,chr,S1,S2\nm1,1,0,1\nm2,1,0\n",
         "fourfold: {f}:3: the row ends after column 3, but the header has 4 columns"},
        {"dosage_long_row", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,0,1,2\n",
         "fourfold: {f}:2: column 4 is past the last column of the header (3)"},
        {"dosage_duplicate_marker", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,0,1\n\nm1,2,2\n",
         "fourfold: {f}:4: column 1 (marker): the marker name 'm1' is also on line 2"},
        {"dosage_duplicate_individual", "in.csv", as(InputFormat::dosage), "marker,Pos,S1,S2,S1\nm1,3,0,1,2\n",
         "fourfold: {f}:1: the individual name 'S1' is given twice (columns 3 and 5)"},
        {"dosage_mixed_forms", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,AAGG,2\n",
         "fourfold: {f}:2: column 3 (S2): '2' is a dosage, but this marker's column 2 (S1) holds 'AAGG'"},
        {"dosage_string_of_3", "in.csv", as(InputFormat::dosage), "marker,S1,S2\nm1,AAGG,AGG\n",
         "fourfold: {f}:2: column 3 (S2): 'AGG' has 3 alleles; a tetraploid genotype has 4 (or give "
         "--other-ploidy missing)"},
        {"dosage_empty_header_name", "in.csv", as(InputFormat::dosage), "marker,S1,\nm1,0,1\n",
         "fourfold: {f}:1: column 3: the individual name is empty"},
        {"dosage_only_position_columns", "in.csv", as(InputFormat::dosage), "marker,CHROM,pos\nm1,1,5\n",
         "fourfold: {f}:1: names no individual column after the marker column"},
        {"dosage_header_only", "in.csv", as(InputFormat::dosage), "\nmarker,S1\n\n",
         "fourfold: {f}:2: the header is followed by no marker"},
        {"dosage_empty", "in.csv", as(InputFormat::dosage), "",
         "fourfold: {f}: holds no header line and no markers"},
        {"dosage_unclosed_quote", "in.csv", as(InputFormat::dosage), "marker,S1\n\"m1,0\n",
         "fourfold: {f}:2: column 1: a quoted cell is not closed on its line, or text follows its closing quote"},

        // Allele-size tables.
        {"sizes_not_a_number", "in.csv", as(InputFormat::sizes), "id,L1,L1,L1,L1\nI1,152,15x,160,160\n",
         "fourfold: {f}:2: column 3 (L1): '15x'" + not_a_size},
        {"sizes_negative", "in.csv", as(InputFormat::sizes), "id,L1\nI1,152/-3/160/160\n",
         "fourfold: {f}:2: column 2 (L1): '-3'" + not_a_size},
        {"sizes_duplicate_individual", "in.csv", as(InputFormat::sizes), "id,L1\nI1,152/152/0/0\nI1,152/152/0/0\n",
         "fourfold: {f}:3: column 1 (id): the individual 'I1' is also on line 2"},
        {"sizes_53_sizes", "in.csv", as(InputFormat::sizes), fifty_three_sizes(),
         "fourfold: {f}:15: column 2 (L1): a 53rd allele size at locus 'L1'; a locus has at most 52 (A-Z, a-z)"},
        {"sizes_three_copies_in_a_cell", "in.csv", as(InputFormat::sizes), "id,L1\nI1,152/156/160/160\nI2,152/156/160\n",
         "fourfold: {f}:3: column 2 (L1): '152/156/160' holds 3 copies; a tetraploid genotype has 4 (or give "
         "--other-ploidy missing)"},
        {"sizes_three_columns_of_a_locus", "in.csv", as(InputFormat::sizes),
         "id,L1,L1,L1,L2,L2,L2,L2\nI1,152,156,160,201,201,205,205\n",
         "fourfold: {f}:1: columns 2 to 4 give the locus name 'L1' 3 times; a locus has four columns, or one "
         "holding genotypes written 152/156/160/160"},
        {"sizes_column_that_is_no_locus", "in.csv", as(InputFormat::sizes),
         "id,site,L1,L1,L1,L1\nI1,north,152,156,160,160\n",
         "fourfold: {f}:1: columns 3 to 6 name the locus 'L1' four times, but the locus columns do not all come "
         "four by four (a column that is no locus is skipped with --ignore-columns, or read with --pop-column)"},
        {"sizes_columns_not_four_per_locus", "in.csv", as(InputFormat::sizes), "id,L1,L2,L3\nI1,152,156,160\n",
         "fourfold: {f}:1: the 3 locus columns are not four per locus, and line 2 holds single sizes, not genotypes "
         "written 152/156/160/160"},
        {"sizes_odd_suffixes", "in.csv", as(InputFormat::sizes), "id,L1a,L1b,L1c,L1x\nI1,152,156,160,160\n",
         "fourfold: {f}:1: columns 2 to 5 (L1a L1b L1c L1x) do not name one locus (one name four times, a name and "
         "three blank columns, or one stem with a-d, _1-_4 or .1-.4), and line 2 holds single sizes, not genotypes "
         "written 152/156/160/160"},
        {"sizes_duplicate_locus", "in.csv", as(InputFormat::sizes), "id,L1,L2,L1\nI1,152/152/0/0,,152/152/0/0\n",
         "fourfold: {f}:1: the locus name 'L1' is given twice (columns 2 and 4)"},
        {"sizes_unknown_ignored_column", "in.csv", sizes_with({"mothr"}, ""), "id,mother,L1\nI1,x,152/152/0/0\n",
         "fourfold: {f}:1: no column is named 'mothr' (given to --ignore-columns)"},
        {"sizes_unknown_pop_column", "in.csv", sizes_with({}, "pop"), "id,popn,L1\nI1,x,152/152/0/0\n",
         "fourfold: {f}:1: no column is named 'pop' (given to --pop-column)"},
        {"sizes_population_column_read_as_locus", "in.csv", as(InputFormat::sizes), "id,popn,L1\nI1,FR,152/152/0/0\n",
         "fourfold: {f}:2: column 2 (popn): 'FR'" + not_a_size},
        {"sizes_empty_population", "in.csv", sizes_with({}, "popn"), "id,popn,L1\nI1,,152/152/0/0\n",
         "fourfold: {f}:2: column 2 (popn): the population is empty"},
        {"sizes_empty_name", "in.csv", as(InputFormat::sizes), "id,L1\n,152/152/0/0\n",
         "fourfold: {f}:2: column 1 (id): the individual's name is empty"},
        {"sizes_no_locus", "in.csv", sizes_with({"note"}, ""), "id,note\nI1,x\n",
         "fourfold: {f}:1: names no locus column after the individual's name"},
        {"sizes_no_individual", "in.csv", as(InputFormat::sizes), "id,L1\n,,\n",
         "fourfold: {f}:1: the header is followed by no individual"},

        // Letter files read with names.
        {"letters_duplicate_name", "in.txt", names, "L1\nw1 AABB\nw2 ABCD\n\nw1 AAAA\n",
         "fourfold: {f}:5: the individual name 'w1' is also on line 2"},
        {"letters_name_with_a_control_byte", "in.txt", names, "L1\nw\x01x AABB\n",
         "fourfold: {f}:2: the individual's name 'w\\x01x' holds byte 0x01, a control character; individual names "
         "must be printable"},
        {"letters_name_without_alleles", "in.txt", names, "L1\nw1\nw2 ABCD\n",
         "fourfold: {f}:2: the first individual has 0 allele symbols, but one locus takes 4 (four copies of every "
         "locus)"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Refusal. Without it, a failing case would be shown as a dump of the struct's raw bytes instead
// of its name.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

// Needs no state of its own: it only carries the parameter that GetParam() returns.
class ReaderRefusals : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReaderRefusals, EndWithOneMessageNamingTheFileThePlaceAndTheProblem)
{
    const Refusal& r = GetParam();
    ScratchDir dir;
    const std::string path = (dir / r.file).string();
    write_file(path, r.bytes);
    // A copy, because the parameter is const and the path is written into the text.
    std::string expected = r.message;
    // The 3 is the length of the placeholder. A message lacking it makes find() return npos, and
    // replace() then throws std::out_of_range, so the case fails rather than being compared
    // without a path.
    expected.replace(expected.find("{f}"), 3, path);
    // Compares the status and the message as one string, "1 " and then the text. Equality is
    // exact, so a changed word, another line number or a second message fails the case.
    EXPECT_EQ(read_refusal(path, r.options), "1 " + expected);
}

// The lambda names each test after its case, for example
// Cases/ReaderRefusals.EndWithOneMessageNamingTheFileThePlaceAndTheProblem/vcf_ploidy_2, so one
// case can be picked with a filter. Otherwise they would be numbered, and adding a case in the
// middle would shift the numbers after it.
INSTANTIATE_TEST_SUITE_P(Cases, ReaderRefusals, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
