// The count of a row eight loci at a time, for processors with AVX2 (asked
// at run time). A group is counted here only when every byte of its 32 is
// a symbol its locus has numbered already; any other group goes locus by
// locus, which numbers new symbols and hands on the loci it cannot count.

#include "core/tally/few_symbol_loci.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

#define FOURFOLD_AVX2 __attribute__((target("avx2")))

namespace {

// Loci k .. k + 7 of a plane.
FOURFOLD_AVX2 inline __m256i plane(const std::vector<std::uint32_t>& of, int k)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(of.data() + k));
}

}  // namespace

FOURFOLD_AVX2 int FewSymbolLoci::add_row_avx2(const unsigned char* copies, std::vector<int>& left)
{
    const int count = static_cast<int>(loci_.size());
    const __m256i dot = _mm256_set1_epi8(static_cast<char>(unscored_copy));
    const __m256i zero = _mm256_setzero_si256();
    int k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(copies + 4 * k));
        const __m256i is1 = _mm256_cmpeq_epi8(bytes, plane(symbol_planes_[0], k));
        const __m256i is2 = _mm256_cmpeq_epi8(bytes, plane(symbol_planes_[1], k));
        const __m256i is3 = _mm256_cmpeq_epi8(bytes, plane(symbol_planes_[2], k));
        // A 0 byte would match a number not given yet.
        const __m256i numbered = _mm256_andnot_si256(
            _mm256_cmpeq_epi8(bytes, zero),
            _mm256_and_si256(plane(counted_plane_, k),
                             _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(bytes, dot), is1),
                                             _mm256_or_si256(is2, is3))));
        if (_mm256_movemask_epi8(numbered) != -1) {
            add_one_by_one(k, k + 8, copies, left);
            continue;
        }
        // Each byte's number (-1 for a match, so subtracted), then the
        // counter: the numbers' weighted sum lands in the top byte, and
        // an untyped individual's (below side^3) gives the first counter.
        const __m256i numbers = _mm256_sub_epi8(
            _mm256_sub_epi8(_mm256_sub_epi8(zero, is1), _mm256_add_epi8(is2, is2)),
            _mm256_add_epi8(is3, _mm256_add_epi8(is3, is3)));
        const __m256i counters = _mm256_max_epi32(
            _mm256_add_epi32(_mm256_srli_epi32(_mm256_mullo_epi32(numbers, plane(multiplier_plane_, k)), 24),
                             plane(typed_start_plane_, k)),
            plane(first_counter_plane_, k));
        const __m128i low = _mm256_castsi256_si128(counters), high = _mm256_extracti128_si256(counters, 1);
        const std::uint64_t pairs[4] = {static_cast<std::uint64_t>(_mm_cvtsi128_si64(low)),
                                        static_cast<std::uint64_t>(_mm_extract_epi64(low, 1)),
                                        static_cast<std::uint64_t>(_mm_cvtsi128_si64(high)),
                                        static_cast<std::uint64_t>(_mm_extract_epi64(high, 1))};
        for (int i = 0; i < 8; ++i) {
            const auto at = static_cast<std::uint32_t>(pairs[i / 2] >> (32 * (i % 2)));
            if (counters_[at]++ == 0)
                keys_[static_cast<std::size_t>(k + i)].push_back(
                    genotype_key(reinterpret_cast<const char*>(copies + 4 * (k + i))));
        }
    }
    return k;
}

#else

int FewSymbolLoci::add_row_avx2(const unsigned char*, std::vector<int>&) { return 0; }

#endif
