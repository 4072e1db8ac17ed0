// Reads a genotype file with the program's readers and discards it: the
// cost of reading alone, for timing next to other tools.
//
//   read_input [--format letters|vcf|dosage|sizes] FILE
//
// Prints the individuals, loci and the seconds the read took on standard
// error; status 1 and the reader's message when the file is refused.

#include <chrono>
#include <cstdio>
#include <string>

#include "core/failure.hpp"
#include "input/read_genotypes.hpp"

int main(int argc, char** argv)
{
    ReaderOptions options;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--format" && i + 1 < argc) {
            options.format = format_named(argv[++i]);
            if (!options.format) {
                std::fprintf(stderr, "read_input: unknown format %s\n", argv[i]);
                return 2;
            }
        } else if (path == nullptr) {
            path = argv[i];
        } else {
            std::fprintf(stderr, "usage: read_input [--format letters|vcf|dosage|sizes] FILE\n");
            return 2;
        }
    }
    if (path == nullptr) {
        std::fprintf(stderr, "usage: read_input [--format letters|vcf|dosage|sizes] FILE\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        const GenotypeData data = read_genotypes(path, options);
        const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
        std::fprintf(stderr, "%d individuals, %d loci, %.3f s\n", data.individual_count, data.locus_count(),
                     taken.count());
    } catch (const Failure& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return failure.status();
    }
    return 0;
}
