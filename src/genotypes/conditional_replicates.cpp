#include "genotypes/conditional_replicates.hpp"

#include <utility>

namespace {

// The orderings of a genotype's four copies: 4! / prod(n_a!), from 1 for
// AAAA to 24 for ABCD.
int orderings(const UnorderedGenotype& g)
{
    int result = 24;
    int run = 1;
    for (int k = 1; k < 4; ++k) {
        run = g.allele[k] == g.allele[k - 1] ? run + 1 : 1;
        result /= run;
    }
    return result;
}

}  // namespace

std::uint64_t uniform_below(std::uint64_t n, ReplicateRandom& random)
{
    __extension__ using Wide = unsigned __int128;
    Wide product = static_cast<Wide>(random.next()) * n;
    auto low = static_cast<std::uint64_t>(product);
    if (low < n) {
        // The words whose products land in the first 2^64 mod n values of
        // a column would make some results likelier than others.
        const std::uint64_t threshold = (0 - n) % n;
        while (low < threshold) {
            product = static_cast<Wide>(random.next()) * n;
            low = static_cast<std::uint64_t>(product);
        }
    }
    return static_cast<std::uint64_t>(product >> 64);
}

ConditionalReplicates::ConditionalReplicates(const UnorderedGenotypeCounts& data, SegregationModel model, double m,
                                             ReplicateRandom& random)
    : model_(model), m_(m), frequencies_(data.frequencies), allele_copies_(data.frequencies.size(), 0)
{
    const std::uint32_t genotypes = unordered_genotype_count(data.allele_count());
    genotype_of_rank_.resize(genotypes);
    count_of_rank_.assign(genotypes, 0);
    ranks_met_.assign(genotypes + 1, 0);  // one spare: written past the last genotype met
    copies_.reserve(4 * static_cast<std::size_t>(data.n_used));
    for (std::size_t g = 0; g < data.genotypes.size(); ++g)
        for (int k = 0; k < data.counts[g]; ++k)
            for (const std::uint8_t a : data.genotypes[g].allele) {
                copies_.push_back(a);
                allele_copies_[a] += 1;
            }
    if (model_ == SegregationModel::ce)
        return;

    if (genotypes <= ReplicateSampler::genotype_table_limit) {
        weight_of_rank_.reserve(genotypes);
        for_each_unordered_genotype(data.allele_count(), [&](const UnorderedGenotype& g) {
            weight_of_rank_.push_back(cd_probability(g, frequencies_.data(), m_) / orderings(g));
        });
    }
    steps_ = static_cast<std::int64_t>(steps_per_individual) * data.n_used;
    hub_ = copies_;
    hub_weights_.resize(static_cast<std::size_t>(data.n_used));
    for (std::size_t i = 0; i < hub_weights_.size(); ++i)
        hub_weights_[i] = weight_of(hub_.data() + 4 * i);
    walk(hub_, hub_weights_, random);
}

double ConditionalReplicates::weight_of(const std::uint8_t* copies) const
{
    const UnorderedGenotype g = sorted_genotype(copies[0], copies[1], copies[2], copies[3]);
    if (!weight_of_rank_.empty())
        return weight_of_rank_[genotype_rank(g)];
    return cd_probability(g, frequencies_.data(), m_) / orderings(g);
}

void ConditionalReplicates::walk(std::vector<std::uint8_t>& copies, std::vector<double>& weights,
                                 ReplicateRandom& random) const
{
    const std::uint64_t n = copies.size();
    // Both positions from one word, 32 bits each (a locus of 2^30
    // individuals would need more). They need not be exactly uniform: a
    // swap of p and q is proposed as often as the swap back, whatever law
    // the two positions share, and that is all the chain's law asks.
    const bool one_word = n <= (std::uint64_t{1} << 32);
    for (std::int64_t step = 0; step < steps_; ++step) {
        std::uint64_t p, q;
        if (one_word) {
            const std::uint64_t word = random.next();
            p = ((word >> 32) * n) >> 32;
            q = ((word & 0xFFFFFFFFu) * n) >> 32;
        } else {
            p = uniform_below(n, random);
            q = uniform_below(n, random);
        }
        const std::size_t i = p / 4, j = q / 4;
        // A swap within an individual, or of two copies of one allele,
        // leaves the arrangement as it is: a step that stays.
        if (i == j || copies[p] == copies[q])
            continue;
        std::swap(copies[p], copies[q]);
        const double wi = weight_of(copies.data() + 4 * i);
        const double wj = weight_of(copies.data() + 4 * j);
        const double before = weights[i] * weights[j];
        const double after = wi * wj;
        if (after >= before || chance(random.next(), after / before)) {
            weights[i] = wi;
            weights[j] = wj;
        } else {
            std::swap(copies[p], copies[q]);
        }
    }
}

void ConditionalReplicates::draw(ReplicateRandom& random, ReplicateCounts& out)
{
    if (model_ == SegregationModel::ce) {
        // Fisher and Yates: every arrangement of the copies equally likely,
        // whatever the one before.
        for (std::size_t k = copies_.size(); k > 1; --k)
            std::swap(copies_[k - 1], copies_[uniform_below(k, random)]);
    } else {
        copies_ = hub_;
        weights_ = hub_weights_;
        walk(copies_, weights_, random);
    }
    count(copies_, out);
}

void ConditionalReplicates::count(const std::vector<std::uint8_t>& copies, ReplicateCounts& out)
{
    int* count_of_rank = count_of_rank_.data();
    std::uint32_t* ranks_met = ranks_met_.data();
    std::size_t met = 0;
    for (std::size_t k = 0; k < copies.size(); k += 4) {
        const UnorderedGenotype g = sorted_genotype(copies[k], copies[k + 1], copies[k + 2], copies[k + 3]);
        const std::uint32_t rank = genotype_rank(g);
        genotype_of_rank_[rank] = g;
        ranks_met[met] = rank;
        met += count_of_rank[rank]++ == 0;
    }
    out.genotypes.resize(met);
    out.counts.resize(met);
    for (std::size_t k = 0; k < met; ++k) {
        const std::uint32_t rank = ranks_met[k];
        out.genotypes[k] = genotype_of_rank_[rank];
        out.counts[k] = count_of_rank[rank];
        count_of_rank[rank] = 0;
    }
    out.allele_copies = allele_copies_;
}
