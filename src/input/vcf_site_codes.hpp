#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include <htslib/vcf.h>

// A VCF or BCF site's GT field turned into the genotype codes of its
// samples, on any thread: a site of at most three alleles as one narrow
// code a sample (SiteGenotypes), any other as a sample's four symbols in
// letter order, the copies not scored last.

// A site's record turned into its genotype codes (SiteConversion), or the
// problem that refuses it.
struct SiteCodes {
    bool narrow = true;
    std::vector<std::uint8_t> codes;  // narrow: one a sample; else four symbols a sample
    std::string problem;
    bool before_name = false;         // the problem comes before the site is named
    std::int64_t other_ploidy = 0;    // genotypes of another ploidy made missing
};

class SiteConversion {
public:
    SiteConversion(int samples, bool partial_missing, bool other_ploidy_missing)
        : samples_(samples), partial_missing_(partial_missing), other_ploidy_missing_(other_ploidy_missing)
    {
    }

    // On any thread: the record's own checks, kept in the order the taking
    // (commit_site) meets them: those before its name, and those of its GT
    // field after its alleles are labelled.
    void convert(const bcf_hdr_t* header, bcf1_t* record, SiteCodes& site) const;

private:
    void convert_genotypes(const bcf_hdr_t* header, bcf1_t* record, int alleles, SiteCodes& site) const;
    template <typename T>
    void convert_typed(const bcf_hdr_t* header, const bcf_fmt_t* gt, int alleles, SiteCodes& site) const;
    // One sample's GT as the four copies of its genotype, in letter order
    // with the unscored ones last.
    // Returns the problem that refuses it, if any; a genotype of another
    // ploidy made missing is counted in other_ploidy.
    std::string genotype_of(const bcf_hdr_t* header, int sample, const std::int32_t* values, int room, int alleles,
                            char copies[4], std::int64_t& other_ploidy) const;

    int samples_;
    bool partial_missing_;       // a genotype scored in part is missing
    bool other_ploidy_missing_;  // a genotype of another ploidy is missing
};
