#pragma once

#include <memory>

/**
    Replaces an expensive exact curve and its inverse by two precomputed lookup tables.

    A subclass gives the exact curve (computeFromNormalised) and its inverse (computeToNormalised),
    both increasing; the owner calls buildTables() once, on the message thread, before any lookup.
    Each table is a cubic Hermite spline through 1000 samples, resampled into at most 2048 evenly
    spaced entries and read with linear interpolation. After building, lookups are read-only and
    safe from any thread.
*/
class InterpolatedFloatParameterWrapper
{
public:
    InterpolatedFloatParameterWrapper();
    virtual ~InterpolatedFloatParameterWrapper();

    /** The exact curve: natural value at position n. Called only by buildTables. */
    virtual float computeFromNormalised (float n) = 0;
    /** The exact inverse: position of value v. Called only by buildTables. */
    virtual float computeToNormalised (float v) = 0;

    /** Samples both curves and builds the tables; call once, after the subclass is constructed. */
    void buildTables();

    /** Forward table lookup (any thread, after buildTables). */
    float fromNormalised (float n) const;
    /** The position whose forward lookup is nearest to v, to a float's resolution, found from the
        inverse table's guess (any thread, after buildTables). */
    float toNormalised (float v) const;

    static constexpr int sampleCount = 1000;
    static constexpr int tableCapacity = 2048;

    /** A uniform table resampled from a Hermite spline through the samples. */
    struct SplineLookupTable
    {
        int numSamples = sampleCount;
        int entryCount = 0;
        int capacity = tableCapacity;
        std::unique_ptr<float[]> table;
        std::unique_ptr<float[]> tangents;
        const float* xSamples = nullptr;
        const float* ySamples = nullptr;
        float firstX = 0.0f, firstY = 0.0f, lastX = 0.0f, lastY = 0.0f;
        float resolution = 999.99994f;
        float minimumX = 1.0e15f;
        float maximumX = -1.0e15f;

        /** Fits the table to xSamples / ySamples (which must stay valid during the call). */
        void build();
        /** The end samples outside the sampled range, else the interpolated entry. */
        float lookup (float x) const noexcept;
    };

private:
    std::unique_ptr<float[]> forwardX, forwardY, inverseX, inverseY;
    SplineLookupTable forward;
    SplineLookupTable inverse;
};
