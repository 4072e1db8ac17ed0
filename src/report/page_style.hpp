#pragma once

// The page's one style sheet: the Okabe-Ito colours, which stay distinct for
// readers with the common forms of colour blindness, given to marks through
// class names, and the layout of the figures.
//
//   obs  observed     #0072B2 blue
//   ce   Ce expected  #E69F00 orange (circles in scatter plots)
//   cd   Cd expected  #009E73 bluish green (squares in scatter plots)
//   a0..a6           the alleles of a locus in letter order, cycling through
//                    orange, sky blue, bluish green, yellow, blue,
//                    vermillion and reddish purple
extern const char page_style_sheet[];

constexpr int allele_colour_count = 7;
// Whether a letter on allele colour k is written in white (on the dark
// colours) rather than black.
constexpr bool dark_allele_colour(int k) { return k == 2 || k == 4 || k == 5; }
