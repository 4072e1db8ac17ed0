#include "input/vcf_site_codes.hpp"

#include <cstddef>
#include <cstring>
#include <utility>

#include "core/symbols.hpp"
#include "input/input_failure.hpp"
#include "input/site_genotypes.hpp"

namespace {

// The genotypes of sites of at most three alleles whose GT values htslib
// stored in one byte each, as nearly all are: each byte's copy (allele 0, 1
// or 2, 3 for a copy not scored, 4 for anything else), and for the four
// copies packed two bits each, the narrow code of the same copies in letter
// order, with and without partly scored genotypes made missing.
struct ByteGenotypes {
    std::uint8_t copy_of[4][256];  // by the site's number of alleles
    std::uint8_t sorted[256];
    std::uint8_t sorted_partial_missing[256];
    ByteGenotypes() : copy_of(), sorted(), sorted_partial_missing()
    {
        for (int alleles = 1; alleles <= 3; ++alleles)
            for (int b = 0; b < 256; ++b) {
                const auto value = static_cast<std::int8_t>(b);
                const int allele = (value >> 1) - 1;
                copy_of[alleles][b] = value == 0 || value == 1 || value == bcf_int8_missing ? 3
                                      : allele >= 0 && allele < alleles                      ? static_cast<std::uint8_t>(allele)
                                                                                             : 4;
            }
        for (int packed = 0; packed < 256; ++packed) {
            char copies[4];
            int scored = 0;
            for (int c = 0; c < 4; ++c) {
                const int copy = (packed >> (2 * c)) & 3;
                if (copy != 3)
                    copies[scored++] = static_cast<char>('A' + copy);
            }
            for (int k = 1; k < scored; ++k)
                for (int j = k; j > 0 && copies[j - 1] > copies[j]; --j)
                    std::swap(copies[j - 1], copies[j]);
            for (int c = scored; c < 4; ++c)
                copies[c] = '.';
            sorted[packed] = SiteGenotypes::narrow_code(copies);
            sorted_partial_missing[packed] =
                scored == 4 || scored == 0 ? sorted[packed] : SiteGenotypes::narrow_code("....");
        }
    }
};
const ByteGenotypes byte_genotypes;

// A GT value of the width BCF stored it in, as the 32-bit value htslib
// would give: the same allele codes, the same markers of a missing copy
// and of the end of a shorter GT. The values are little-endian and need
// not be aligned (a sample's GT starts wherever the record put it), so
// they are put together byte by byte: htslib's le_to_i16 reads them
// through a pointer to a wider type, which is undefined where the
// address is odd.
template <typename T>
std::int32_t widened(const std::uint8_t* at)
{
    if constexpr (sizeof(T) == 1) {
        const auto value = static_cast<std::int8_t>(*at);
        return value == bcf_int8_vector_end ? bcf_int32_vector_end
               : value == bcf_int8_missing  ? bcf_int32_missing
                                            : value;
    } else if constexpr (sizeof(T) == 2) {
        const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | at[1] << 8));
        return value == bcf_int16_vector_end ? bcf_int32_vector_end
               : value == bcf_int16_missing  ? bcf_int32_missing
                                             : value;
    } else {
        return static_cast<std::int32_t>(std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 |
                                         std::uint32_t{at[2]} << 16 | std::uint32_t{at[3]} << 24);
    }
}

}  // namespace

void SiteConversion::convert(const bcf_hdr_t* header, bcf1_t* record, SiteCodes& site) const
{
    site.problem.clear();
    site.other_ploidy = 0;
    site.before_name = true;
    if (bcf_unpack(record, BCF_UN_STR) < 0) {
        site.problem = "htslib cannot read the alleles of this site";
        return;
    }
    const int alleles = record->n_allele;
    if (alleles > letter_count) {
        site.problem = std::to_string(alleles) + " alleles (REF and " + std::to_string(alleles - 1) +
                       " ALT); a locus has at most 52 (A-Z, a-z)";
        return;
    }
    site.before_name = false;
    convert_genotypes(header, record, alleles, site);
}

void SiteConversion::convert_genotypes(const bcf_hdr_t* header, bcf1_t* record, int alleles, SiteCodes& site) const
{
    const int gt_id = bcf_hdr_id2int(header, BCF_DT_ID, "GT");
    const bcf_fmt_t* gt = gt_id < 0 || bcf_unpack(record, BCF_UN_FMT) < 0 ? nullptr : bcf_get_fmt_id(record, gt_id);
    if (gt == nullptr) {
        site.problem = "the site has no GT field; genotypes are read from GT";
        return;
    }
    if (gt->n <= 0 || gt->p == nullptr) {
        site.problem = "htslib cannot read the GT field of this site";
        return;
    }
    switch (gt->type) {
    case BCF_BT_INT8:
        convert_typed<std::int8_t>(header, gt, alleles, site);
        return;
    case BCF_BT_INT16:
        convert_typed<std::int16_t>(header, gt, alleles, site);
        return;
    case BCF_BT_INT32:
        convert_typed<std::int32_t>(header, gt, alleles, site);
        return;
    default:
        site.problem = "htslib cannot read the GT field of this site";
    }
}

