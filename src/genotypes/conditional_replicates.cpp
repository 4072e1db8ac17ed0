#include "genotypes/conditional_replicates.hpp"

#include <cstdint>
#include <utility>
#include <vector>

namespace {

// The rank of a genotype of up to eight alleles with one copy of `out`
// replaced by `in`, by rank, out and in: 330 x 8 x 8 entries. Ranks count
// multisets in colex order, so they do not depend on the number of alleles.
constexpr int replacement_alleles = 8;
constexpr std::uint32_t replacement_genotypes = unordered_genotype_count(replacement_alleles);
// Where the replaced copies have a table, so do the weights.
static_assert(replacement_genotypes <= ReplicateSampler::genotype_table_limit);

const std::vector<std::uint16_t>& replacement_table()
{
    static const std::vector<std::uint16_t> table = [] {
        std::vector<std::uint16_t> t(replacement_genotypes * replacement_alleles * replacement_alleles);
        for_each_unordered_genotype(replacement_alleles, [&](const UnorderedGenotype& g) {
            const std::uint32_t rank = genotype_rank(g);
            for (int out = 0; out < replacement_alleles; ++out)
                for (int in = 0; in < replacement_alleles; ++in) {
                    UnorderedGenotype h = g;
                    for (std::uint8_t& a : h.allele)
                        if (a == out) {
                            a = static_cast<std::uint8_t>(in);
                            break;
                        }
                    const UnorderedGenotype sorted = sorted_genotype(h.allele[0], h.allele[1], h.allele[2], h.allele[3]);
                    t[(rank * replacement_alleles + static_cast<std::uint32_t>(out)) * replacement_alleles +
                      static_cast<std::uint32_t>(in)] = static_cast<std::uint16_t>(genotype_rank(sorted));
                }
        });
        return t;
    }();
    return table;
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
    count_of_rank_.assign(genotypes, 0);
    ranks_met_.assign(genotypes + 1, 0);  // one spare: written past the last genotype met
    copies_.reserve(4 * static_cast<std::size_t>(data.n_used));
    for (std::size_t g = 0; g < data.genotypes.size(); ++g)
        for (int k = 0; k < data.counts[g]; ++k)
            for (const std::uint8_t a : data.genotypes[g].allele) {
                copies_.push_back(a);
                allele_copies_[a] += 1;
            }
    if (model_ == SegregationModel::ce) {
        // Filled as the shuffled individuals meet their genotypes.
        genotype_of_rank_.resize(genotypes);
        return;
    }

    genotype_of_rank_.reserve(genotypes);
    for_each_unordered_genotype(data.allele_count(), [&](const UnorderedGenotype& g) { genotype_of_rank_.push_back(g); });
    if (genotypes <= ReplicateSampler::genotype_table_limit) {
        weight_of_rank_.reserve(genotypes);
        for (const UnorderedGenotype& g : genotype_of_rank_)
            weight_of_rank_.push_back(cd_probability(g, frequencies_.data(), m_) / genotype_orderings(g));
    }
    if (data.allele_count() <= replacement_alleles)
        replacement_ = replacement_table().data();
    steps_ = static_cast<std::int64_t>(steps_per_individual) * data.n_used;
    hub_.copies = std::move(copies_);
    copies_.clear();
    for (std::size_t g = 0; g < data.genotypes.size(); ++g)
        hub_.ranks.insert(hub_.ranks.end(), static_cast<std::size_t>(data.counts[g]), genotype_rank(data.genotypes[g]));
    walk(hub_, random);
}

double ConditionalReplicates::weight_of(std::uint32_t rank) const
{
    if (!weight_of_rank_.empty())
        return weight_of_rank_[rank];
    const UnorderedGenotype& g = genotype_of_rank_[rank];
    return cd_probability(g, frequencies_.data(), m_) / genotype_orderings(g);
}

std::uint32_t ConditionalReplicates::replaced(std::uint32_t rank, std::uint8_t out, std::uint8_t in) const
{
    UnorderedGenotype g = genotype_of_rank_[rank];
    for (std::uint8_t& a : g.allele)
        if (a == out) {
            a = in;
            break;
        }
    return genotype_rank(sorted_genotype(g.allele[0], g.allele[1], g.allele[2], g.allele[3]));
}

void ConditionalReplicates::walk(Arrangement& state, ReplicateRandom& random) const
{
    // The common case, up to eight alleles, with both tables at hand (the
    // weights' table reaches 16) and nothing but look-ups in the loop.
    if (replacement_ != nullptr) {
        const std::uint16_t* table = replacement_;
        const double* weights = weight_of_rank_.data();
        walk_with(
            state, random,
            [table](std::uint32_t rank, std::uint8_t out, std::uint8_t in) -> std::uint32_t {
                return table[(rank * replacement_alleles + out) * replacement_alleles + in];
            },
            [weights](std::uint32_t rank) { return weights[rank]; });
    } else {
        walk_with(
            state, random,
            [this](std::uint32_t rank, std::uint8_t out, std::uint8_t in) { return replaced(rank, out, in); },
            [this](std::uint32_t rank) { return weight_of(rank); });
    }
}

template <typename Replaced, typename Weight>
void ConditionalReplicates::walk_with(Arrangement& state, ReplicateRandom& random, Replaced replaced_rank,
                                      Weight weight) const
{
    std::uint8_t* copies = state.copies.data();
    std::uint32_t* ranks = state.ranks.data();
    const std::uint64_t n = state.copies.size();
    // Both positions from one word, 32 bits each (a locus of 2^30
    // individuals would need more). They need not be exactly uniform: a
    // swap of p and q is proposed as often as the swap back, whatever law
    // the two positions share, and that is all the chain's law asks.
    const bool one_word = n <= (std::uint64_t{1} << 32);
    // Worked in locals, so that the generator and the count stay in
    // registers rather than being stored at every write to the state.
    ReplicateRandom local = random;
    const std::int64_t steps = steps_;
    for (std::int64_t step = 0; step < steps; ++step) {
        std::uint64_t p, q;
        if (one_word) {
            const std::uint64_t word = local.next();
            p = ((word >> 32) * n) >> 32;
            q = ((word & 0xFFFFFFFFu) * n) >> 32;
        } else {
            p = uniform_below(n, local);
            q = uniform_below(n, local);
        }
        const std::size_t i = p / 4, j = q / 4;
        // A swap within an individual leaves its genotype as it is: a step
        // that stays.
        if (i == j)
            continue;
        const std::uint8_t x = copies[p], y = copies[q];
        const std::uint32_t ri = ranks[i], rj = ranks[j];
        const std::uint32_t si = replaced_rank(ri, x, y), sj = replaced_rank(rj, y, x);
        // Kept with probability min(1, after / before): u * before < after
        // holds always where after >= before (u < 1, weights positive). Two
        // copies of one allele swapped change nothing either way. Written
        // without a branch, since which way it goes is a coin toss.
        const double before = weight(ri) * weight(rj);
        const double after = weight(si) * weight(sj);
        const double u = static_cast<double>(local.next() >> 11) * 0x1.0p-53;
        const bool keep = u * before < after;
        copies[p] = keep ? y : x;
        copies[q] = keep ? x : y;
        ranks[i] = keep ? si : ri;
        ranks[j] = keep ? sj : rj;
    }
    random = local;
}

void ConditionalReplicates::draw(ReplicateRandom& random, ReplicateCounts& out)
{
    if (model_ == SegregationModel::ce) {
        // Fisher and Yates: every arrangement of the copies equally likely,
        // whatever the one before.
        for (std::size_t k = copies_.size(); k > 1; --k)
            std::swap(copies_[k - 1], copies_[uniform_below(k, random)]);
        count_shuffled(out);
    } else {
        state_.copies = hub_.copies;
        state_.ranks = hub_.ranks;
        walk(state_, random);
        count_ranks(state_.ranks, out);
    }
    out.allele_copies = allele_copies_;
}

// A genotype joins the list of those met without a branch: its rank is
// written at the list's end, which moves on only when the genotype is new.
void ConditionalReplicates::add_met(std::uint32_t rank, std::size_t& met)
{
    ranks_met_[met] = rank;
    met += count_of_rank_[rank]++ == 0;
}

void ConditionalReplicates::write_met(std::size_t met, ReplicateCounts& out)
{
    out.genotypes.resize(met);
    out.counts.resize(met);
    for (std::size_t k = 0; k < met; ++k) {
        const std::uint32_t rank = ranks_met_[k];
        out.genotypes[k] = genotype_of_rank_[rank];
        out.counts[k] = count_of_rank_[rank];
        count_of_rank_[rank] = 0;
    }
}

void ConditionalReplicates::count_shuffled(ReplicateCounts& out)
{
    std::size_t met = 0;
    for (std::size_t k = 0; k < copies_.size(); k += 4) {
        const UnorderedGenotype g = sorted_genotype(copies_[k], copies_[k + 1], copies_[k + 2], copies_[k + 3]);
        const std::uint32_t rank = genotype_rank(g);
        genotype_of_rank_[rank] = g;
        add_met(rank, met);
    }
    write_met(met, out);
}

void ConditionalReplicates::count_ranks(const std::vector<std::uint32_t>& ranks, ReplicateCounts& out)
{
    std::size_t met = 0;
    for (const std::uint32_t rank : ranks)
        add_met(rank, met);
    write_met(met, out);
}
