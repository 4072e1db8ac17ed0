#pragma once

#include <cstddef>
#include <cstdint>

// A run that only counts reads a large letter file in one pass, tallying
// every locus as the individuals go by; a smaller file is read into the
// matrix, a scanning pass and a reading pass. For the shape of a SNP panel
// the one pass is the quicker even in a small file, since nearly every
// locus is then counted by the few-symbol counters (200 individuals x
// 20,000 biallelic loci, 36 MB: 0.15 to 0.10 s on one thread, 0.105 to
// 0.058 s on 8, the same peak memory); for other shapes it is the slower
// and often the larger: loci of many alleles, or too few individuals for
// those counters (120 x 20,000 biallelic loci: 0.13 to 0.20 s, 21 to
// 43 MB).
//
// Tells from the start of a letter file whether it has that shape: head
// holds its first `size` bytes (after any byte-order mark) of `data_bytes`
// in all. Its first individual lines (up to 64, whole lines only) must be
// allele symbols and blanks, after a name where with_names, the same number
// of symbols each, and at nine loci in ten show no more symbols than the
// few-symbol counters take for the individuals that the file's size and
// those lines' lengths suggest. Only the speed and the memory of a run
// depend on the answer; a head that holds anything else says no, and the
// file is read into the matrix as before.
bool tallied_read_pays(const unsigned char* head, std::size_t size, std::int64_t data_bytes, bool with_names);
