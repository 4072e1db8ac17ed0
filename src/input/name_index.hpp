#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Finds a name given twice among names added one by one (locus names of a
// VCF or a dosage matrix, individual names), in time linear in their
// number. The names themselves stay in the caller's list, entry by index;
// the index keeps only a hash and an index per name, 16 bytes for each at
// most, so a million locus names cost no second copy of their text.
class NameIndex {
public:
    explicit NameIndex(const std::vector<std::string>& names) : names_(names) {}

    // Adds names[index] (index at least 1); returns the index of an earlier
    // entry with the same name, or 0 when the name is new.
    int add(int index);

private:
    void grow();

    struct Slot {
        std::uint32_t hash;
        std::int32_t index;  // 0: empty
    };
    const std::vector<std::string>& names_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};
