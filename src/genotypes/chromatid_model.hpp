#pragma once

#include "core/offset_containers.hpp"

// Expected frequency of the possible genotype in row k under chromatid
// segregation with double reduction alpha. The class comes from the
// genotype's allele rows in possible_genotypes[k]; the frequencies from
// the frequency column of draw_alleles, rows 0..3 sorted by copies (empty rows first, the
// allele with most copies in row 3).
//
// With m = 3 alpha / (2 + alpha) and l = (4 - 4 alpha) / (2 + alpha), a gamete
// of two copies of x has weight Q(x) = m fx (1 - fx) + fx^2 and a gamete of
// x and y has P(x, y) = fx fy l; a genotype's frequency sums, over the ways
// of splitting its copies into two gametes, the products of their weights.
float chromatid_probability(int k, const FloatMatrix& draw_alleles, const CharMatrix& possible_genotypes,
                            float alpha);
