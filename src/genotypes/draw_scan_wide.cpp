// The draw scans for wide vector units: many consecutive draws of a locus at
// once, one per lane, each lane's generator state a fixed leap ahead of the
// one before. The lanes test each draw against the record as it stood at the
// start of their block: first the pair of its first two rows (late in a
// locus nearly every draw stops there), and where some pair is open, the
// genotype itself. A draw that passes is taken in full by take_draw, in
// draw order, against the record as it stands then. The record only ever
// gains genotypes, so a test against one a little older lets through a few
// draws more, never fewer, and the outcome is the one of the draw-by-draw
// scan.
//
// Compiled for the units named in each function's target and called only
// where widest_vector_unit found them.

#include "genotypes/draw_scan.hpp"
#include "genotypes/generator_leap.hpp"

#if defined(__x86_64__) || defined(__i386__)

#include <immintrin.h>

// GCC 12 takes the undefined vector that its AVX-512 shift intrinsics start
// from for an uninitialised variable; every lane is written by the shift.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

namespace draw_scan_detail {

namespace {

// Each lane's state before its draw: lane j is j draws past `state`.
template <int lanes>
void lane_states(std::uint32_t state, std::uint32_t* states)
{
    for (int j = 0; j < lanes; ++j) {
        states[j] = state;
        state = four_steps.a[3] * state + four_steps.c[3];
    }
}

#define FOURFOLD_AVX512 __attribute__((target("avx512f,avx512bw")))
#define FOURFOLD_AVX2 __attribute__((target("avx2")))

// The terms of GenotypeRanks padded to 64 rows, for lookups in the lanes.
struct RankTerms {
    alignas(64) std::int32_t second[64];
    alignas(64) std::int32_t third[64];
    alignas(64) std::int32_t fourth[64];
    constexpr RankTerms() : second(), third(), fourth()
    {
        for (int r = 0; r < 52; ++r) {
            second[r] = static_cast<std::int32_t>(genotype_ranks.second[r]);
            third[r] = static_cast<std::int32_t>(genotype_ranks.third[r]);
            fourth[r] = static_cast<std::int32_t>(genotype_ranks.fourth[r]);
        }
    }
};
constexpr RankTerms rank_terms;

// draw_row_in_integers in every lane, from the generator states of one
// result.
FOURFOLD_AVX512 inline __m512i rows_avx512(__m512i state, __m512i high, __m512i low)
{
    const __m512i t = _mm512_and_si512(_mm512_srli_epi32(state, 16), _mm512_set1_epi32(0x7FFF));
    const __m512i p = _mm512_mullo_epi32(t, high);
    const __m512i q = _mm512_add_epi32(_mm512_mullo_epi32(t, low), _mm512_set1_epi32((1 << 29) - 1));
    const __m512i carry = _mm512_add_epi32(_mm512_slli_epi32(_mm512_and_si512(p, _mm512_set1_epi32(0x7FFFF)), 11), q);
    return _mm512_add_epi32(_mm512_srli_epi32(p, 19), _mm512_srli_epi32(carry, 30));
}

FOURFOLD_AVX512 inline __m512i step_avx512(__m512i state, std::uint32_t a, std::uint32_t c)
{
    return _mm512_add_epi32(_mm512_mullo_epi32(state, _mm512_set1_epi32(static_cast<int>(a))),
                            _mm512_set1_epi32(static_cast<int>(c)));
}

// A 64-entry table in four registers, looked up in every lane.
struct LaneTable512 {
    __m512i part[4];
};

FOURFOLD_AVX512 inline LaneTable512 lane_table_avx512(const std::int32_t* entries)
{
    return LaneTable512{{_mm512_load_si512(entries), _mm512_load_si512(entries + 16), _mm512_load_si512(entries + 32),
                         _mm512_load_si512(entries + 48)}};
}

FOURFOLD_AVX512 inline __m512i look_up_avx512(const LaneTable512& table, __m512i at)
{
    const __m512i low = _mm512_permutex2var_epi32(table.part[0], at, table.part[1]);
    const __m512i high = _mm512_permutex2var_epi32(table.part[2], at, table.part[3]);
    return _mm512_mask_blend_epi32(_mm512_test_epi32_mask(at, _mm512_set1_epi32(32)), low, high);
}

FOURFOLD_AVX512 inline void order_avx512(__m512i& x, __m512i& y)
{
    const __m512i low = _mm512_min_epu32(x, y);
    y = _mm512_max_epu32(x, y);
    x = low;
}

FOURFOLD_AVX2 inline void order_avx2(__m256i& x, __m256i& y)
{
    const __m256i low = _mm256_min_epu32(x, y);
    y = _mm256_max_epu32(x, y);
    x = low;
}

FOURFOLD_AVX2 inline __m256i rows_avx2(__m256i state, __m256i high, __m256i low)
{
    const __m256i t = _mm256_and_si256(_mm256_srli_epi32(state, 16), _mm256_set1_epi32(0x7FFF));
    const __m256i p = _mm256_mullo_epi32(t, high);
    const __m256i q = _mm256_add_epi32(_mm256_mullo_epi32(t, low), _mm256_set1_epi32((1 << 29) - 1));
    const __m256i carry = _mm256_add_epi32(_mm256_slli_epi32(_mm256_and_si256(p, _mm256_set1_epi32(0x7FFFF)), 11), q);
    return _mm256_add_epi32(_mm256_srli_epi32(p, 19), _mm256_srli_epi32(carry, 30));
}

FOURFOLD_AVX2 inline __m256i step_avx2(__m256i state, std::uint32_t a, std::uint32_t c)
{
    return _mm256_add_epi32(_mm256_mullo_epi32(state, _mm256_set1_epi32(static_cast<int>(a))),
                            _mm256_set1_epi32(static_cast<int>(c)));
}

}  // namespace

FOURFOLD_AVX512 void scan_avx512(FoundGenotypes& found, const DrawSource& source, std::uint32_t state,
                                 std::int64_t first, std::int64_t end, std::vector<Discovery>& discoveries)
{
    constexpr int lanes = 16;
    alignas(64) std::uint32_t states[lanes];
    lane_states<lanes>(state, states);
    __m512i s = _mm512_load_si512(states);
    const GeneratorLeap block = GeneratorLeap::of_draws(lanes);
    const DrawRowFactors factors(source.alleles);
    const __m512i high = _mm512_set1_epi32(static_cast<int>(factors.high));
    const __m512i low = _mm512_set1_epi32(static_cast<int>(factors.low));
    const __m512i one = _mm512_set1_epi32(1);
    const __m512i bit_of = _mm512_set1_epi32(31);
    const LaneTable512 second = lane_table_avx512(rank_terms.second);
    const LaneTable512 third = lane_table_avx512(rank_terms.third);
    const LaneTable512 fourth = lane_table_avx512(rank_terms.fourth);
    for (std::int64_t n = first; n < end; n += lanes) {
        __m512i r0 = rows_avx512(step_avx512(s, four_steps.a[0], four_steps.c[0]), high, low);
        __m512i r1 = rows_avx512(step_avx512(s, four_steps.a[1], four_steps.c[1]), high, low);
        const __m512i word_at = _mm512_add_epi32(_mm512_slli_epi32(r0, 1), _mm512_srli_epi32(r1, 5));
        const __m512i words = _mm512_i32gather_epi32(word_at, found.open_words(), 4);
        __mmask16 open = _mm512_test_epi32_mask(_mm512_srlv_epi32(words, _mm512_and_si512(r1, bit_of)), one);
        if (end - n < lanes)
            open &= static_cast<__mmask16>((1u << (end - n)) - 1);
        if (open != 0) {
            // The genotypes themselves, against the genotypes met.
            __m512i r2 = rows_avx512(step_avx512(s, four_steps.a[2], four_steps.c[2]), high, low);
            __m512i r3 = rows_avx512(step_avx512(s, four_steps.a[3], four_steps.c[3]), high, low);
            order_avx512(r0, r1);
            order_avx512(r2, r3);
            order_avx512(r0, r2);
            order_avx512(r1, r3);
            order_avx512(r1, r2);
            const __m512i rank = _mm512_add_epi32(_mm512_add_epi32(r0, look_up_avx512(second, r1)),
                                                  _mm512_add_epi32(look_up_avx512(third, r2), look_up_avx512(fourth, r3)));
            const __m512i met = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), open, _mm512_srli_epi32(rank, 5),
                                                            found.found_words(), 4);
            open &= static_cast<__mmask16>(
                ~_mm512_test_epi32_mask(_mm512_srlv_epi32(met, _mm512_and_si512(rank, bit_of)), one));
        }
        if (open != 0) {
            _mm512_store_si512(states, s);
            for (; open != 0; open &= open - 1) {
                const int j = __builtin_ctz(open);
                if (take_draw(found, source.row_of, states[j], n + j, discoveries))
                    return;
            }
        }
        s = step_avx512(s, block.a, block.c);
    }
}

