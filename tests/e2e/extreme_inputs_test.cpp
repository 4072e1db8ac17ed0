// Valid inputs at the edges of what the program meets: the most alleles a
// locus can have (52 letters), a thousand loci, loci where nobody is typed,
// and alpha values at and beyond the ends of its range. Each run must end
// with status 0 and a whole report, and every cell must agree with the
// statistics worked out here, independently of the program, from the
// genotypes and the textbook formulas (in double precision, so the
// comparison allows for the program's single-precision sums and for the
// printed decimals).

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/report_shape.hpp"
#include "support/run_binary.hpp"

namespace fs = std::filesystem;

namespace {

constexpr float default_alpha = 0.142857f;

// A locus: its name and the four copies of every individual, in file order.
struct Locus {
    std::string name;
    std::vector<std::string> genotypes;
};

std::string genotype_file(const std::vector<Locus>& loci)
{
    std::string text;
    for (std::size_t k = 0; k < loci.size(); ++k) {
        text += loci[k].name;
        text += k + 1 < loci.size() ? ' ' : '\n';
    }
    for (std::size_t individual = 0; individual < loci[0].genotypes.size(); ++individual) {
        for (std::size_t k = 0; k < loci.size(); ++k) {
            text += loci[k].genotypes[individual];
            text += k + 1 < loci.size() ? ' ' : '\n';
        }
    }
    return text;
}

int equal_pairs(const std::string& g)
{
    return (g[0] == g[1]) + (g[0] == g[2]) + (g[0] == g[3]) + (g[1] == g[2]) + (g[1] == g[3]) + (g[2] == g[3]);
}

// Class index 0..4 for ABCD, AABC, AABB, AAAB, AAAA.
int class_of(const std::string& g)
{
    switch (equal_pairs(g)) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    default: return 4;
    }
}

constexpr double het_weight[5] = {1.0, 0.83333, 0.66667, 0.5, 0.0};
constexpr int distinct_of_class[5] = {4, 3, 2, 2, 1};

double heterozygosity(const double c[5])
{
    double weighted = 0, total = 0;
    for (int k = 0; k < 5; ++k) {
        weighted += het_weight[k] * c[k];
        total += c[k];
    }
    return weighted / total;
}

// Everything the report says about one locus.
struct Expected {
    std::vector<std::pair<char, double>> alleles;  // section I, in symbol order
    double n = 0, a = 0, ai = 0, g = 0, ho = 0, he_ce = 0, he_cd = 0;
    double chi_ce = 0, chi_cd = 0;
    bool ce_counts_ok = true, cd_counts_ok = true;
};

