#include "genotypes/replicate_sampler.hpp"

ReplicateSampler::ReplicateSampler(SegregationModel model, const std::vector<double>& frequencies, double m,
                                   Method method)
    : model_(model), alleles_(static_cast<int>(frequencies.size())), m_(m)
{
    const std::uint32_t genotypes = unordered_genotype_count(alleles_);
    by_genotype_ = method == Method::genotype_table ||
                   (method == Method::automatic && genotypes <= genotype_table_limit);
    count_of_rank_.assign(genotypes, 0);
    ranks_met_.assign(genotypes + 1, 0);  // one spare: written past the last genotype met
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
        genotype_of_rank_.resize(genotypes);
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

void ReplicateSampler::draw(int n, ReplicateRandom& random, ReplicateCounts& out)
{
    // The generator is worked in a local copy, so that it stays in a
    // register.
    ReplicateRandom local = random;
    int* count_of_rank = count_of_rank_.data();
    std::uint32_t* ranks_met = ranks_met_.data();
    std::size_t met = 0;
    const auto genotypes = static_cast<std::uint32_t>(count_of_rank_.size());
    if (by_genotype_ && genotypes <= static_cast<std::uint32_t>(n)) {
        // Fewer genotypes than individuals: count, then read every counter
        // back, which keeps the loop free of any chain from one individual
        // to the next.
        for (int individual = 0; individual < n; ++individual)
            ++count_of_rank[table_.draw(local.next())];
        for (std::uint32_t rank = 0; rank < genotypes; ++rank) {
            ranks_met[met] = rank;
            met += count_of_rank[rank] != 0;
        }
    } else if (by_genotype_) {
        // A genotype joins the list of those met without a branch: its
        // rank is written at the list's end, which moves on only when the
        // genotype is new.
        for (int individual = 0; individual < n; ++individual) {
            const std::uint32_t rank = table_.draw(local.next());
            ranks_met[met] = rank;
            met += count_of_rank[rank]++ == 0;
        }
    } else {
        UnorderedGenotype* genotype_of_rank = genotype_of_rank_.data();
        for (int individual = 0; individual < n; ++individual) {
            const UnorderedGenotype g = draw_individual(local);
            const std::uint32_t rank = genotype_rank(g);
            genotype_of_rank[rank] = g;
            ranks_met[met] = rank;
            met += count_of_rank[rank]++ == 0;
        }
    }
    random = local;

    out.genotypes.resize(met);
    out.counts.resize(met);
    out.allele_copies.assign(static_cast<std::size_t>(alleles_), 0);
    for (std::size_t k = 0; k < met; ++k) {
        const std::uint32_t rank = ranks_met[k];
        out.genotypes[k] = genotype_of_rank_[rank];
        out.counts[k] = count_of_rank[rank];
        for (const std::uint8_t a : out.genotypes[k].allele)
            out.allele_copies[a] += count_of_rank[rank];
        count_of_rank[rank] = 0;
    }
}
