/*
 * Builds genotype matrices for tests, either from strings or from seeded random draws. The
 * simulator appends four symbols per locus to one string per individual, then hands the strings to
 * the same converter that takes handwritten ones. All draws come from one generator, so their
 * order is part of the result: reordering the loops changes the genotypes a seed gives.
 */
#include "support/simulated_genotypes.hpp"

#include <utility>

#include "core/symbols.hpp"
#include "genotypes/replicate_random.hpp"

GenotypeData genotype_data(const std::vector<std::string>& individuals)
{
    GenotypeData data;
    data.individual_count = static_cast<int>(individuals.size());
    // The first string sets the width: a shorter one later throws from at(), as does an empty list
    // here.
    data.column_count = static_cast<int>(individuals.at(0).size());
    data.genotypes = cmatrix(1, data.individual_count, 1, data.column_count);
    for (int i = 1; i <= data.individual_count; ++i)
        for (int j = 1; j <= data.column_count; ++j)
            data.genotypes[i][j] = individuals[static_cast<std::size_t>(i - 1)].at(static_cast<std::size_t>(j - 1));
    // Slot 0 is a placeholder, so names count loci from 1 as the matrix does.
    data.names.assign(1, std::string());
    // Appended rather than written "L" + std::to_string(locus), which GCC
    // 12 flags with a false -Wrestrict alarm.
    for (int locus = 1; locus <= data.locus_count(); ++locus) {
        std::string name = "L";
        name += std::to_string(locus);
        data.names.push_back(std::move(name));
    }
    return data;
}

GenotypeData simulate_genotypes(SegregationModel model, double alpha,
                                const std::vector<std::vector<double>>& locus_frequencies, int n,
                                std::uint64_t seed)
{
    ReplicateRandom random(mix64(seed));
    // Keeps 53 bits, what a double holds exactly, so the result stays below 1.
    auto uniform = [&] { return static_cast<double>(random.next() >> 11) * 0x1.0p-53; };
    const double m = doubled_gamete_share(alpha);
    std::vector<std::string> individuals(static_cast<std::size_t>(n));
    for (const std::vector<double>& f : locus_frequencies) {
        // Inversion of the cumulative frequencies, the last allele taking
        // whatever rounding leaves.
        auto allele = [&] {
            // With frequencies 0.5, 0.3, 0.2, a draw of 0.7 leaves 0.2 after the first, which is
            // below 0.3: B.
            double u = uniform();
            std::size_t a = 0;
            while (a + 1 < f.size() && u >= f[a])
                u -= f[a++];
            return static_cast<char>(letter_of_number(static_cast<int>(a)));
        };
        for (std::string& individual : individuals) {
            if (model == SegregationModel::ce) {
                for (int copy = 0; copy < 4; ++copy)
                    individual += allele();
                continue;
            }
            for (int gamete = 0; gamete < 2; ++gamete) {
                const char first = allele();
                individual += first;
                individual += uniform() < m ? first : allele();
            }
        }
    }
    return genotype_data(individuals);
}
