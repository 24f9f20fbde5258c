#pragma once

// Hot loops get wider-vector copies too (AVX2 with FMA, AVX-512), chosen at load time on processors
// that have them; every other processor runs the baseline copy. Fused multiply-adds round once
// instead of twice, well below the precision the room and the converters are held to.
// Not under GCC's address and thread sanitizers: the clones' resolvers run while the program is
// loaded, before the sanitizer's runtime is set up, and their instrumented code crashes there.
#if defined(__GNUC__) && defined(__x86_64__) && ! defined(__clang__) \
    && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define KORVALIN_VECTOR_CLONES __attribute__ ((target_clones ("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
 #define KORVALIN_VECTOR_CLONES
#endif

// Loops whose best form differs with the vector width (sixteen lanes at a time rather than eight)
// are written once as a template and compiled for each width, each copy with its own target; the
// caller picks a copy with vectorwidth::active(). Unlike the clones above this works with clang too,
// and tests can force the narrower copies that processors without AVX-512 run.
#if defined(__GNUC__) && defined(__x86_64__)
 #define KORVALIN_HAS_WIDE_VECTORS 1
 #define KORVALIN_TARGET_AVX2 __attribute__ ((target ("avx2,fma")))
 #define KORVALIN_TARGET_AVX512 __attribute__ ((target ("avx512f,avx512vl,avx512dq,avx512bw,avx2,fma")))
#else
 #define KORVALIN_HAS_WIDE_VECTORS 0
#endif

namespace korvalin::vectorwidth
{

enum class Width
{
    baseline, // whatever the build targets (SSE2 on x86-64)
    avx2,     // 256-bit vectors with fused multiply-add
    avx512    // 512-bit vectors
};

/** The widest vectors this processor runs (and its operating system saves), capped by limit().
    Any thread; cheap enough to ask once per call of a hot loop. */
Width active() noexcept;

/** Caps active() at the given width, so tests check the narrower copies on a processor that has
    the wider one; Width::avx512 lifts the cap. Not while audio renders on another thread. */
void limit (Width widest) noexcept;

} // namespace korvalin::vectorwidth
