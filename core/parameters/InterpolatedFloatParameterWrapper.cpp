#include "core/parameters/InterpolatedFloatParameterWrapper.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

InterpolatedFloatParameterWrapper::InterpolatedFloatParameterWrapper()
    : forwardX (new float[sampleCount]()),
      forwardY (new float[sampleCount]()),
      inverseX (new float[sampleCount]()),
      inverseY (new float[sampleCount]())
{
    forward.tangents.reset (new float[sampleCount]());
    inverse.tangents.reset (new float[sampleCount]());
    forward.xSamples = forwardX.get();
    forward.ySamples = forwardY.get();
    inverse.xSamples = inverseX.get();
    inverse.ySamples = inverseY.get();
}

InterpolatedFloatParameterWrapper::~InterpolatedFloatParameterWrapper() = default;

void InterpolatedFloatParameterWrapper::buildTables()
{
    if (forwardX == nullptr)
        return; // already built: the samples are gone

    float* fx = forwardX.get();
    float* fy = forwardY.get();
    for (int i = 0; i < sampleCount; ++i)
    {
        const float position = (float) i / (float) (sampleCount - 1);
        fx[i] = position;
        fy[i] = computeFromNormalised (position);
    }
    forward.build();

    const float lo = computeFromNormalised (0.0f);
    const float hi = computeFromNormalised (1.0f);
    float* ix = inverseX.get();
    float* iy = inverseY.get();
    for (int i = 0; i < sampleCount; ++i)
    {
        const float x = (float) i / (float) (sampleCount - 1) * (hi - lo) + lo;
        ix[i] = x;
        iy[i] = computeToNormalised (x);
    }
    inverse.build();

    forward.xSamples = forward.ySamples = inverse.xSamples = inverse.ySamples = nullptr;
    forwardX.reset();
    forwardY.reset();
    inverseX.reset();
    inverseY.reset();
}

float InterpolatedFloatParameterWrapper::fromNormalised (float n) const
{
    return forward.lookup (n);
}

float InterpolatedFloatParameterWrapper::toNormalised (float v) const
{
    // A state or preset stores the value, not the position, so the inverse must land on the very
    // position whose forward lookup gives the value: the inverse table only gives the first guess,
    // then the forward curve is bracketed and bisected down to neighbouring floats.
    if (std::isnan (v))
        return 0.0f;
    if (v <= forward.lookup (0.0f))
        return 0.0f;
    if (v >= forward.lookup (1.0f))
        return 1.0f;

    const float guess = juce::jlimit (0.0f, 1.0f, inverse.lookup (v));
    float lo = guess, hi = guess;
    for (float step = 1.0f / 1024.0f; lo > 0.0f && forward.lookup (lo) > v; step *= 2.0f)
        lo = std::max (0.0f, lo - step);
    for (float step = 1.0f / 1024.0f; hi < 1.0f && forward.lookup (hi) < v; step *= 2.0f)
        hi = std::min (1.0f, hi + step);

    // forward (lo) <= v <= forward (hi); a float position has at most 2^30 values below 1.
    for (int i = 0; i < 64; ++i)
    {
        const float middle = lo + (hi - lo) * 0.5f;
        if (middle <= lo || middle >= hi)
            break;
        if (forward.lookup (middle) < v)
            lo = middle;
        else
            hi = middle;
    }
    return v - forward.lookup (lo) <= forward.lookup (hi) - v ? lo : hi;
}

// --- SplineLookupTable -----------------------------------------------------------------------------

namespace
{
    /** Cubic Hermite interpolation on [x0, x1] with end values y and slopes m. */
    float hermite (float x, float x0, float x1, float y0, float y1, float m0, float m1)
    {
        const float h = x1 - x0;
        const float t = (x - x0) / h;
        const float t2 = t * t, t3 = t2 * t;
        return (2.0f * t3 - 3.0f * t2 + 1.0f) * y0
             + (t3 - 2.0f * t2 + t) * h * m0
             + (-2.0f * t3 + 3.0f * t2) * y1
             + (t3 - t2) * h * m1;
    }
}

void InterpolatedFloatParameterWrapper::SplineLookupTable::build()
{
    const float* xs = xSamples;
    const float* ys = ySamples;
    float* slopes = tangents.get();
    const int last = numSamples - 1;

    minimumX = 1.0e15f;
    maximumX = -1.0e15f;
    for (int i = 0; i < numSamples; ++i)
    {
        maximumX = std::max (maximumX, xs[i]);
        minimumX = std::min (minimumX, xs[i]);

        if (numSamples < 2)
            slopes[i] = 0.0f;
        else if (i == 0)
            slopes[i] = (ys[1] - ys[0]) / (xs[1] - xs[0]);
        else if (i == last)
            slopes[i] = (ys[i] - ys[i - 1]) / (xs[i] - xs[i - 1]);
        else
            slopes[i] = (ys[i + 1] - ys[i - 1]) / (xs[i + 1] - xs[i - 1]);
    }

    const float span = maximumX - minimumX;
    const float wanted = std::ceil (resolution * span);
    if (! (wanted > 0.0f))
        entryCount = 0;
    else if (wanted > (float) capacity)
    {
        entryCount = capacity;
        resolution = (float) capacity / span;
    }
    else
        entryCount = (int) wanted;

    table.reset (new float[(size_t) std::max (1, entryCount)]());
    float* entries = table.get();

    // Entries outside every interval stay 0, which is why the samples must rise with their index.
    for (int e = 0; e < entryCount; ++e)
    {
        const float x = (float) e / resolution + minimumX;
        for (int j = 0; j < last; ++j)
            if (xs[j] <= x && x < xs[j + 1])
                entries[e] = hermite (x, xs[j], xs[j + 1], ys[j], ys[j + 1], slopes[j], slopes[j + 1]);
    }

    if (numSamples > 0)
    {
        firstX = xs[0];
        firstY = ys[0];
        lastX = xs[last];
        lastY = ys[last];
    }
}

float InterpolatedFloatParameterWrapper::SplineLookupTable::lookup (float x) const noexcept
{
    if (x <= firstX)
        return firstY;
    if (x >= lastX)
        return lastY;
    if (std::isnan (x) || entryCount <= 0)
        return firstY;

    const float b = (x - minimumX) * resolution;
    // Rounding can put b on or past the last entry when the capacity limits the table: clamp.
    const int e = (int) juce::jlimit (0.0f, (float) (entryCount - 1), std::floor (b));
    const float* entries = table.get();
    if (e >= entryCount - 1)
    {
        // The last entry lies just short of the last sample; running on to it keeps the curve
        // rising there instead of flat, so every position in the last stretch keeps its own value.
        const float entryX = (float) e / resolution + minimumX;
        if (lastX > entryX)
            return entries[e] + (lastY - entries[e]) * (x - entryX) / (lastX - entryX);
        return entries[e];
    }
    return entries[e] + (entries[e + 1] - entries[e]) * (b - std::trunc (b));
}
