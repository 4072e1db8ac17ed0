// Writes a genotype file of a population drawn under one segregation model,
// for checking the exact tests and the estimate of alpha against known
// truth:
//
//   simulate_genotypes --model ce|cd [--alpha A] [--alleles K] [--individuals N]
//                      [--loci L] [--missing R] [--frequencies skewed|equal]
//                      [--seed S] [-o FILE]
//
// Every locus has K alleles with frequencies proportional to 1/(k + 1)
// (k = 0 .. K-1, "skewed", as rare alleles are in real data) or all equal. Each individual is made
// the way the model says: under Ce four independent copies; under Cd two
// gametes, each with probability m = 3 alpha / (2 + alpha) one allele drawn
// and doubled, else two independent alleles. A fraction R of the genotypes
// is written "....". The generator is our own SplitMix64 with integer draws,
// so the same options give the same bytes everywhere. This program is kept
// apart from the library on purpose: it checks the library's genotype
// probabilities and samplers from the gamete rules alone.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char allele_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

struct Options {
    bool chromatid = false;
    double alpha = 0.0;
    int alleles = 4;
    long individuals = 200;
    long loci = 1;
    double missing = 0.0;
    bool equal = false;
    std::uint64_t seed = 1;
    const char* output = nullptr;
};

class SplitMix64 {
public:
    explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // True with probability p: the top 53 bits below p * 2^53.
    bool chance(double p) { return static_cast<double>(next() >> 11) < p * 9007199254740992.0; }

private:
    std::uint64_t state_;
};

// Allele k with weight 2^40 / (k + 1), or 2^40 each, by inversion of the
// integer cumulative weights.
class AlleleDraw {
public:
    AlleleDraw(int alleles, bool equal)
    {
        std::uint64_t total = 0;
        for (int k = 0; k < alleles; ++k) {
            total += (std::uint64_t{1} << 40) / static_cast<std::uint64_t>(equal ? 1 : k + 1);
            cumulative_.push_back(total);
        }
    }
    int draw(SplitMix64& random) const
    {
        // 64 x 64-bit product, high word: the word scaled to [0, total).
        const unsigned __int128 product = static_cast<unsigned __int128>(random.next()) * cumulative_.back();
        const auto point = static_cast<std::uint64_t>(product >> 64);
        return static_cast<int>(std::upper_bound(cumulative_.begin(), cumulative_.end(), point) - cumulative_.begin());
    }

private:
    std::vector<std::uint64_t> cumulative_;
};

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "simulate_genotypes: %s\n"
                 "usage: simulate_genotypes --model ce|cd [--alpha A] [--alleles K] [--individuals N]\n"
                 "                          [--loci L] [--missing R] [--frequencies skewed|equal]\n"
                 "                          [--seed S] [-o FILE]\n",
                 problem.c_str());
    std::exit(2);
}

double number(const char* text, const std::string& option)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0')
        usage(option + " takes a number");
    return value;
}

Options parse(int argc, char** argv)
{
    Options o;
    bool model_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (i + 1 == argc)
            usage("missing value after " + option);
        const char* value = argv[++i];
        if (option == "--model") {
            if (std::strcmp(value, "ce") != 0 && std::strcmp(value, "cd") != 0)
                usage("--model is ce or cd");
            o.chromatid = std::strcmp(value, "cd") == 0;
            model_given = true;
        } else if (option == "--alpha")
            o.alpha = number(value, option);
        else if (option == "--alleles")
            o.alleles = static_cast<int>(number(value, option));
        else if (option == "--individuals")
            o.individuals = static_cast<long>(number(value, option));
        else if (option == "--loci")
            o.loci = static_cast<long>(number(value, option));
        else if (option == "--missing")
            o.missing = number(value, option);
        else if (option == "--frequencies") {
            if (std::strcmp(value, "skewed") != 0 && std::strcmp(value, "equal") != 0)
                usage("--frequencies is skewed or equal");
            o.equal = std::strcmp(value, "equal") == 0;
        } else if (option == "--seed")
            o.seed = std::strtoull(value, nullptr, 10);
        else if (option == "-o")
            o.output = value;
        else
            usage("unknown option " + option);
    }
    if (!model_given)
        usage("--model is required");
    if (o.alleles < 1 || o.alleles > 52)
        usage("--alleles must be from 1 to 52");
    if (o.individuals < 1 || o.loci < 1)
        usage("--individuals and --loci must be at least 1");
    if (!(o.alpha >= 0.0 && o.alpha <= 1.0))
        usage("--alpha must lie in 0..1");
    if (!(o.missing >= 0.0 && o.missing < 1.0))
        usage("--missing must lie in 0..1");
    return o;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options o = parse(argc, argv);
    std::FILE* out = o.output != nullptr ? std::fopen(o.output, "wb") : stdout;
    if (out == nullptr) {
        std::fprintf(stderr, "simulate_genotypes: %s: %s\n", o.output, std::strerror(errno));
        return 1;
    }
    SplitMix64 random(o.seed);
    const AlleleDraw draw(o.alleles, o.equal);
    const double m = 3.0 * o.alpha / (2.0 + o.alpha);

    std::string text;
    for (long locus = 1; locus <= o.loci; ++locus) {
        text += locus > 1 ? " L" : "L";
        text += std::to_string(locus);
    }
    text += '\n';
    for (long individual = 0; individual < o.individuals; ++individual) {
        for (long locus = 0; locus < o.loci; ++locus) {
            char copy[4];
            if (!o.chromatid) {
                for (char& c : copy)
                    c = allele_letters[draw.draw(random)];
            } else {
                for (int gamete = 0; gamete < 2; ++gamete) {
                    copy[2 * gamete] = allele_letters[draw.draw(random)];
                    copy[2 * gamete + 1] = random.chance(m) ? copy[2 * gamete] : allele_letters[draw.draw(random)];
                }
            }
            // Drawn whatever the outcome, so the genotypes do not depend on
            // the share missing.
            if (random.chance(o.missing))
                std::fill(copy, copy + 4, '.');
            if (locus > 0)
                text += "  ";
            for (int k = 0; k < 4; ++k) {
                if (k > 0)
                    text += ' ';
                text += copy[k];
            }
        }
        text += '\n';
        if (text.size() >= (1u << 20)) {
            std::fwrite(text.data(), 1, text.size(), out);
            text.clear();
        }
    }
    std::fwrite(text.data(), 1, text.size(), out);
    if (std::ferror(out) || std::fclose(out) != 0) {
        std::fprintf(stderr, "simulate_genotypes: cannot write: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
