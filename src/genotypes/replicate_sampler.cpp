#include "genotypes/replicate_sampler.hpp"

ReplicateSampler::ReplicateSampler(SegregationModel model, const std::vector<double>& frequencies, double m,
                                   Method method)
    : model_(model), alleles_(static_cast<int>(frequencies.size())), m_(m)
{
    const std::uint32_t genotypes = unordered_genotype_count(alleles_);
    by_genotype_ = method == Method::genotype_table ||
                   (method == Method::automatic && genotypes <= genotype_table_limit);
    count_of_rank_.assign(genotypes, 0);
    if (by_genotype_) {
        std::vector<double> weights;
        weights.reserve(genotypes);
        genotype_of_rank_.reserve(genotypes);
        for_each_unordered_genotype(alleles_, [&](const UnorderedGenotype& g) {
            genotype_of_rank_.push_back(g);
            weights.push_back(genotype_probability(model, g, frequencies.data(), m));
        });
        table_ = AliasTable(weights);
    } else {
        table_ = AliasTable(frequencies);
    }
}

UnorderedGenotype ReplicateSampler::draw_individual(ReplicateRandom& random) const
{
    auto allele = [&] { return static_cast<std::uint8_t>(table_.draw(random.next())); };
    std::uint8_t copy[4];
    if (model_ == SegregationModel::ce) {
        for (std::uint8_t& c : copy)
            c = allele();
    } else {
        for (int gamete = 0; gamete < 2; ++gamete) {
            std::uint8_t* pair = copy + 2 * gamete;
            if (chance(random.next(), m_)) {
                pair[0] = allele();
                pair[1] = pair[0];
            } else {
                pair[0] = allele();
                pair[1] = allele();
            }
        }
    }
    return sorted_genotype(copy[0], copy[1], copy[2], copy[3]);
}

void ReplicateSampler::count(std::uint32_t rank, const UnorderedGenotype& g, ReplicateCounts& out)
{
    if (count_of_rank_[rank]++ == 0) {
        ranks_met_.push_back(rank);
        out.genotypes.push_back(g);
    }
}

void ReplicateSampler::draw(int n, ReplicateRandom& random, ReplicateCounts& out)
{
    out.genotypes.clear();
    ranks_met_.clear();
    if (by_genotype_) {
        for (int individual = 0; individual < n; ++individual) {
            const std::uint32_t rank = table_.draw(random.next());
            count(rank, genotype_of_rank_[rank], out);
        }
    } else {
        for (int individual = 0; individual < n; ++individual) {
            const UnorderedGenotype g = draw_individual(random);
            count(genotype_rank(g), g, out);
        }
    }

    out.counts.resize(ranks_met_.size());
    out.allele_copies.assign(static_cast<std::size_t>(alleles_), 0);
    for (std::size_t k = 0; k < ranks_met_.size(); ++k) {
        int& counter = count_of_rank_[ranks_met_[k]];
        out.counts[k] = counter;
        for (const std::uint8_t a : out.genotypes[k].allele)
            out.allele_copies[a] += counter;
        counter = 0;
    }
}
