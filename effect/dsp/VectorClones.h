#pragma once

// Hot loops get wider-vector copies too (AVX2 with FMA, AVX-512), chosen at load time on processors
// that have them; every other processor runs the baseline copy. Fused multiply-adds round once
// instead of twice, well below the precision the room and the converters are held to.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__clang__)
 #define KORVALIN_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
 #define KORVALIN_VECTOR_CLONES
#endif
