#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/offset_containers.hpp"

// Genotypes gathered site by site (VCF records, rows of a dosage matrix),
// as those files give them, and turned into the matrix of individuals by
// loci once the number of sites is known. How many sites a file holds is
// only known at its end, and the matrix is laid out individual by
// individual, so the sites are kept in a compact form meanwhile: a site of
// at most three letters takes one byte per individual (two bits per copy:
// letter A, B or C, or a copy not scored), any other site four bytes. A
// biallelic file thus needs a quarter of the matrix beside it, not a second
// matrix.
class SiteGenotypes {
public:
    explicit SiteGenotypes(int individual_count);

    // The copies of one genotype, in the order they go into the matrix
    // (letters A, B, C and '.', each as its byte).
    static std::uint8_t narrow_code(const char copies[4]);

    // Room for the next site's genotypes, individual 1 first: one narrow
    // code or four symbols per individual. Valid until the next call.
    std::uint8_t* add_narrow_site();
    char* add_wide_site();

    std::int64_t site_count() const { return static_cast<std::int64_t>(sites_.size()); }

    // The matrix: row i individual i, columns 4k-3..4k the copies of site k.
    // The compact form is given back as it is used up.
    CharMatrix take_matrix();

private:
    unsigned char* room(std::size_t bytes);

    struct Site {
        unsigned char* bytes;
        bool wide;
    };
    int individual_count_;
    std::size_t block_bytes_;
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::size_t used_in_block_ = 0;
    std::vector<Site> sites_;
    std::vector<std::size_t> block_of_site_end_;  // entry b: sites stored before block b + 1 began
};
