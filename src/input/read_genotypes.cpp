/*
 * Picks the reader for a genotype file by its resolved format and returns what it read. The VCF,
 * dosage and size readers return directly; letter files go on to a tallied or full read, then to
 * the labels file if one is given.
 */
#include "input/read_genotypes.hpp"

#include "input/dosage_reader.hpp"
#include "input/genotype_file.hpp"
#include "input/labels_file.hpp"
#include "input/size_reader.hpp"
#include "input/vcf_reader.hpp"

GenotypeData read_genotypes(const std::string& path, const ReaderOptions& options)
{
    return read_genotypes(path, path, options);
}

GenotypeData read_genotypes(const std::string& path, const std::string& name, const ReaderOptions& options)
{
    // The format is resolved from name, while path is passed on separately for reading.
    switch (resolved_format(name, options)) {
    case InputFormat::vcf:
        return read_vcf(path, name, options);
    case InputFormat::dosage:
        return read_dosage(path, name, options);
    case InputFormat::sizes:
        return read_sizes(path, name, options);
    case InputFormat::letters:
        break;
    }
    GenotypeFile file(path, name);
    GenotypeData data =
        options.tallies_only ? file.read_tallied(options.names, options.threads) : file.read(options.names, options.threads);
    if (!options.labels_file.empty())
        read_labels_file(data, name, options.labels_file);
    return data;
}
