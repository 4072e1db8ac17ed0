// Writes a large, valid genotype file for timing whole runs:
//
//   make_genotypes [--individuals N] [--loci L] [--alleles A] [--missing R]
//                  [--seed S] [--separators | --no-separators]
//                  [--spell-last] [--one-genotype] [-o FILE]
//
// The same options always give the same bytes, on any machine and with any
// standard library: the generator is our own splitmix64, and every draw is
// made with integer arithmetic (no std::*_distribution, whose output is not
// fixed by the language).
//
// Every locus carries exactly A alleles: the first individuals spell out all
// A letters in turn, and every other copy is drawn from a skewed (Zipf-like)
// distribution over the A letters, so that rare alleles and rare genotypes
// occur as they do in real data. A fraction R of the remaining genotypes is
// written "....", a genotype not scored.
//
// For the shapes that once made the genotype tally costly: --spell-last puts
// the individuals that spell out the alleles at the end of the file instead
// of the start, and --one-genotype gives every other individual the
// genotype AAAA at every locus (nothing missing), so that all the alleles
// but the first come from the spelling individuals alone.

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
constexpr int max_alleles = 52;
constexpr long max_loci = 100000000;

struct Options {
    long individuals = 1000;
    long loci = 30;
    int alleles = 12;
    double missing = 0.05;
    std::uint64_t seed = 1;
    bool separators = true;
    bool spell_last = false;
    bool one_genotype = false;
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

private:
    std::uint64_t state_;
};

// Draws allele numbers 0 .. A-1 with weights 2^20 / (k + 1): allele k is
// about (k + 1) times rarer than the first, and none is impossible.
class AlleleDraw {
public:
    explicit AlleleDraw(int alleles)
    {
        std::uint64_t total = 0;
        for (int k = 0; k < alleles; ++k) {
            total += (std::uint64_t{1} << 20) / static_cast<std::uint64_t>(k + 1);
            cumulative_.push_back(total);
        }
    }
    int draw(SplitMix64& random) const
    {
        // The top 32 bits scaled to [0, total) by a multiply and shift:
        // exact integer arithmetic, the same everywhere.
        const std::uint64_t point = ((random.next() >> 32) * cumulative_.back()) >> 32;
        return static_cast<int>(std::upper_bound(cumulative_.begin(), cumulative_.end(), point) -
                                cumulative_.begin());
    }

private:
    std::vector<std::uint64_t> cumulative_;
};

[[noreturn]] void usage(const char* problem)
{
    std::fprintf(stderr,
                 "make_genotypes: %s\n"
                 "usage: make_genotypes [--individuals N] [--loci L] [--alleles A] [--missing R]\n"
                 "                      [--seed S] [--separators | --no-separators]\n"
                 "                      [--spell-last] [--one-genotype] [-o FILE]\n"
                 "  --individuals N  individual lines (default 1000)\n"
                 "  --loci L         loci, 1 to %ld (default 30)\n"
                 "  --alleles A      alleles at every locus, 1 to %d (default 12)\n"
                 "  --missing R      fraction of genotypes written \"....\", 0 to 1 (default 0.05)\n"
                 "  --seed S         seed of the generator (default 1)\n"
                 "  --separators     a blank between copies, two between loci (default)\n"
                 "  --no-separators  the symbols of a line written together\n"
                 "  --spell-last     the individuals spelling out every allele come last\n"
                 "  --one-genotype   every other individual is AAAA at every locus\n"
                 "  -o FILE          write to FILE instead of standard output\n",
                 problem, max_loci, max_alleles);
    std::exit(2);
}

