#include "effect/dsp/LaneFilters.h"
#include "tests/dsp/VectorWidths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace korvalin;

// The vector forms against the plain recursion, lane by lane, at every vector width this processor
// runs: run lengths around the steps of four and eight samples, short runs and the long ones that
// take sixteen lanes at a time, state carried from one call to the next, lane counts that fill the
// sixteen-lane groups or leave half of one, and more lanes than one pass holds.
TEST (LaneFilters, TheSummedLanesMatchThePlainRecursionForAnyRunLengthAndWidth)
{
    constexpr int stride = 104;
    for (const auto width : test::availableWidths())
    {
        const test::WidthLimit limit (width);
        std::mt19937 random (5);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

        for (const int lanes : { 8, 16, 24, 40, 264 })
        for (const int n : { 1, 3, 4, 5, 7, 8, 9, 16, 37, 40, 64, 101, 104 })
        {
            SCOPED_TRACE (testing::Message() << test::nameOf (width) << ", " << lanes << " lanes, run of " << n);
            std::vector<float> coefficients ((size_t) lanes);
            for (auto& c : coefficients)
                c = 0.05f + 0.4f * (noise (random) + 1.0f);

            std::vector<float> states ((size_t) lanes, 0.0f), expectedStates ((size_t) lanes, 0.0f);
            for (int call = 0; call < 3; ++call)
            {
                std::vector<float> runs ((size_t) (lanes * stride));
                for (auto& x : runs)
                    x = noise (random);

                std::vector<float> sum ((size_t) n, 99.0f);
                lanefilters::runAndSum (runs.data(), stride, lanes, coefficients.data(), states.data(), sum.data(), n);

                for (int j = 0; j < n; ++j)
                {
                    double expected = 0.0;
                    for (int k = 0; k < lanes; ++k)
                    {
                        auto& s = expectedStates[(size_t) k];
                        const auto v = (runs[(size_t) (k * stride + j)] - s) * coefficients[(size_t) k];
                        const auto y = s + v;
                        s = y + v;
                        expected += y;
                    }
                    ASSERT_NEAR (sum[(size_t) j], expected, 2.0e-5) << "sample " << j;
                }
                for (int k = 0; k < lanes; ++k)
                    ASSERT_NEAR (states[(size_t) k], expectedStates[(size_t) k], 1.0e-6) << "lane " << k;
            }
        }
    }
}

// A lane with coefficient 0 passes its state through unchanged whatever its input (the silent lanes
// that pad a group are such lanes, with state 0); so does one with a coefficient too small to move
// its state, without overflowing on the way.
TEST (LaneFilters, ALaneWithoutCoefficientAddsItsStateToEverySample)
{
    for (const auto width : test::availableWidths())
    {
        SCOPED_TRACE (test::nameOf (width));
        const test::WidthLimit limit (width);
        constexpr int stride = 16, lanes = 8, n = 11;
        std::vector<float> runs ((size_t) (lanes * stride), 1.0f);
        std::vector<float> coefficients ((size_t) lanes, 0.0f), states ((size_t) lanes, 0.0f), sum ((size_t) n);
        states[3] = 0.25f;
        coefficients[5] = 0.5f; // v = (1 - 0) / 2, y = 0.5, then the state is 1 and y = 1
        coefficients[6] = 1.0e-39f; // 2 / 2G overflows a float
        states[6] = 2.0f;

        lanefilters::runAndSum (runs.data(), stride, lanes, coefficients.data(), states.data(), sum.data(), n);
        EXPECT_FLOAT_EQ (sum[0], 2.75f);
        for (int j = 1; j < n; ++j)
            EXPECT_FLOAT_EQ (sum[(size_t) j], 3.25f) << j;
        EXPECT_EQ (states[3], 0.25f);
        EXPECT_FLOAT_EQ (states[5], 1.0f);
        EXPECT_EQ (states[6], 2.0f);
    }
}
