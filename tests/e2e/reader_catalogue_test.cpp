// The bad files of every reader but the letter one (whose catalogue is
// bad_input_catalogue_test.cpp), run through the real binary as a user
// types the command: VCF and BCF, dosage matrices, allele-size tables,
// letter files read with names, populations files and labels files. Each
// must end with its one message on standard error (the file, the line or
// the site, and the problem) and its status, leave no report and no
// temporary file behind, and leave every input as it was.

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/run_binary.hpp"
#include "support/vcf_forms.hpp"

namespace fs = std::filesystem;

namespace {

// Pairs hand-made bad inputs with the exact outcome the fourfold binary must give for them. An
// InputFile holds one file to write, and a BadFile joins such files to a command line, a message
// and an exit status. Small builders such as vcf() and sizes() fill in the parts that rows of one
// format share, and the functions ending in _rows gather the rows of each reader. The INSTANTIATE
// lines at the end hand those lists to ReaderCatalogue, whose one test writes a row's files into a
// fresh folder and runs the binary there on one thread and then on three.
struct InputFile {
    // Relative to the run's folder, which is why the expected messages can quote it without a
    // path.
    std::string name;
    // Exact content, carriage returns and NUL bytes included: a BCF row holds NULs, so the length
    // has to come from the string and never from a terminator.
    std::string bytes;
};

// One row of the catalogue. The rows are written as brace lists in member order, so a new member
// belongs at the end, with a default, or the existing rows shift.
struct BadFile {
    // Also the last part of the test's name, see row_name. The rows pass string literals, so the
    // pointer stays valid in the copies that googletest keeps.
    const char* name;
    // The thread count is not part of it: the test puts --threads before these arguments itself,
    // so a row must not depend on a count of its own.
    std::vector<std::string> arguments;  // the command line after "-o out.report"
    std::vector<InputFile> files;        // written into the run's folder
    // Compared as a whole, not searched for, so an extra warning fails the row too. A command-line
    // error has two lines here, the second being the hint at --help.
    std::string message;                 // all of standard error, without its last line end
    // Left out by rows whose files are at fault, which end with 1. The rows where an option does
    // not suit the format set 2.
    int status = 1;
};

// Found by googletest through the type of its argument. Without it a failing test would show the
// row as a dump of the object's raw bytes.
void PrintTo(const BadFile& row, std::ostream* out) { *out << row.name; }

// ---------------------------------------------------------------- VCF

const std::string vcf_head = "##fileformat=VCFv4.2\n"
                             "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n";

// Same two header lines as vcf_head, but ended by CR LF. vcf_site() ends its line in a bare LF, so
// the rows that use this head spell out their records to keep the line ends alike.
const std::string crlf_head = "##fileformat=VCFv4.2\r\n"
                              "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\r\n";

// One record for the two samples of the heads above. Nothing is checked, and pos is text rather
// than a number, so a row can pass a damaged field such as "5x" or "0/0/x/1". With the default id
// "." the site has no name of its own, and the expected messages call the locus by its position,
// chr1_5.
std::string vcf_site(const std::string& gt1, const std::string& gt2, const std::string& alt = "G",
                     const std::string& id = ".", const std::string& pos = "5")
{
    // Eleven columns, as many as the #CHROM line has: nine fixed ones and two samples. Rows that
    // need another number of columns, an empty REF or a FORMAT other than GT write their line by
    // hand.
    return "chr1\t" + pos + "\t" + id + "\tA\t" + alt + "\t.\t.\t.\tGT\t" + gt1 + "\t" + gt2 + "\n";
}

// count ALT alleles, all different.
std::string alt_alleles(int count)
{
    // For a count of 3 the result is "CA,CAA,CAAA".
    std::string alt;
    // Each allele has one A more than the one before, so no two are alike and none equals the REF
    // "A". A count of 52 makes 53 alleles with REF, the first number over the limit of 52.
    for (int k = 0; k < count; ++k)
        alt += (k > 0 ? "," : "") + std::string(1, 'C') + std::string(static_cast<std::size_t>(k + 1), 'A');
    return alt;
}

// A little-endian 32-bit length as BCF stores it.
std::string length_bytes(std::uint32_t length)
{
    // The four bytes are appended one at a time because they may be NUL, as the first one of
    // 0xFFFFFF00 is, and must still count towards the string's length.
    std::string bytes;
    // Lowest byte first: 0xF98B1F31 becomes 31 1F 8B F9, which read back as a little-endian number
    // is the 4186644273 that the message of bcf_header_length_past_the_end quotes. The shift binds
    // tighter than the &, so the mask applies to the shifted value.
    for (int k = 0; k < 4; ++k)
        bytes += static_cast<char>(length >> (8 * k) & 0xFF);
    return bytes;
}

// Declares the contig and the GT field, which vcf_head leaves out: BCF records refer to both by
// their index in the header, so the text has to define them before it can be turned into BCF.
const std::string bcf_head = "##fileformat=VCFv4.2\n##contig=<ID=chr1>\n"
                             "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                             "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS2\n";

// Takes finished binary content. The problem begins with its own colon, or with a colon and a
// site, because it is joined straight onto the file name.
BadFile bcf(const char* name, const std::string& bytes, const std::string& problem)
{
    return {name, {"in.bcf"}, {{"in.bcf", bytes}}, "fourfold: in.bcf" + problem};
}

// Builds a row for one VCF file, with any options given before the file name. Rows whose message
// does not begin with the file name cannot use it and are written out in full.
BadFile vcf(const char* name, const std::string& bytes, const std::string& problem,
            std::vector<std::string> options = {})
{
    // options is a copy of the caller's list, so the file name can be added to it. For
    // {"--partial", "missing"} the arguments become --partial missing in.vcf.
    options.push_back("in.vcf");
    return {name, options, {{"in.vcf", bytes}}, "fourfold: in.vcf" + problem};
}

// Derives the damaged binary rows from good BCF content, so that each differs from a readable file
// in one place and the message can only come from there.
std::vector<BadFile> vcf_rows()
{
    // A bgzip file ends with an empty block of 28 bytes as its end marker. The row bgzip_cut_short
    // removes exactly those bytes, so the data before them is still whole and only the missing
    // marker shows that something was cut.
    const std::string gzipped = bgzipped(vcf_head + vcf_site("0/0/1/1", "0/1/1/1"));
    // Two sites: chr1:5 is good, and at chr1:9 sample S2 has two copies. Unchanged, the content is
    // refused at the second site, and with its last five bytes gone the message names chr1:5 as
    // the last site read. The text of the header starts at byte 9, after five bytes of magic and
    // four of length. The sum below uses only the two low bytes of that length, which holds while
    // the header is shorter than 65536 bytes.
    const std::string binary =
        as_bcf(bcf_head + vcf_site("0/0/1/1", "0/1/1/1") + vcf_site("0/0/0/1", "0/1", "T", ".", "9"));
    // The first record's lengths follow the magic, the header's length and
    // the header.
    const std::size_t first_record = 9 + static_cast<unsigned char>(binary[5]) +
                                     256 * static_cast<std::size_t>(static_cast<unsigned char>(binary[6]));
    // The first record's REF, the typed string "A" before ALT "G", begun by
    // a NUL: to htslib an empty allele.
    std::string empty_ref = binary;
    // The byte 0x17 announces a string of one character. The literals are split because A is a
    // hexadecimal digit and would otherwise become part of the escape, and the length 4 is given
    // for the four bytes meant. The search starts past the header, so its text cannot match. If
    // nothing is found the content stays as it was and the row fails on its message, since the
    // binary then complains of chr1:9 instead.
    const std::size_t ref = empty_ref.find(std::string("\x17" "A" "\x17" "G", 4), first_record);
    if (ref != std::string::npos)
        empty_ref[ref + 1] = '\0';
    return {
        vcf("ploidy_2", vcf_head + vcf_site("0/0/1/1", "0/1"),
            ":chr1:5: sample 'S2' has a GT of 2 copies; a tetraploid genotype has 4 (or give --other-ploidy "
            "missing)"),
        vcf("ploidy_6", vcf_head + vcf_site("0/0/1/1/1/1", "0/1/1/1"),
            ":chr1:5: sample 'S1' has a GT of 6 copies; a tetraploid genotype has 4 (or give --other-ploidy "
            "missing)"),
        vcf("ploidy_6_with_partial_missing", vcf_head + vcf_site("0/0/1/1/1/1", "0/1/1/1"),
            ":chr1:5: sample 'S1' has a GT of 6 copies; a tetraploid genotype has 4 (or give --other-ploidy "
            "missing)",
            {"--partial", "missing"}),
        vcf("53_alleles", vcf_head + vcf_site("0/0/1/1", "0/1/1/1", alt_alleles(52)),
            ":chr1:5: 53 alleles (REF and 52 ALT); a locus has at most 52 (A-Z, a-z)"),
        vcf("allele_beyond_alt", vcf_head + vcf_site("0/0/2/2", "0/1/1/1"),
            ":chr1:5: sample 'S1' has allele 2 in its GT, but the site has 2 alleles (0 to 1)"),
        // An allele index past 63 is stored in two bytes, GT:DP puts it at
        // an odd address.
        vcf("allele_index_stored_in_two_bytes",
            vcf_head + "chr1\t10\t.\tA\tG\t.\t.\t.\tGT:DP\t0/0/1/121:5\t0/0/0/1:3\n",
            ":chr1:10: sample 'S1' has allele 121 in its GT, but the site has 2 alleles (0 to 1)"),
        vcf("gt_missing_from_format", vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tDP\t3\t4\n",
            ":chr1:5: the site has no GT field; genotypes are read from GT"),
        vcf("gt_not_a_number", vcf_head + vcf_site("0/0/x/1", "0/1/1/1"),
            ":3: htslib cannot read the record of chr1:5"),
        vcf("short_record", vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\n",
            ":3: 10 columns, but the #CHROM line has 11 (9 and 2 samples)"),
        vcf("long_record", vcf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/0/0/1\t1/1/1/1\n",
            ":3: 12 columns, but the #CHROM line has 11 (9 and 2 samples)"),
        vcf("pos_not_a_number", vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G", ".", "5x"),
            ":3: POS '5x' is not a position"),
        vcf("empty_ref", vcf_head + "chr1\t5\t.\t\tG\t.\t.\t.\tGT\t0/0/1/1\t0/1/1/1\n", ":3: REF is empty"),
        vcf("duplicate_locus_name",
            vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G", "rs1") + vcf_site("0/0/1/1", "0/1/1/1", "T", "rs1", "9"),
            ":chr1:9: the locus name 'rs1' is also the name of the site at chr1:5 (records split from one site "
            "are joined with bcftools norm -m+)"),
        vcf("split_multiallelic_site",
            vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G") + vcf_site("0/0/1/1", "0/1/1/1", "T"),
            ":chr1:5: the locus name 'chr1_5' is also the name of the site at chr1:5 (records split from one "
            "site are joined with bcftools norm -m+)"),
        vcf("locus_name_with_a_control_byte", vcf_head + vcf_site("0/0/1/1", "0/1/1/1", "G", "rs\x01"),
            ":chr1:5: the locus name 'rs\\x01' holds a control byte"),
        // A contig's name is taken with any bytes; a message shows its
        // control bytes as such, a carriage return ends no line.
        vcf("chromosome_name_with_an_escape",
            vcf_head + "ch\x1b[2Jr1\t5\trs1\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/1\n",
            ":ch\\x1B[2Jr1:5: sample 'S2' has a GT of 2 copies; a tetraploid genotype has 4 (or give "
            "--other-ploidy missing)"),
        vcf("carriage_return_inside_a_record", vcf_head + "ch\rr1\t5\trs1\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/1\n",
            ":3: holds a carriage return inside a line; VCF lines end in LF or CR LF"),
        vcf("duplicate_sample_name",
            "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT\tS1\tS1\n" +
                vcf_site("0/0/1/1", "0/1/1/1"),
            ":2: the sample name 'S1' is given twice (columns 10 and 11)"),
        vcf("no_chrom_line", "##fileformat=VCFv4.2\n##source=test\n",
            ": ends before its #CHROM line (the column header)"),
        vcf("record_before_the_chrom_line", "##fileformat=VCFv4.2\n" + vcf_site("0/0/1/1", "0/1/1/1"),
            ":2: the meta-information lines (##...) must be followed by the #CHROM line"),
        vcf("chrom_line_misspelt",
            "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMATS\tS1\n",
            ":2: column 9 of the #CHROM line is 'FORMATS' where FORMAT belongs"),
        vcf("no_sample",
            "##fileformat=VCFv4.2\n#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\nchr1\t5\t.\tA\tG\t.\t.\t.\n",
            ":2: the #CHROM line names no sample; a site's genotypes are read from the sample columns"),
        vcf("no_site", vcf_head, ": holds no site after its header"),
        vcf("empty", "", ": is empty; a VCF file begins with its header (##fileformat=VCF...)"),
        vcf("letter_file", "L1\nAABB\n",
            ": is not a VCF or BCF file (a VCF file begins with ##fileformat=VCF)"),
        vcf("bytes_of_no_known_format", std::string("\x01\x02\x03\x04", 4),
            ": is not a VCF or BCF file (a VCF file begins with ##fileformat=VCF)"),
        vcf("lone_cr_line_ends", "##fileformat=VCFv4.2\r#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\r",
            ":1: holds a carriage return inside a line; VCF lines end in LF or CR LF"),
        // The last line ended by CR CR LF: its LF and one CR end it, the
        // other CR is inside it, as when the file is compressed.
        vcf("cr_cr_lf_ending_the_file", "##fileformat=VCFv4.2\n##source=test\r\r\n",
            ":2: holds a carriage return inside a line; VCF lines end in LF or CR LF"),
        // CR LF line ends are read: the problem is still found at its site
        // and its line.
        vcf("crlf_with_ploidy_2",
            crlf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\t0/1/1/1\r\n" +
                "chr1\t7\t.\tA\tG\t.\t.\t.\tGT\t0/1\t0/1/1/1\r\n",
            ":chr1:7: sample 'S1' has a GT of 2 copies; a tetraploid genotype has 4 (or give --other-ploidy "
            "missing)"),
        vcf("crlf_with_a_short_record", crlf_head + "chr1\t5\t.\tA\tG\t.\t.\t.\tGT\t0/0/1/1\r\n",
            ":3: 10 columns, but the #CHROM line has 11 (9 and 2 samples)"),
        vcf("bgzip_cut_short", gzipped.substr(0, gzipped.size() - 28),
            ": the compressed file lacks its end marker: it was cut short"),
        // BCF: the same refusals from the binary records, and lengths that
        // would ask for gigabytes of memory.
        bcf("bcf_ploidy_2", binary,
            ":chr1:9: sample 'S2' has a GT of 2 copies; a tetraploid genotype has 4 (or give --other-ploidy "
            "missing)"),
        bcf("bcf_header_length_past_the_end", "BCF\x02\x02" + length_bytes(0xF98B1F31) + "##fileformat=VCFv4.2\n",
            ": the header of this BCF file is 4186644273 bytes long, more than the file can hold: it is damaged or "
            "cut short"),
        bcf("bcf_record_length_past_the_end",
            binary.substr(0, first_record) + length_bytes(0xFFFFFF00) + binary.substr(first_record + 4),
            ": cannot read the record of the first site: the file is damaged or cut short"),
        bcf("bcf_allele_beginning_with_a_nul", empty_ref, ":chr1:5: allele 0 (REF) is empty"),
        bcf("bcf_cut_inside_a_record", binary.substr(0, binary.size() - 5),
            ": cannot read the record after the site at chr1:5: the file is damaged or cut short"),
        {"names_option_for_a_vcf", {"--names", "in.vcf"}, {{"in.vcf", vcf_head + vcf_site("0/0/1/1", "0/1/1/1")}},
         "fourfold: --names is for --format letters (the other formats name their individuals themselves)\n"
         "Try 'fourfold --help'.",
         2},
    };
}

// ---------------------------------------------------------------- dosage

const std::string not_a_dosage =
    " is neither a dosage (0 to 4 copies of allele B) nor a genotype of four allele letters; NA, '.', -9 or an "
    "empty cell is a missing genotype";

// The file name goes into the arguments, the folder and the message alike, so a tab-separated row
// can be called in.tsv without the three getting out of step.
BadFile dosage(const char* name, const std::string& bytes, const std::string& problem, const char* file = "in.csv")
{
    return {name, {"--format", "dosage", file}, {{file, bytes}}, "fourfold: " + std::string(file) + problem};
}

// Columns are counted from 1 with the marker column as the first, and position columns count as
// well: in "marker,Pos,S1,S2,S1" the repeated name is in columns 3 and 5.
std::vector<BadFile> dosage_rows()
{
    return {
        dosage("dosage_5", "marker,S1,S2\nm1,0,5\n", ":2: column 3 (S2): '5'" + not_a_dosage),
        dosage("dosage_minus_1", "marker,S1,S2\nm1,-1,2\n", ":2: column 2 (S1): '-1'" + not_a_dosage),
        dosage("dosage_2_5", "marker\tS1\tS2\nm1\t2.5\t2\n", ":2: column 2 (S1): '2.5'" + not_a_dosage, "in.tsv"),
        // Blanks around a cell are not part of it, but blanks inside its
        // quotes are.
        dosage("dosage_quoted_with_a_blank", "marker,S1,S2\nm1, 2 ,\"2 \"\n", ":2: column 3 (S2): '2 '" + not_a_dosage),
        dosage("short_row", "marker,chr,S1,S2\nm1,1,0,1\nm2,1,0\n",
               ":3: the row ends after column 3, but the header has 4 columns"),
        dosage("long_row", "marker,S1,S2\nm1,0,1,2\n", ":2: column 4 is past the last column of the header (3)"),
        dosage("duplicate_marker", "marker,S1,S2\nm1,0,1\n\nm1,2,2\n",
               ":4: column 1 (marker): the marker name 'm1' is also on line 2"),
        dosage("empty_marker_name", "marker,S1,S2\n,0,1\n", ":2: column 1 (marker): the marker name is empty"),
        dosage("duplicate_individual", "marker,Pos,S1,S2,S1\nm1,3,0,1,2\n",
               ":1: the individual name 'S1' is given twice (columns 3 and 5)"),
        dosage("mixed_dosages_and_letters", "marker,S1,S2\nm1,AAGG,2\n",
               ":2: column 3 (S2): '2' is a dosage, but this marker's column 2 (S1) holds 'AAGG'"),
        dosage("genotype_string_of_3", "marker,S1,S2\nm1,AAGG,AGG\n",
               ":2: column 3 (S2): 'AGG' has 3 alleles; a tetraploid genotype has 4 (or give --other-ploidy "
               "missing)"),
        dosage("empty_individual_name", "marker,S1,\nm1,0,1\n", ":1: column 3: the individual name is empty"),
        dosage("individual_name_with_a_control_byte", "marker,S\x1b" "1\nm1,0\n",
               ":1: column 2: the individual name holds a control byte"),
        // A header of empty cells is passed over like any empty row: the
        // first marker is then taken for the header.
        dosage("empty_header", ",,\nm1,0,1\n", ":2: the header is followed by no marker"),
        dosage("only_position_columns", "marker,CHROM,pos\nm1,1,5\n",
               ":1: names no individual column after the marker column"),
        dosage("header_only", "\nmarker,S1\n\n", ":2: the header is followed by no marker"),
        dosage("empty", "", ": holds no header line and no markers"),
        dosage("unclosed_quote", "marker,S1\n\"m1,0\n",
               ":2: column 1: a quoted cell is not closed on its line, or text follows its closing quote"),
        {"partial_option_for_dosage", {"--format", "dosage", "--partial", "missing", "in.csv"},
         {{"in.csv", "marker,S1\nm1,0\n"}},
         "fourfold: --partial missing is for --format vcf and --format sizes\nTry 'fourfold --help'.", 2},
    };
}

// ---------------------------------------------------------------- sizes

const std::string not_a_size =
    " is not an allele size (a positive number; 0, NA, -9 or an empty cell is a copy not scored)";

// Builds a row for one table of allele sizes. The options say which columns are not loci, so the
// rows on --ignore-columns and --pop-column pass theirs here.
BadFile sizes(const char* name, const std::string& bytes, const std::string& problem,
              std::vector<std::string> options = {})
{
    // Put in front of the row's own options, with the file name added last: --format sizes
    // --pop-column popn in.csv.
    options.insert(options.begin(), {"--format", "sizes"});
    options.push_back("in.csv");
    return {name, options, {{"in.csv", bytes}}, "fourfold: in.csv" + problem};
}

// Fourteen individuals with four new sizes each at one locus: the 53rd
// distinct size comes in the last row's first copy.
std::string fifty_three_sizes()
{
    std::string table = "id,L1\n";
    // Runs on across the rows and is never reset, so no size comes twice.
    int size = 100;
    // I1 gets 100/101/102/103 and I13 ends with 151, which makes 52 sizes, all that a locus may
    // have. The 152 that opens I14 is the first one too many.
    for (int i = 1; i <= 14; ++i) {
        table += "I" + std::to_string(i) + ",";
        for (int c = 0; c < 4; ++c)
            table += (c > 0 ? "/" : "") + std::to_string(size++);
        table += "\n";
    }
    return table;
}

std::vector<BadFile> sizes_rows()
{
    // The texts inf and nan have rows of their own because the standard conversions from text to a
    // floating-point number accept both, so a reader that only asks whether a cell converts would
    // let them through. The row on colliding report names is written out in full because its
    // message does not begin with in.csv.
    return {
        sizes("size_not_a_number", "id,L1,L1,L1,L1\nI1,152,15x,160,160\n", ":2: column 3 (L1): '15x'" + not_a_size),
        sizes("size_negative", "id,L1\nI1,152/-3/160/160\n", ":2: column 2 (L1): '-3'" + not_a_size),
        sizes("size_infinite", "id,L1\nI1,inf/152/152/152\n", ":2: column 2 (L1): 'inf'" + not_a_size),
        sizes("size_not_a_number_nan", "id,L1\nI1,152/nan/152/152\n", ":2: column 2 (L1): 'nan'" + not_a_size),
        sizes("duplicate_individual", "id,L1\nI1,152/152/0/0\nI1,152/152/0/0\n",
              ":3: column 1 (id): the individual 'I1' is also on line 2"),
        sizes("53_sizes", fifty_three_sizes(),
              ":15: column 2 (L1): a 53rd allele size at locus 'L1'; a locus has at most 52 (A-Z, a-z)"),
        sizes("three_copies_in_a_cell", "id,L1\nI1,152/156/160/160\nI2,152/156/160\n",
              ":3: column 2 (L1): '152/156/160' holds 3 copies; a tetraploid genotype has 4 (or give "
              "--other-ploidy missing)"),
        sizes("three_columns_of_a_locus", "id,L1,L1,L1,L2,L2,L2,L2\nI1,152,156,160,201,201,205,205\n",
              ":1: columns 2 to 4 give the locus name 'L1' 3 times; a locus has four columns, or one holding "
              "genotypes written 152/156/160/160"),
        sizes("column_that_is_no_locus", "id,site,L1,L1,L1,L1\nI1,north,152,156,160,160\n",
              ":1: columns 3 to 6 name the locus 'L1' four times, but the locus columns do not all come four by "
              "four (a column that is no locus is skipped with --ignore-columns, or read with --pop-column)"),
        sizes("columns_not_four_per_locus", "id,L1,L2,L3\nI1,152,156,160\n",
              ":1: the 3 locus columns are not four per locus, and line 2 holds single sizes, not genotypes "
              "written 152/156/160/160"),
        sizes("odd_suffixes", "id,L1a,L1b,L1c,L1x\nI1,152,156,160,160\n",
              ":1: columns 2 to 5 (L1a L1b L1c L1x) do not name one locus (one name four times, a name and three "
              "blank columns, or one stem with a-d, _1-_4 or .1-.4), and line 2 holds single sizes, not genotypes "
              "written 152/156/160/160"),
        sizes("duplicate_locus", "id,L1,L2,L1\nI1,152/152/0/0,,152/152/0/0\n",
              ":1: the locus name 'L1' is given twice (columns 2 and 4)"),
        sizes("ragged_row", "id,L1,L2\nI1,152/152/0/0\n",
              ":2: the row ends after column 2, but the header has 3 columns"),
        sizes("unknown_ignored_column", "id,mother,L1\nI1,x,152/152/0/0\n",
              ":1: no column is named 'mothr' (given to --ignore-columns)", {"--ignore-columns", "mothr"}),
        sizes("unknown_pop_column", "id,popn,L1\nI1,x,152/152/0/0\n",
              ":1: no column is named 'pop' (given to --pop-column)", {"--pop-column", "pop"}),
        sizes("pop_column_named_twice", "id,popn,popn,L1\nI1,x,y,152/152/0/0\n",
              ":1: columns 2 and 3 are both named 'popn' (given to --pop-column)", {"--pop-column", "popn"}),
        sizes("population_column_read_as_a_locus", "id,popn,L1\nI1,FR,152/152/0/0\n",
              ":2: column 2 (popn): 'FR'" + not_a_size),
        sizes("empty_population", "id,popn,L1\nI1,,152/152/0/0\n", ":2: column 2 (popn): the population is empty",
              {"--pop-column", "popn"}),
        // The count of genotypes read as missing is only told by a
        // complete run.
        {"report_names_collide_after_another_ploidy",
         {"--format", "sizes", "--pop-column", "pop", "--other-ploidy", "missing", "in.csv"},
         {{"in.csv", "id,pop,L1\nI1,a b,152/156\nI2,a_b,152/152/156/156\n"}},
         "fourfold: the populations 'a b' and 'a_b' would both be reported in out.a_b.report; rename one of them"},
        sizes("empty_individual_name", "id,L1\n,152/152/0/0\n", ":2: column 1 (id): the individual's name is empty"),
        sizes("no_locus", "id,note\nI1,x\n", ":1: names no locus column after the individual's name",
              {"--ignore-columns", "note"}),
        sizes("no_individual", "id,L1\n,,\n", ":1: the header is followed by no individual"),
        sizes("empty", "", ": holds no header line and no individuals"),
    };
}

// ---------------------------------------------------------------- letter files with names

BadFile named_letters(const char* name, const std::string& bytes, const std::string& problem)
{
    // The option --names makes the first field of each line after the locus line the individual's
    // name, so these rows reach the checks on names that a plain letter file does not.
    return {name, {"--names", "in.txt"}, {{"in.txt", bytes}}, "fourfold: in.txt" + problem};
}

// Only what the names add is covered here: a repeated name, an unprintable one, and a name with
// nothing after it.
std::vector<BadFile> named_letter_rows()
{
    return {
        named_letters("duplicate_name", "L1\nw1 AABB\nw2 ABCD\n\nw1 AAAA\n",
                      ":5: the individual name 'w1' is also on line 2"),
        named_letters("name_with_a_control_byte", "L1\nw\x01x AABB\n",
                      ":2: the individual's name 'w\\x01x' holds byte 0x01, a control character; individual names "
                      "must be printable"),
        named_letters("name_without_alleles", "L1\nw1\nw2 ABCD\n",
                      ":2: the first individual has 0 allele symbols, but one locus takes 4 (four copies of every "
                      "locus)"),
    };
}

// ---------------------------------------------------------------- populations files

const std::string named_data = "L1 L2\nI1 AABB ABCD\nI2 ABBB AAAA\nI3 BBBB ABCC\nI4 AAAB ....\n";

// The data file is the same good one for each row built here, so only pops.txt or the options can
// be at fault. The message is given with its file name, unlike in the other builders, because some
// of these problems concern a report or two populations rather than a line of pops.txt.
BadFile populations(const char* name, const std::string& bytes, const std::string& problem,
                    std::vector<std::string> options = {})
{
    // --names is needed even though the fault lies elsewhere: a population is assigned by
    // individual name, and without names the run would stop at the command line with status 2.
    std::vector<std::string> arguments = {"--names", "--populations", "pops.txt"};
    // The row's options go between the populations file and the data file, as in --populations
    // pops.txt --unassigned skip in.txt.
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back("in.txt");
    return {name, arguments, {{"in.txt", named_data}, {"pops.txt", bytes}}, "fourfold: " + problem};
}

// named_data has the individuals I1 to I4. A row meant to get past the matching of names must
// place all four of them or skip the rest, otherwise the message about an individual without a
// population comes instead.
std::vector<BadFile> populations_rows()
{
    return {
        populations("individual_twice_in_two_populations", "I1\tnorth\n# again\nI1\tsouth\n",
                    "pops.txt:3: the individual 'I1' is also on line 1, in population 'north'"),
        populations("empty_population_name", "I1,north\nI2,\n", "pops.txt:2: the population of 'I2' is empty"),
        populations("empty_population_name_in_quotes", "I1,north\nI2,\"\"\n",
                    "pops.txt:2: the population of 'I2' is empty"),
        populations("empty_individual_name", "\tnorth\n", "pops.txt:1: the individual's name is empty"),
        populations("population_with_a_control_byte", "I1\tno\x02rth\n",
                    "pops.txt:1: the population of 'I1' holds a control byte"),
        populations("three_columns", "I1\tnorth\tx\n",
                    "pops.txt:1: 3 columns; a line gives an individual and its population, separated by a tab"),
        populations("one_column", "I1 north\n",
                    "pops.txt:1: 1 column; a line gives an individual and its population, separated by a comma"),
        populations("commas_after_tabs", "I1\tnorth\nI2,north\n",
                    "pops.txt:2: 1 column; a line gives an individual and its population, separated by a tab"),
        populations("unclosed_quote", "\"I1\tnorth\n",
                    "pops.txt:1: column 1: a quoted cell is not closed on its line, or text follows its closing "
                    "quote"),
        populations("only_comments", "# nothing\n\n  # here\n",
                    "pops.txt: names no individual (a line gives an individual and its population)"),
        populations("empty", "", "pops.txt: names no individual (a line gives an individual and its population)"),
        populations("individual_without_population", "I1\tnorth\nI2\tnorth\nI3\tsouth\n",
                    "pops.txt: the individual 'I4' of in.txt has no population here (add it, or leave such "
                    "individuals out with --unassigned skip)"),
        populations("none_of_the_individuals", "J1\tnorth\n", "pops.txt: names none of the individuals of in.txt",
                    {"--unassigned", "skip"}),
        populations("report_names_collide", "I1\tnorth side\nI2\tnorth_side\nI3\tnorth side\nI4\tsouth\n",
                    "the populations 'north side' and 'north_side' would both be reported in out.north_side.report; "
                    "rename one of them"),
        populations("population_name_too_long_for_a_file_name",
                    "I1\t" + std::string(300, 'p') + "\nI2\ts\nI3\ts\nI4\ts\n",
                    "out." + std::string(196, 'p') + "...: cannot open the report: File name too long"),
        {"populations_file_missing", {"--names", "--populations", "none.txt", "in.txt"}, {{"in.txt", named_data}},
         "fourfold: none.txt: cannot open the populations file: No such file or directory"},
        {"populations_for_a_letter_file_without_names", {"--populations", "pops.txt", "in.txt"},
         {{"in.txt", named_data}, {"pops.txt", "I1\tnorth\n"}},
         "fourfold: --populations needs individual names; a letter file has them with --names\n"
         "Try 'fourfold --help'.",
         2},
    };
}

// ---------------------------------------------------------------- labels files

const std::string labelled_data = "L1 L2 L1dup L1dup\nAABB ABCD AAAA BBBB\n";

// The data file is the same for each row and names L1dup twice on purpose, for the row where a
// label cannot tell which locus is meant.
BadFile labels(const char* name, const std::string& bytes, const std::string& problem)
{
    // The labels file is given by option and the data file last. The message begins with
    // labels.tsv even where it goes on to speak of in.txt, since the line to mend is in the labels
    // file.
    return {name,
            {"--labels", "labels.tsv", "in.txt"},
            {{"in.txt", labelled_data}, {"labels.tsv", bytes}},
            "fourfold: labels.tsv" + problem};
}

std::vector<BadFile> labels_rows()
{
    return {
        labels("unknown_locus", "L3\tA\tx\n", ":1: no locus of in.txt is named 'L3'"),
        labels("empty_locus_name", "\tA\tx\n", ":1: no locus of in.txt is named ''"),
        labels("locus_named_twice_in_the_data", "L1dup\tA\tx\n",
               ":1: two loci of in.txt are named 'L1dup'; a label cannot tell which"),
        labels("two_letters", "L1\tAB\tx\n", ":1: 'AB' is not an allele letter (A-Z, a-z)"),
        labels("a_dot", "L1\t.\tx\n", ":1: '.' is not an allele letter (A-Z, a-z)"),
        labels("a_digit", "locus\tallele\tlabel\nL1\t1\tx\n", ":2: '1' is not an allele letter (A-Z, a-z)"),
        labels("labelled_twice", "locus\tallele\tlabel\nL1\tA\tx\nL1\tA\ty\n",
               ":3: allele A of locus 'L1' is also labelled on line 2"),
        labels("empty_label", "L1\tA\t\n", ":1: the label of allele A of locus 'L1' is empty"),
        labels("label_with_a_control_byte", "L1\tA\tx\x02y\n",
               ":1: the label of allele A of locus 'L1' holds a control byte"),
        labels("two_columns", "L1\tA\n",
               ":1: 2 columns; a line gives a locus, an allele letter and its label, separated by tabs"),
        labels("four_columns", "L1\tA\tx\ty\n",
               ":1: 4 columns; a line gives a locus, an allele letter and its label, separated by tabs"),
        labels("commas_for_tabs", "L1,A,x\n",
               ":1: 1 column; a line gives a locus, an allele letter and its label, separated by tabs"),
        labels("bad_row_after_crlf_rows", "L1\tA\tx\r\nL2\tB\ty\r\n\r\nL2\tC\r\n",
               ":4: 2 columns; a line gives a locus, an allele letter and its label, separated by tabs"),
        {"labels_file_missing", {"--labels", "none.tsv", "in.txt"}, {{"in.txt", labelled_data}},
         "fourfold: none.tsv: cannot open the labels file: No such file or directory"},
        {"labels_for_a_dosage_matrix", {"--format", "dosage", "--labels", "labels.tsv", "in.csv"},
         {{"in.csv", "marker,S1\nm1,0\n"}, {"labels.tsv", "m1\tA\tx\n"}},
         "fourfold: --labels is for --format letters (the other formats label their alleles themselves)\n"
         "Try 'fourfold --help'.",
         2},
    };
}

// ---------------------------------------------------------------- the run

class ReaderCatalogue : public testing::TestWithParam<BadFile> {};

// On one thread and on several (where text VCF records are parsed and
// sites tallied on every thread), the same message.
TEST_P(ReaderCatalogue, EndsWithItsMessageAndStatusAndLeavesNothingBehind)
{
    // A reference to the row that googletest holds for this test. The row is only read, so both
    // runs below work from the same expectations.
    const BadFile& row = GetParam();
    // A folder of its own for each row, so that rows can share file names such as in.vcf and a
    // leftover can only come from this row's runs.
    ScratchDir dir;
    // Written once, before the loop: the second run reads the files as the first one left them.
    for (const InputFile& file : row.files)
        write_file(dir / file.name, file.bytes);
    // Must be taken after the inputs are written and before the first run, so that it holds the
    // inputs and nothing else.
    const std::set<std::string> before = file_names_in(dir.path());

    // Both runs use the same folder and the same expected message, which is how a message that
    // depended on the order in which threads finish would show.
    for (const char* threads : {"1", "3"}) {
        // Adds the thread count to each failure below, which would otherwise look the same for
        // both runs.
        SCOPED_TRACE(std::string("--threads ") + threads);
        BinaryOptions options;
        // The report's name is relative, so it would land in the folder that is compared
        // afterwards. Messages that name a population's report, such as out.a_b.report, are built
        // on it.
        options.args = {"-o", "out.report", "--threads", threads};
        // The row's arguments come last, which keeps the input file at the end of the command
        // line.
        options.args.insert(options.args.end(), row.arguments.begin(), row.arguments.end());
        const BinaryResult result = run_fourfold_binary(dir.path(), "", options);

        // These checks are EXPECT and not ASSERT, so a wrong status does not hide the message that
        // explains it, and the second run still takes place.
        EXPECT_EQ(result.status, row.status);
        // The line end that the rows leave out is put back here, so a message without one, or with
        // a second one, fails.
        EXPECT_EQ(result.err, row.message + "\n");
        EXPECT_EQ(result.out, "");
        // Compares names only, in both directions: a new file fails the row, and so does an input
        // that has disappeared.
        EXPECT_EQ(file_names_in(dir.path()), before) << "a report or a temporary file was left behind";
        // Catches an input rewritten under its own name, which the list of names cannot show. The
        // comparison stands inside EXPECT_TRUE, so a failure prints the file's name and not two
        // copies of its bytes.
        for (const InputFile& file : row.files)
            EXPECT_TRUE(read_file(dir / file.name) == file.bytes) << file.name << " changed";
    }
}

// Without this function the tests would be numbered. googletest accepts only letters, digits and
// underscores here and wants each name once within a list, so a new row's name has to keep to
// that.
std::string row_name(const testing::TestParamInfo<BadFile>& info) { return info.param.name; }

// The first argument becomes the start of the test's name, as in Vcf/ReaderCatalogue, so names
// like "empty" can be used again in another list. A list runs only if it has a line here: a new
// function of rows without one compiles but tests nothing.
INSTANTIATE_TEST_SUITE_P(Vcf, ReaderCatalogue, testing::ValuesIn(vcf_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(Dosage, ReaderCatalogue, testing::ValuesIn(dosage_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(Sizes, ReaderCatalogue, testing::ValuesIn(sizes_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(NamedLetters, ReaderCatalogue, testing::ValuesIn(named_letter_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(Populations, ReaderCatalogue, testing::ValuesIn(populations_rows()), row_name);
INSTANTIATE_TEST_SUITE_P(Labels, ReaderCatalogue, testing::ValuesIn(labels_rows()), row_name);

}  // namespace
