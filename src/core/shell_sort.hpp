#pragma once

// Shell sort over positions 0..n-1 with the halving gap sequence n/2, n/4,
// ..., 1: the method orders allele blocks and the copies of a drawn
// genotype this way, and the order of its exchanges decides where equal
// keys end up, so every sort of the program goes through this one loop.
// out_of_order(i, j) is true when position i must come after position j;
// exchange(i, j) swaps them (and whatever travels with them).
template <typename OutOfOrder, typename Exchange>
void shell_sort(int n, OutOfOrder&& out_of_order, Exchange&& exchange)
{
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = gap; i < n; ++i)
            for (int j = i - gap; j >= 0 && out_of_order(j, j + gap); j -= gap)
                exchange(j, j + gap);
}
