/*
 * Keeps finished tally groups as an unbroken run of loci from locus 1, within a byte budget. The
 * first group refused closes the store for good, so lookups find a prefix of the groups offered. A
 * store made whole skips the budget and starts closed.
 */
#include "core/tally/tally_store.hpp"

#include <algorithm>

namespace {

constexpr std::int64_t smallest_budget = std::int64_t{1} << 16;
constexpr std::int64_t matrix_share = 32;

}  // namespace

std::int64_t TallyStore::budget_for(int individual_count, int column_count)
{
    // The floor holds up to 2,097,152 symbols; 1,000 individuals by 4,000 columns give 125,000
    // bytes.
    return std::max<std::int64_t>(smallest_budget, std::int64_t{individual_count} * column_count / matrix_share);
}

void TallyStore::offer(TallyGroup& group)
{
    if (closed_ || (!groups_.empty() && groups_.back().last_locus + 1 != group.first_locus) ||
        (groups_.empty() && group.first_locus != 1)) {
        closed_ = true;
        return;
    }
    std::int64_t bytes = 0;
    // Counts 8 bytes a genotype by list size, not capacity.
    for (const GenotypeTally& tally : group.tallies)
        bytes += static_cast<std::int64_t>(tally.keys.size() * (sizeof(std::uint32_t) + sizeof(std::int32_t)));
    if (used_ + bytes > budget_) {
        closed_ = true;
        return;
    }
    used_ += bytes;
    groups_.push_back(std::move(group));
    // Resets the caller's moved-from group to an empty locus range.
    group = TallyGroup{};
}

const TallyGroup* TallyStore::group_at(int first_locus) const
{
    // Groups are kept in locus order from locus 1, and asked for in the same
    // order, so the one wanted is found by a search over the few kept.
    for (const TallyGroup& group : groups_)
        if (group.first_locus == first_locus)
            return &group;
    return nullptr;
}

TallyStore TallyStore::of_every_locus(TallyGroup group)
{
    TallyStore store(0);
    // Closed, so offer() returns before it consults the zero budget.
    store.closed_ = true;
    store.groups_.push_back(std::move(group));
    return store;
}

const TallyGroup* TallyStore::every_locus(int locus_count) const
{
    if (groups_.size() == 1 && groups_.front().first_locus == 1 && groups_.front().last_locus == locus_count)
        return &groups_.front();
    return nullptr;
}

void TallyStore::release()
{
    // closed_ stays as it was.
    groups_.clear();
    used_ = 0;
}