FOURFOLD_AVX2 void scan_avx2(FoundGenotypes& found, const DrawSource& source, std::uint32_t state,
                             std::int64_t first, std::int64_t end, std::vector<Discovery>& discoveries)
{
    constexpr int lanes = 8;
    alignas(32) std::uint32_t states[lanes];
    lane_states<lanes>(state, states);
    __m256i s = _mm256_load_si256(reinterpret_cast<const __m256i*>(states));
    const GeneratorLeap block = GeneratorLeap::of_draws(lanes);
    const DrawRowFactors factors(source.alleles);
    const __m256i high = _mm256_set1_epi32(static_cast<int>(factors.high));
    const __m256i low = _mm256_set1_epi32(static_cast<int>(factors.low));
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i bit_of = _mm256_set1_epi32(31);
    const int* const words_base = reinterpret_cast<const int*>(found.open_words());
    const int* const met_base = reinterpret_cast<const int*>(found.found_words());
    for (std::int64_t n = first; n < end; n += lanes) {
        __m256i r0 = rows_avx2(step_avx2(s, four_steps.a[0], four_steps.c[0]), high, low);
        __m256i r1 = rows_avx2(step_avx2(s, four_steps.a[1], four_steps.c[1]), high, low);
        const __m256i word_at = _mm256_add_epi32(_mm256_slli_epi32(r0, 1), _mm256_srli_epi32(r1, 5));
        const __m256i words = _mm256_i32gather_epi32(words_base, word_at, 4);
        __m256i lanes_open = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_srlv_epi32(words, _mm256_and_si256(r1, bit_of)), one), one);
        if (end - n < lanes)
            lanes_open = _mm256_and_si256(lanes_open, _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(end - n)),
                                                                         _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)));
        unsigned open = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes_open)));
        if (open != 0) {
            // The genotypes themselves, against the genotypes met.
            __m256i r2 = rows_avx2(step_avx2(s, four_steps.a[2], four_steps.c[2]), high, low);
            __m256i r3 = rows_avx2(step_avx2(s, four_steps.a[3], four_steps.c[3]), high, low);
            order_avx2(r0, r1);
            order_avx2(r2, r3);
            order_avx2(r0, r2);
            order_avx2(r1, r3);
            order_avx2(r1, r2);
            const __m256i rank = _mm256_add_epi32(
                _mm256_add_epi32(r0, _mm256_i32gather_epi32(rank_terms.second, r1, 4)),
                _mm256_add_epi32(_mm256_i32gather_epi32(rank_terms.third, r2, 4),
                                 _mm256_i32gather_epi32(rank_terms.fourth, r3, 4)));
            const __m256i met = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), met_base,
                                                            _mm256_srli_epi32(rank, 5), lanes_open, 4);
            const __m256i known =
                _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_srlv_epi32(met, _mm256_and_si256(rank, bit_of)), one), one);
            open &= ~static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(known)));
        }
        if (open != 0) {
            _mm256_store_si256(reinterpret_cast<__m256i*>(states), s);
            for (; open != 0; open &= open - 1) {
                const int j = __builtin_ctz(open);
                if (take_draw(found, source.row_of, states[j], n + j, discoveries))
                    return;
            }
        }
        s = step_avx2(s, block.a, block.c);
    }
}

}  // namespace draw_scan_detail

#else

namespace draw_scan_detail {

// Never called where there is no such unit; the draw-by-draw scan stands in.
void scan_avx512(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
                 std::int64_t end, std::vector<Discovery>& discoveries)
{
    scan_draws(found, source, state, first, end, discoveries, VectorUnit::basic);
}
void scan_avx2(FoundGenotypes& found, const DrawSource& source, std::uint32_t state, std::int64_t first,
               std::int64_t end, std::vector<Discovery>& discoveries)
{
    scan_draws(found, source, state, first, end, discoveries, VectorUnit::basic);
}

}  // namespace draw_scan_detail

#endif