Expected work_out(const Locus& locus, float alpha)
{
    Expected e;
    std::set<char> letters;
    std::map<char, double> copies;
    std::set<std::string> seen;
    double observed[5] = {};
    double distinct_sum = 0;
    for (const std::string& g : locus.genotypes) {
        for (char c : g)
            if (std::isalpha(static_cast<unsigned char>(c)))
                letters.insert(c);
        if (g[0] == '.')
            continue;
        e.n += 1;
        for (char c : g)
            copies[c] += 1;
        seen.insert(g);
        observed[class_of(g)] += 1;
        distinct_sum += distinct_of_class[class_of(g)];
    }
    e.a = static_cast<double>(letters.size());
    e.g = static_cast<double>(seen.size());
    e.ai = distinct_sum / e.n;
    e.ho = (observed[0] + 0.83333 * observed[1] + 0.66667 * observed[2] + 0.5 * observed[3]) / e.n;

    // Allele frequencies over the copies of typed individuals, held in
    // single precision as the report's tables hold them; a letter met only
    // in untyped individuals keeps a row of its own with no symbol.
    const double total_copies = 4 * e.n;
    std::vector<float> f;
    for (char letter : letters) {
        if (copies.count(letter) != 0) {
            f.push_back(static_cast<float>(copies[letter] / total_copies));
            e.alleles.push_back({letter, f.back()});
        } else {
            f.push_back(static_cast<float>(0.0 / total_copies));
            e.alleles.push_back({'.', f.back()});
        }
    }
    std::stable_sort(e.alleles.begin(), e.alleles.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });

    // Every unordered genotype of the locus's alleles, in lexicographic
    // order: its chromosome-segregation frequency (the product of its
    // copies' frequencies, times the number of orders of its copies) and
    // its chromatid-segregation frequency from the two-copy gamete terms Q
    // and P. The class sums are single-precision sums, as the method keeps
    // them: with 52 alleles of one frequency every term of a class is the
    // same number and is added 270,725 times, so the rounding of each
    // addition shifts the sum by up to about one per cent, which an exact
    // sum would not show. (Equal terms also make the order of the additions
    // irrelevant.)
    const double al = alpha;
    const double u = 1.0 / (al + 2.0);
    const double m = static_cast<float>(3.0 * al * u);
    const double l = static_cast<float>((4.0 - 4.0 * al) * u);
    auto Q = [&](int x) { return m * f[x] * (1.0 - f[x]) + static_cast<double>(f[x]) * f[x]; };
    auto P = [&](int x, int y) { return l * f[x] * f[y]; };
    float ce_sum[5] = {}, cd_sum[5] = {};
    auto add = [](float& sum, double term) {
        sum = static_cast<float>(static_cast<double>(sum) + static_cast<double>(static_cast<float>(term)));
    };
    const int count = static_cast<int>(f.size());
    for (int i = 0; i < count; ++i)
        for (int j = i; j < count; ++j)
            for (int k = j; k < count; ++k)
                for (int h = k; h < count; ++h) {
                    float product = f[i];
                    for (int x : {j, k, h})
                        product = static_cast<float>(static_cast<double>(product) * f[x]);
                    if (i != j && j != k && k != h) {
                        add(ce_sum[0], product);
                        add(cd_sum[0], 2 * (P(i, j) * P(k, h) + P(i, k) * P(j, h) + P(i, h) * P(j, k)));
                    } else if (i == h) {
                        add(ce_sum[4], product);
                        add(cd_sum[4], Q(i) * Q(i));
                    } else if (i == k || j == h) {  // three copies of one allele
                        const int three = i == k ? i : h;
                        const int one = i == k ? h : i;
                        add(ce_sum[3], product);
                        add(cd_sum[3], 2 * Q(three) * P(three, one));
                    } else if (i == j && k == h) {  // two and two
                        add(ce_sum[2], product);
                        add(cd_sum[2], 2 * Q(i) * Q(k) + P(i, k) * P(i, k));
                    } else {  // one allele twice, two once
                        const int two = i == j ? i : (j == k ? j : k);
                        std::vector<int> ones;
                        for (int x : {i, j, k, h})
                            if (x != two)
                                ones.push_back(x);
                        add(ce_sum[1], product);
                        add(cd_sum[1], 2 * Q(two) * P(ones[0], ones[1]) + 2 * P(two, ones[1]) * P(two, ones[0]));
                    }
                }
    const double orders[5] = {24, 12, 6, 4, 1};
    double ce[5], cd[5];
    for (int c = 0; c < 5; ++c) {
        ce[c] = static_cast<float>(ce_sum[c] * orders[c]);
        cd[c] = cd_sum[c];
    }
    e.he_ce = heterozygosity(ce);
    e.he_cd = heterozygosity(cd);

    for (int c = 0; c < 5; ++c) {
        const double expected_ce = e.n * ce[c];
        const double expected_cd = e.n * cd[c];
        if (!(expected_ce >= 5.0))
            e.ce_counts_ok = false;
        if (!(expected_cd >= 5.0))
            e.cd_counts_ok = false;
        if (!(expected_ce <= 0.0))
            e.chi_ce += (observed[c] - expected_ce) * (observed[c] - expected_ce) / expected_ce;
        if (!(expected_cd <= 0.0))
            e.chi_cd += (observed[c] - expected_cd) * (observed[c] - expected_cd) / expected_cd;
    }
    return e;
}

double fixation(double ho, double he) { return 1.0 - ho / he; }

// A printed number against the value worked out here; not-a-number prints
// as "-nan" (the program keeps its sign set), an infinity as "inf".
void expect_value(const std::string& cell, double expected, double tolerance, const std::string& where)
{
    std::string word = cell.substr(cell.find_first_not_of(' '));
    if (std::isnan(expected)) {
        EXPECT_EQ(word, "-nan") << where;
        return;
    }
    if (std::isinf(expected)) {
        EXPECT_EQ(word, expected > 0 ? "inf" : "-inf") << where;
        return;
    }
    char* end = nullptr;
    const double printed = std::strtod(word.c_str(), &end);
    ASSERT_EQ(*end, '\0') << where << ": \"" << cell << "\" is not a number";
    EXPECT_NEAR(printed, expected, tolerance) << where;
}

void expect_f_cell(const std::string& cell, double ho, double he, const std::string& where)
{
    if (he == 0.0)
        EXPECT_EQ(cell, "-----") << where;
    else
        expect_value(cell, fixation(ho, he), 0.0015, where);
}

