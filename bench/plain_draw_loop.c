/* The yardstick of the enumeration: the same genotype draws as the
 * program's, made the plain way. For every locus of A alleles (A read per
 * locus from the command line, or one A for L loci), draw four generator
 * results at a time, scale each to an allele row, sort the four rows, and
 * look the genotype up in a table of the genotypes seen (one byte each, by
 * the genotype's number), until all
 * C(A + 3, 4) have been seen; one generator runs through all loci from its
 * first state. Prints the draws and the generator's final state, which
 * must match the program's, and the time taken.
 *
 *   plain_draw_loop A LOCI
 */
#define _POSIX_C_SOURCE 199309L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static uint32_t state = 1;

#define ORDER(x, y)                         \
    do {                                    \
        const unsigned low = x < y ? x : y; \
        const unsigned high = x < y ? y : x; \
        x = low;                            \
        y = high;                           \
    } while (0)

static int next_result(void)
{
    state = state * 1103515245u + 12345u;
    return (int)((state >> 16) & 0x7FFFu);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: plain_draw_loop ALLELES LOCI\n");
        return 2;
    }
    const int alleles = atoi(argv[1]);
    const long loci = atol(argv[2]);
    if (alleles < 1 || alleles > 52 || loci < 1) {
        fprintf(stderr, "plain_draw_loop: ALLELES from 1 to 52, LOCI at least 1\n");
        return 2;
    }
    /* The allele row of each result, as the method scales it: x = (t / 32767
     * in single precision) (A - 1), rounded to the nearer row, a half going
     * down. */
    static unsigned char row_of[32768];
    const double scale = (float)(1.0 / 32767.0);
    for (int t = 0; t < 32768; ++t) {
        const double x = (t * scale) * (double)(alleles - 1.0f);
        const double whole = (double)(long)x;
        row_of[t] = (unsigned char)(x - whole > 0.5 ? whole + 1 : whole);
    }
    /* A genotype's number among all of them, from its sorted rows: r0 +
     * C(r1 + 1, 2) + C(r2 + 2, 3) + C(r3 + 3, 4). */
    static long second[52], third[52], fourth[52];
    for (long r = 0; r < 52; ++r) {
        second[r] = (r + 1) * r / 2;
        third[r] = (r + 2) * (r + 1) * r / 6;
        fourth[r] = (r + 3) * (r + 2) * (r + 1) * r / 24;
    }
    const long count = (long)alleles * (alleles + 1) * (alleles + 2) * (alleles + 3) / 24;
    unsigned char* seen = malloc((size_t)count);
    if (seen == NULL)
        return 1;

    struct timespec start, stop;
    clock_gettime(CLOCK_MONOTONIC, &start);
    long long draws = 0;
    for (long locus = 0; locus < loci; ++locus) {
        memset(seen, 0, (size_t)count);
        long found = 0;
        while (found < count) {
            unsigned r0 = row_of[next_result()], r1 = row_of[next_result()];
            unsigned r2 = row_of[next_result()], r3 = row_of[next_result()];
            /* A sorting network of compare-exchanges, free of branches. */
            ORDER(r0, r1);
            ORDER(r2, r3);
            ORDER(r0, r2);
            ORDER(r1, r3);
            ORDER(r1, r2);
            const long rank = r0 + second[r1] + third[r2] + fourth[r3];
            ++draws;
            if (!seen[rank]) {
                seen[rank] = 1;
                ++found;
            }
        }
    }
    clock_gettime(CLOCK_MONOTONIC, &stop);
    const double seconds = (double)(stop.tv_sec - start.tv_sec) + (double)(stop.tv_nsec - start.tv_nsec) * 1e-9;
    printf("draws %lld state %u seconds %.6f\n", draws, state, seconds);
    free(seen);
    return 0;
}
