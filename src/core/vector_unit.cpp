#include "core/vector_unit.hpp"

VectorUnit widest_vector_unit(VectorUnit ceiling)
{
    VectorUnit present = VectorUnit::basic;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        present = VectorUnit::avx512;
    else if (__builtin_cpu_supports("avx2"))
        present = VectorUnit::avx2;
#endif
    return present < ceiling ? present : ceiling;
}

bool has_byte_compress()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}