const char* p_label(double chi)
{
    static const double critical[] = {9.488, 11.143, 13.277, 14.86, 18.467};
    static const char* labels[] = {"P>0.05", "P<0.05", "P<0.025", "P<0.01", "P<0.005", "P<0.001"};
    int category = 0;
    for (double c : critical)
        if (!(chi < c))
            ++category;
    return labels[category];
}

void expect_p_label(const std::string& cell, double chi, bool counts_ok, const std::string& where)
{
    std::string label = cell;
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
    EXPECT_EQ(label, std::string(p_label(chi)) + (counts_ok ? "" : "*")) << where;
}

// One model's two cells of section III: placeholders where nobody is typed
// or the sum is not finite, else the chi-square and its label.
void expect_fit(const std::string& chi_cell, const std::string& label_cell, double n, double chi, bool counts_ok,
                const std::string& where)
{
    if (n == 0 || !std::isfinite(chi)) {
        EXPECT_EQ(chi_cell, " -----") << where;
        EXPECT_EQ(label_cell, "-----   ") << where;
        return;
    }
    expect_value(chi_cell, chi, 0.006 + 1e-4 * std::fabs(chi), where + " ChiSq");
    expect_p_label(label_cell, chi, counts_ok, where + " P");
}

double mean_of(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / static_cast<double>(values.size());
}

