#pragma once

#include "effect/dsp/VectorClones.h"

#include <vector>

namespace korvalin::test
{

/** Every vector width this processor runs, narrowest first: a machine with AVX-512 checks the
    copies that machines without it choose as well. */
inline std::vector<vectorwidth::Width> availableWidths()
{
    std::vector<vectorwidth::Width> widths;
    vectorwidth::limit (vectorwidth::Width::avx512);
    for (const auto width : { vectorwidth::Width::baseline, vectorwidth::Width::avx2, vectorwidth::Width::avx512 })
        if (width <= vectorwidth::active())
            widths.push_back (width);
    return widths;
}

inline const char* nameOf (vectorwidth::Width width)
{
    return width == vectorwidth::Width::avx512 ? "AVX-512" : width == vectorwidth::Width::avx2 ? "AVX2" : "baseline";
}

/** Caps the width for one scope. */
struct WidthLimit
{
    explicit WidthLimit (vectorwidth::Width widest) { vectorwidth::limit (widest); }
    ~WidthLimit() { vectorwidth::limit (vectorwidth::Width::avx512); }
    WidthLimit (const WidthLimit&) = delete;
    WidthLimit& operator= (const WidthLimit&) = delete;
};

} // namespace korvalin::test
