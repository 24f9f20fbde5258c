#include "effect/dsp/VectorClones.h"

#include <atomic>

namespace korvalin::vectorwidth
{

namespace
{
    Width detect() noexcept
    {
#if KORVALIN_HAS_WIDE_VECTORS
        // The compilers' processor checks include the operating system's support for the wider
        // registers (XGETBV), so a processor with AVX-512 under a system that does not save the
        // registers falls back too.
        __builtin_cpu_init();
        if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx512dq")
            && __builtin_cpu_supports ("avx512bw") && __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
            return Width::avx512;
        if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
            return Width::avx2;
#endif
        return Width::baseline;
    }

    std::atomic<Width> cap { Width::avx512 };
} // namespace

Width active() noexcept
{
    static const Width detected = detect();
    const auto capped = cap.load (std::memory_order_relaxed);
    return capped < detected ? capped : detected;
}

void limit (Width widest) noexcept
{
    cap.store (widest, std::memory_order_relaxed);
}

} // namespace korvalin::vectorwidth
