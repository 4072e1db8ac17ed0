// Writes a large, valid VCF of biallelic tetraploid sites for timing the
// VCF reader, or the same genotypes as a dosage table (--dosage: a marker
// column CHROM_POS, chrom and pos columns, then each sample's count of ALT
// copies, NA where missing) for timing the dosage reader:
//
//   make_vcf [--samples N] [--sites S] [--missing R] [--seed S] [--dosage] [-o FILE]
//
// The same options always give the same bytes on any machine: the draws
// are our own splitmix64 and integer arithmetic only. Each site has its own
// frequency of the ALT allele (1/64 to 63/64), every copy of every sample is
// drawn from it, and a fraction R of the genotypes is written ./././. .
// Sites are spread over ten chromosomes of 10 Mb, 100 bp apart, with ID '.'
// (so the locus names are CHROM_POS) and the GT field alone.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Options {
    long samples = 1000;
    long sites = 100000;
    double missing = 0.02;
    std::uint64_t seed = 1;
    bool dosage = false;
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

[[noreturn]] void usage(const std::string& problem)
{
    std::fprintf(stderr,
                 "make_vcf: %s\n"
                 "usage: make_vcf [--samples N] [--sites S] [--missing R] [--seed S] [--dosage] [-o FILE]\n"
                 "  --samples N  sample columns (default 1000)\n"
                 "  --sites S    biallelic sites (default 100000, at most 1000000)\n"
                 "  --missing R  fraction of genotypes written ./././., 0 to 1 (default 0.02)\n"
                 "  --seed S     seed of the generator (default 1)\n"
                 "  --dosage     write the genotypes as a dosage table (tab-separated) instead\n"
                 "  -o FILE      write to FILE instead of standard output\n",
                 problem.c_str());
    std::exit(2);
}

long whole_number(const char* text, const std::string& option)
{
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < 1)
        usage(option + " takes a whole number of at least 1");
    return static_cast<long>(value);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "-h" || option == "--help")
            usage("writes a VCF file");
        if (option == "--dosage") {
            options.dosage = true;
            continue;
        }
        if (option != "--samples" && option != "--sites" && option != "--missing" && option != "--seed" &&
            option != "-o")
            usage("unknown option " + option);
        if (i + 1 == argc)
            usage("missing value after " + option);
        const char* value = argv[++i];
        if (option == "--samples")
            options.samples = whole_number(value, option);
        else if (option == "--sites")
            options.sites = whole_number(value, option);
        else if (option == "--seed")
            options.seed = static_cast<std::uint64_t>(whole_number(value, option));
        else if (option == "-o")
            options.output = value;
        else {
            char* end = nullptr;
            options.missing = std::strtod(value, &end);
            if (end == value || *end != '\0' || !(options.missing >= 0 && options.missing <= 1))
                usage("--missing takes a fraction from 0 to 1");
        }
    }
    if (options.sites > 1000000)
        usage("--sites is at most 1000000");
    return options;
}

}  // namespace

int main(int argc, char** argv)
{
    const Options options = parse(argc, argv);
    std::FILE* out = options.output != nullptr ? std::fopen(options.output, "wb") : stdout;
    if (out == nullptr) {
        std::fprintf(stderr, "make_vcf: %s: %s\n", options.output, std::strerror(errno));
        return 1;
    }
    static char buffer[1 << 20];
    std::setvbuf(out, buffer, _IOFBF, sizeof buffer);

    std::string text;
    if (options.dosage) {
        text = "marker\tchrom\tpos";
    } else {
        text = "##fileformat=VCFv4.2\n##source=fourfold make_vcf\n";
        for (int c = 1; c <= 10; ++c)
            text += "##contig=<ID=chr" + std::to_string(c) + ",length=10000000>\n";
        text += "##FORMAT=<ID=GT,Number=1,Type=String,Description=\"Genotype\">\n"
                "#CHROM\tPOS\tID\tREF\tALT\tQUAL\tFILTER\tINFO\tFORMAT";
    }
    for (long s = 1; s <= options.samples; ++s) {
        char name[32];
        std::snprintf(name, sizeof name, "\tS%05ld", s);
        text += name;
    }
    text += '\n';
    std::fputs(text.c_str(), out);

    SplitMix64 random(options.seed);
    const auto missing_below = static_cast<std::uint64_t>(options.missing * 4294967296.0);
    const char bases[] = "ACGT";
    const long per_chromosome = (options.sites + 9) / 10;
    std::string line;
    for (long site = 0; site < options.sites; ++site) {
        const long chromosome = site / per_chromosome + 1;
        const long position = (site % per_chromosome) * 100 + 1;
        const std::uint64_t bases_draw = random.next();
        const int ref = static_cast<int>(bases_draw & 3);
        const int alt = (ref + 1 + static_cast<int>((bases_draw >> 2) % 3)) & 3;
        // The ALT frequency in 64ths, 1 to 63, as a threshold on 32 bits.
        const std::uint64_t alt_below = ((random.next() >> 32) % 63 + 1) << 26;
        const std::string chrom = "chr" + std::to_string(chromosome);
        if (options.dosage)
            line = chrom + "_" + std::to_string(position) + "\t" + chrom + "\t" + std::to_string(position);
        else
            line = chrom + "\t" + std::to_string(position) + "\t.\t" + bases[ref] + "\t" + bases[alt] + "\t.\tPASS\t.\tGT";
        for (long s = 0; s < options.samples; ++s) {
            const std::uint64_t draw = random.next();
            if ((draw >> 32) < missing_below) {
                line += options.dosage ? "\tNA" : "\t./././.";
                continue;
            }
            if (options.dosage) {
                char dosage[3] = {'\t', '0', '\0'};
                for (int copy = 0; copy < 4; ++copy)
                    if (((draw >> (8 * copy)) & 0xFF) << 24 < alt_below)
                        ++dosage[1];
                line += dosage;
                continue;
            }
            char genotype[9] = {'\t', '0', '/', '0', '/', '0', '/', '0', '\0'};
            for (int copy = 0; copy < 4; ++copy)
                if (((draw >> (8 * copy)) & 0xFF) << 24 < alt_below)
                    genotype[1 + 2 * copy] = '1';
            line += genotype;
        }
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), out);
    }
    if (std::fflush(out) != 0 || (options.output != nullptr && std::fclose(out) != 0)) {
        std::fprintf(stderr, "make_vcf: cannot write: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