template <typename T>
void SiteConversion::convert_typed(const bcf_hdr_t* header, const bcf_fmt_t* gt, int alleles, SiteCodes& site) const
{
    const int room = gt->n;
    const bool narrow = alleles <= 3;
    site.narrow = narrow;
    site.codes.resize((narrow ? std::size_t{1} : std::size_t{4}) * static_cast<std::size_t>(samples_));
    std::uint8_t* narrow_codes = narrow ? site.codes.data() : nullptr;
    char* wide = narrow ? nullptr : reinterpret_cast<char*>(site.codes.data());
    std::int32_t values[64];
    std::vector<std::int32_t> long_values;
    std::int32_t* sample_values = values;
    if (room > 64) {
        long_values.resize(static_cast<std::size_t>(room));
        sample_values = long_values.data();
    }
    const bool by_bytes = sizeof(T) == 1 && narrow && room == 4;
    const std::uint8_t* copy_of = byte_genotypes.copy_of[narrow ? alleles : 0];
    const std::uint8_t* sorted =
        partial_missing_ ? byte_genotypes.sorted_partial_missing : byte_genotypes.sorted;
    for (int s = 0; s < samples_; ++s) {
        const std::uint8_t* at = gt->p + static_cast<std::ptrdiff_t>(s) * gt->size;
        if (by_bytes) {
            // Four copies, each an allele of the site or a copy not
            // scored: their code is looked up. Anything else (another
            // ploidy, an allele the site lacks) takes the long way.
            const unsigned c0 = copy_of[at[0]], c1 = copy_of[at[1]], c2 = copy_of[at[2]], c3 = copy_of[at[3]];
            if (((c0 | c1 | c2 | c3) & 4) == 0) {
                narrow_codes[s] = sorted[c0 | c1 << 2 | c2 << 4 | c3 << 6];
                continue;
            }
        }
        for (int c = 0; c < room; ++c)
            sample_values[c] = widened<T>(at + c * static_cast<int>(sizeof(T)));
        char copies[4];
        site.problem = genotype_of(header, s, sample_values, room, alleles, copies, site.other_ploidy);
        if (!site.problem.empty())
            return;
        if (narrow)
            narrow_codes[s] = SiteGenotypes::narrow_code(copies);
        else
            std::memcpy(wide + 4 * static_cast<std::ptrdiff_t>(s), copies, 4);
    }
}

std::string SiteConversion::genotype_of(const bcf_hdr_t* header, int sample, const std::int32_t* values, int room,
                                        int alleles, char copies[4], std::int64_t& other_ploidy) const
{
    int letters[4];
    int scored = 0;
    int ploidy = 0;
    for (int c = 0; c < room; ++c) {
        const std::int32_t value = values[c];
        if (value == bcf_int32_vector_end)
            break;
        ++ploidy;
        if (value == bcf_int32_missing || bcf_gt_is_missing(value))
            continue;
        const int allele = bcf_gt_allele(value);
        if (allele < 0 || allele >= alleles)
            return "sample " + quoted(header->samples[sample]) + " has allele " + std::to_string(allele) +
                   " in its GT, but the site has " + plural(alleles, "allele", "alleles") + " (0 to " +
                   std::to_string(alleles - 1) + ")";
        if (scored < 4)
            letters[scored] = allele;
        ++scored;
    }
    std::memset(copies, unscored_copy, 4);
    if (scored == 0)
        return {};
    if (ploidy != 4) {
        if (!other_ploidy_missing_)
            return "sample " + quoted(header->samples[sample]) + " has a GT of " + plural(ploidy, "copy", "copies") +
                   "; a tetraploid genotype has 4 (or give --other-ploidy missing)";
        ++other_ploidy;
        return {};
    }
    if (scored < 4 && partial_missing_)
        return {};
    // Insertion sort of at most four letters.
    for (int k = 1; k < scored; ++k)
        for (int j = k; j > 0 && letters[j - 1] > letters[j]; --j)
            std::swap(letters[j - 1], letters[j]);
    for (int k = 0; k < scored; ++k)
        copies[k] = static_cast<char>(letter_of_number(letters[k]));
    return {};
}
