/*
 * Keeps a hash table with open addressing: a search goes from the slot a name's hash gives, slot
 * by slot, until it meets the same name or an empty slot. At most half the slots are filled, so a
 * search always ends.
 */
#include "input/name_index.hpp"

#include <functional>
#include <string_view>

namespace {

std::uint32_t hash_of(const std::string& name)
{
    const std::size_t h = std::hash<std::string_view>{}(name);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
}

}  // namespace

void NameIndex::grow()
{
    std::vector<Slot> old = std::move(slots_);
    // Sizes are powers of two, so that hash & mask gives a slot; the stored hashes save reading
    // the names again.
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{0, 0});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.index == 0)
            continue;
        std::size_t at = slot.hash & mask;
        while (slots_[at].index != 0)
            at = (at + 1) & mask;
        slots_[at] = slot;
    }
}

int NameIndex::add(int index)
{
    if (2 * (used_ + 1) > slots_.size())
        grow();
    const std::string& name = names_[static_cast<std::size_t>(index)];
    const std::uint32_t hash = hash_of(name);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].index != 0) {
        // Different names can share a hash, so the names themselves decide.
        if (slots_[at].hash == hash && names_[static_cast<std::size_t>(slots_[at].index)] == name)
            return slots_[at].index;
        at = (at + 1) & mask;
    }
    slots_[at] = Slot{hash, index};
    ++used_;
    return 0;
}
