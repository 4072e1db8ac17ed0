#include "input/tally_choice.hpp"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "core/symbols.hpp"
#include "core/tally/few_symbol_loci.hpp"
#include "core/tally/locus_counter.hpp"
#include "input/byte_kinds.hpp"
#include "input/plain_lines.hpp"

namespace {

// As many lines as the first window of a tallied read looks at to bound
// the symbols of each locus.
constexpr int most_lines_looked_at = 64;
// The share of loci the few-symbol counters must take.
constexpr double countable_share = 0.9;


}  // namespace

bool tallied_read_pays(const unsigned char* head, std::size_t size, std::int64_t data_bytes, bool with_names)
{
    std::vector<std::uint64_t> letters;  // entry k: the letters seen at locus k + 1
    bool header_seen = false;
    std::size_t header_end = 0;
    std::size_t symbols_per_line = 0;
    int lines = 0;
    std::size_t line_bytes = 0;  // the individual lines', line ends included
    for (std::size_t at = 0; at < size && lines < most_lines_looked_at;) {
        const auto* feed = static_cast<const unsigned char*>(std::memchr(head + at, '\n', size - at));
        if (feed == nullptr)
            break;  // the rest is part of a line
        const std::size_t next = static_cast<std::size_t>(feed - head) + 1;
        const unsigned char* line = head + at;
        std::size_t length = next - 1 - at;
        if (length > 0 && line[length - 1] == '\r')
            --length;
        const LineSweep sweep = sweep_line(line, length, nullptr);
        if (sweep.plain && sweep.symbols == 0) {  // blanks only
            at = next;
            continue;
        }
        if (!header_seen) {
            header_seen = true;
            header_end = next;
            at = next;
            continue;
        }
        std::size_t k = 0;
        if (with_names) {
            while (k < length && !is_blank_byte(line[k]))
                ++k;
            if (k == 0)
                return false;
        }
        std::size_t symbols = 0;
        for (; k < length; ++k) {
            const unsigned char b = line[k];
            if (is_blank_byte(b))
                continue;
            if (!is_allele_symbol(b))
                return false;
            const std::size_t locus = symbols / 4;
            if (locus == letters.size()) {
                if (lines > 0)
                    return false;  // longer than the first line
                letters.push_back(0);
            }
            letters[locus] |= symbol_bits.letter[b];
            ++symbols;
        }
        if (symbols == 0 || symbols % 4 != 0 || (lines > 0 && symbols != symbols_per_line))
            return false;
        symbols_per_line = symbols;
        ++lines;
        line_bytes += next - at;
        at = next;
    }
    if (lines == 0 || data_bytes <= static_cast<std::int64_t>(header_end))
        return false;

    // The individuals the file holds if its other lines are as long.
    const double individuals = static_cast<double>(data_bytes - static_cast<std::int64_t>(header_end)) *
                               lines / static_cast<double>(line_bytes);
    // As the tally sizes them: half a locus's share of the matrix.
    const auto most_table_counters =
        static_cast<std::int64_t>(std::min(individuals, static_cast<double>(INT_MAX))) / 2;
    const auto countable = std::count_if(letters.begin(), letters.end(), [&](std::uint64_t seen) {
        // '.' is always among a locus's symbols.
        const auto bound = static_cast<std::uint32_t>(std::popcount(seen)) + 1;
        return bound <= FewSymbolLoci::most_symbols && LocusCounter::counts_directly(bound, most_table_counters);
    });
    return static_cast<double>(countable) >= countable_share * static_cast<double>(letters.size());
}
