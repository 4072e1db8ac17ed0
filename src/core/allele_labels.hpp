#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What each allele letter of each locus stood for in the file it was read
// from: the allele sequence of a VCF site, the size of a microsatellite
// allele, the nucleotide of a genotype string. A letter file has no such
// labels, and a letter without one is labelled by itself.
//
// The labels are kept back to back in one block of text with the end of
// each label and the first label of each locus beside it, so a million
// biallelic loci labelled with one base each take about 14 MB; a locus
// whose letters are their own labels (dosage columns, letter files) takes 4
// bytes. Once built the store is never changed, and copies share it: the
// data of each population carries the labels of the whole input at no cost.
class AlleleLabels {
public:
    // No labels at all: every letter of every locus is its own label.
    AlleleLabels() = default;

    // The label of letter number letter (0 for A, 25 for Z, 26 for a, ...) at
    // locus (counted from 1); the letter itself where the input gave none.
    std::string_view label(int locus, int letter) const;

    // Letters A, B, ... of the locus that the input labelled (0 when every
    // letter of the locus is its own label).
    int labelled_count(int locus) const;

    // Loci the store has entries for (0 for a store without labels).
    int locus_count() const;

    // The bytes the store holds.
    std::size_t memory_bytes() const;

private:
    friend class AlleleLabelsBuilder;
    struct Store {
        std::string text;
        std::vector<std::uint32_t> label_end;    // end of label j in text
        std::vector<std::uint32_t> first_label;  // entry k - 1: first label of locus k; one past the last
    };
    std::shared_ptr<const Store> store_;
};

// Builds the labels locus after locus, in locus order.
class AlleleLabelsBuilder {
public:
    AlleleLabelsBuilder();

    // Starts the next locus; its labels follow, the one of A first.
    void start_locus();
    // False (and nothing kept) once the labels of all loci together would
    // pass 4 GiB of text or 2^32 labels, where the reader refuses the file.
    bool add_label(std::string_view label);

    // The labels of the loci started so far; the builder is empty after.
    AlleleLabels finish();

private:
    std::shared_ptr<AlleleLabels::Store> store_;
};

// The letters "A".."Z", "a".."z" as text, numbered 0 to 51.
std::string_view letter_text(int letter);