double stdev_of(const std::vector<double>& values)
{
    const double mean = mean_of(values);
    double squares = 0;
    for (double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// Runs the binary on the loci with the given alpha answer and checks the
// whole report against the worked-out statistics.
void check_run(const std::vector<Locus>& loci, const std::string& alpha_answer, float alpha)
{
    ScratchDir dir;
    const std::string input = genotype_file(loci);
    write_file(dir / "in.txt", input);
    const BinaryResult result = run_fourfold_binary(dir.path(), "in.txt\n" + alpha_answer + "out.txt\n");
    ASSERT_EQ(result.status, 0) << result.err;
    // Only an alpha outside 0 to 1/6 has something to say.
    const bool outside = alpha < 0.0f || alpha > 0.166667f;
    EXPECT_EQ(result.err.empty(), !outside) << result.err;
    EXPECT_EQ(read_file(dir / "in.txt"), input);

    ReportShape report;
    ASSERT_EQ(parse_report(read_file(dir / "out.txt"), report), "");
    ASSERT_EQ(report.stat_rows.size(), loci.size());
    expect_value(report.alpha, alpha, 0.0005, "alpha note");

    std::vector<Expected> expected;
    for (const Locus& locus : loci)
        expected.push_back(work_out(locus, alpha));

    std::size_t allele_row = 0;
    bool any_small_count = false;
    for (std::size_t k = 0; k < loci.size(); ++k) {
        const Expected& e = expected[k];
        const std::string where = "locus " + loci[k].name;
        for (const auto& [symbol, frequency] : e.alleles) {
            ASSERT_LT(allele_row, report.allele_rows.size()) << where;
            const auto& row = report.allele_rows[allele_row++];
            EXPECT_EQ(row[0], loci[k].name) << where;
            EXPECT_EQ(row[1], std::string(1, symbol)) << where;
            expect_value(row[2], frequency, 2e-6, where + " allele " + symbol);
        }

        const auto& s = report.stat_rows[k];
        EXPECT_EQ(s[0], loci[k].name);
        expect_value(s[1], e.n, 0, where + " N");
        expect_value(s[2], e.a, 0, where + " A");
        expect_value(s[3], e.ai, 0.0015, where + " Ai");
        expect_value(s[4], e.g, 0, where + " G");
        expect_value(s[5], e.ho, 0.0015, where + " Ho");
        expect_value(s[6], e.he_ce, 0.0015, where + " He(Ce)");
        expect_f_cell(s[7], e.ho, e.he_ce, where + " F(Ce)");
        expect_value(s[8], e.he_cd, 0.0015, where + " He(Cd)");
        expect_f_cell(s[9], e.ho, e.he_cd, where + " F(Cd)");

        const auto& fit = report.fit_rows[k];
        expect_fit(fit[1], fit[2], e.n, e.chi_ce, e.ce_counts_ok, where + " Ce");
        expect_fit(fit[3], fit[4], e.n, e.chi_cd, e.cd_counts_ok, where + " Cd");
        any_small_count = any_small_count || !e.ce_counts_ok || !e.cd_counts_ok;
    }
    EXPECT_EQ(allele_row, report.allele_rows.size());
    EXPECT_EQ(report.warning, any_small_count);

    // Means over loci, F pooled as 1 - (sum of Ho) / (sum of He); StDev
    // over loci, 0.000 where the loci hold one value.
    std::vector<double> column[7];
    for (const Expected& e : expected) {
        const double values[7] = {e.n, e.a, e.ai, e.g, e.ho, e.he_ce, e.he_cd};
        for (int c = 0; c < 7; ++c)
            column[c].push_back(values[c]);
    }
    const int report_cell[7] = {0, 1, 2, 3, 4, 5, 7};
    for (int c = 0; c < 7; ++c) {
        expect_value(report.means[report_cell[c]], mean_of(column[c]), 0.0015,
                     "Means cell " + std::to_string(report_cell[c] + 1));
        if (loci.size() == 1) {
            EXPECT_EQ(report.stdev[report_cell[c]], "-----");
        } else {
            expect_value(report.stdev[report_cell[c]], stdev_of(column[c]), 0.0015,
                         "StDev cell " + std::to_string(report_cell[c] + 1));
        }
    }
    const double sum_ho = mean_of(column[4]) * loci.size();
    expect_value(report.means[6], 1.0 - sum_ho / (mean_of(column[5]) * loci.size()), 0.0015, "Means F(Ce)");
    expect_value(report.means[8], 1.0 - sum_ho / (mean_of(column[6]) * loci.size()), 0.0015, "Means F(Cd)");
}

TEST(ExtremeInputs, FiftyTwoAllelesAtOneLocus)
{
    // Thirteen individuals with four different letters each: every letter
    // of both cases once, so all 52 alleles have frequency 1/52.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    Locus locus{"L52", {}};
    for (int i = 0; i < 13; ++i)
        locus.genotypes.push_back(letters.substr(4 * i, 4));
    check_run({locus}, "n\n", default_alpha);
}

TEST(ExtremeInputs, AThousandLociOfTwoAlleles)
{
    // Three patterns of four individuals over A and B, taken in turn, so
    // that the loci differ and the Means and StDev rows have work to do.
    const std::vector<std::vector<std::string>> patterns = {{"AABB", "ABBB", "AAAB", "BBBB"},
                                                            {"AAAB", "AAAB", "ABBB", "AABB"},
                                                            {"ABAB", "BBBB", "AAAA", "ABBB"}};
    std::vector<Locus> loci;
    for (int k = 1; k <= 1000; ++k)
        loci.push_back({std::string(1, 'M').append(std::to_string(k)), patterns[static_cast<std::size_t>(k % 3)]});
    check_run(loci, "y\n0.1\n", 0.1f);
}

TEST(ExtremeInputs, LociWhereNoIndividualIsTyped)
{
    check_run({{"Typed", {"AAAB", "ABBB", "AABB", "ABCC"}},
               {"Empty", {"....", "....", "....", "...."}},
               {"Ghost", {".AB.", "....", ".BBA", "...."}},
               {"Mono", {"CCCC", "....", "CCCC", "CCCC"}}},
              "n\n", default_alpha);
}

// Four alleles in every class of genotype, so that each formula of the
// chromatid model is met; alpha at the ends of its range and beyond.
struct AlphaCase {
    const char* name;
    const char* answer;
    float alpha;
};

void PrintTo(const AlphaCase& row, std::ostream* out) { *out << row.name; }

class ExtremeAlpha : public testing::TestWithParam<AlphaCase> {};

TEST_P(ExtremeAlpha, GivesTheValuesOfTheFormulas)
{
    const AlphaCase& row = GetParam();
    check_run({{"Loc", {"ABCD", "AABC", "AABB", "AAAB", "BBCD", "ABCC", "CCDD", "AAAA"}},
               {"Two", {"AAAB", "ABBB", "AABB", "AABB", "ABBB", "AAAB", "AAAA", "BBBB"}}},
              row.answer, row.alpha);
}

INSTANTIATE_TEST_SUITE_P(Rows, ExtremeAlpha,
                         testing::Values(AlphaCase{"minus_3", "y\n-3\n", -3.0f},
                                         AlphaCase{"minus_2_divides_by_zero", "y\n-2\n", -2.0f},
                                         AlphaCase{"zero_as_chromosomes", "y\n0\n", 0.0f},
                                         AlphaCase{"one", "y\n1\n", 1.0f}, AlphaCase{"five", "y\n5\n", 5.0f}),
                         [](const testing::TestParamInfo<AlphaCase>& info) { return std::string(info.param.name); });

}  // namespace