long whole_number(const char* text, const char* option)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 0)
        usage((std::string(option) + " takes a whole number").c_str());
    return static_cast<long>(value);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--separators") {
            options.separators = true;
            continue;
        }
        if (option == "--no-separators") {
            options.separators = false;
            continue;
        }
        if (option == "--spell-last") {
            options.spell_last = true;
            continue;
        }
        if (option == "--one-genotype") {
            options.one_genotype = true;
            continue;
        }
        if (option == "-h" || option == "--help")
            usage("writes a genotype file");
        const bool takes_value = option == "--individuals" || option == "--loci" || option == "--alleles" ||
                                 option == "--missing" || option == "--seed" || option == "-o" ||
                                 option == "--output";
        if (!takes_value)
            usage(("unknown option " + option).c_str());
        if (i + 1 == argc)
            usage(("missing value after " + option).c_str());
        const char* value = argv[++i];
        if (option == "--individuals")
            options.individuals = whole_number(value, "--individuals");
        else if (option == "--loci")
            options.loci = whole_number(value, "--loci");
        else if (option == "--alleles")
            options.alleles = static_cast<int>(std::min(whole_number(value, "--alleles"), 1000L));
        else if (option == "--seed")
            options.seed = static_cast<std::uint64_t>(std::strtoull(value, nullptr, 10));
        else if (option == "-o" || option == "--output")
            options.output = value;
        else if (option == "--missing") {
            char* end = nullptr;
            options.missing = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.missing >= 0.0 && options.missing <= 1.0))
                usage("--missing takes a fraction from 0 to 1");
        }
    }
    if (options.individuals < 1)
        usage("--individuals must be at least 1");
    if (options.loci < 1 || options.loci > max_loci)
        usage(("--loci must be from 1 to " + std::to_string(max_loci)).c_str());
    if (options.alleles < 1 || options.alleles > max_alleles)
        usage("--alleles must be from 1 to 52");
    if (4 * options.individuals < options.alleles)
        usage("too few individuals to carry every allele (four copies each)");
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    std::FILE* out = stdout;
    if (options.output != nullptr) {
        out = std::fopen(options.output, "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "make_genotypes: %s: %s\n", options.output, std::strerror(errno));
            return 1;
        }
    }

    SplitMix64 random(options.seed);
    const AlleleDraw allele_draw(options.alleles);
    // Missing when the top 53 bits fall below R * 2^53, exact in double.
    const auto missing_below = static_cast<std::uint64_t>(options.missing * 9007199254740992.0);
    // The individuals that spell out every allele once are never missing.
    const long spelling = (options.alleles + 3) / 4;

    std::string line;
    for (long locus = 1; locus <= options.loci; ++locus) {
        if (locus > 1)
            line += ' ';
        line += 'L';
        line += std::to_string(locus);
    }
    line += '\n';

    std::string buffer = line;
    // Where the spelling individuals stand.
    const long first_spelling = options.spell_last ? options.individuals - spelling : 0;
    for (long individual = 0; individual < options.individuals; ++individual) {
        line.clear();
        const long spelling_at = individual - first_spelling;
        const bool spells = spelling_at >= 0 && spelling_at < spelling;
        for (long locus = 0; locus < options.loci; ++locus) {
            if (options.separators && locus > 0)
                line += "  ";
            // Drawn whatever the outcome, so that the draws of one genotype
            // do not depend on whether the one before it was missing.
            const bool missing = (random.next() >> 11) < missing_below;
            for (int copy = 0; copy < 4; ++copy) {
                const int drawn = allele_draw.draw(random);
                const long spelled = 4 * spelling_at + copy;
                char symbol = allele_letters[drawn];
                if (spells)
                    symbol = allele_letters[spelled % options.alleles];
                else if (options.one_genotype)
                    symbol = allele_letters[0];
                else if (missing)
                    symbol = '.';
                if (options.separators && copy > 0)
                    line += ' ';
                line += symbol;
            }
        }
        line += '\n';
        buffer += line;
        if (buffer.size() >= (1u << 20)) {
            std::fwrite(buffer.data(), 1, buffer.size(), out);
            buffer.clear();
        }
    }
    std::fwrite(buffer.data(), 1, buffer.size(), out);
    if (std::ferror(out) || std::fclose(out) != 0) {
        std::fprintf(stderr, "make_genotypes: cannot write the genotype file: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
