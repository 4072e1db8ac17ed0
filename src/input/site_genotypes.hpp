#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/offset_containers.hpp"
#include "core/tally/read_tallies.hpp"

// Genotypes gathered site by site (VCF records, rows of a dosage matrix),
// as those files give them, and turned into the matrix of individuals by
// loci once the number of sites is known. How many sites a file holds is
// only known at its end, and the matrix is laid out individual by
// individual, so the sites are kept in a compact form meanwhile: a site of
// at most three letters takes one byte per individual (two bits per copy:
// letter A, B or C, or a copy not scored), any other site four bytes. A
// biallelic file thus needs a quarter of the matrix beside it, not a second
// matrix.
//
// A run that needs only each locus's tallies (ReadTallies) never needs the
// matrix: made `tallied`, the store tallies its sites whenever its block is
// full, on up to `threads` threads, and keeps one block, however many sites
// the file holds.
class SiteGenotypes {
public:
    explicit SiteGenotypes(int individual_count, bool tallied = false, int threads = 1);

    // The copies of one genotype, in the order they go into the matrix
    // (letters A, B, C and '.', each as its byte).
    static std::uint8_t narrow_code(const char copies[4]);

    // Room for the next site's genotypes, individual 1 first: one narrow
    // code or four symbols per individual. Valid until the next call.
    std::uint8_t* add_narrow_site();
    char* add_wide_site();

    std::int64_t site_count() const
    {
        return static_cast<std::int64_t>(tallies_.group.tallies.size() + sites_.size());
    }

    // The matrix: row i individual i, columns 4k-3..4k the copies of site k.
    // The compact form is given back as it is used up.
    CharMatrix take_matrix();

    // Made tallied: the tally of every site (locus k site k) and the letters
    // met at it, as GenotypeFile::read_tallied gives them for the matrix of
    // the same genotypes.
    ReadTallies take_tallies();

private:
    unsigned char* room(std::size_t bytes);
    // Tallies the sites held, which then make room for more.
    void tally_held_sites();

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
    bool tallied_;
    int threads_;
    ReadTallies tallies_;
};
