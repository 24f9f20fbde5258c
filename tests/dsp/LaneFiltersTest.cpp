#include "effect/dsp/LaneFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using namespace korvalin;

// The vector form against the plain recursion, lane by lane; run lengths around the groups of
// eight the vector form takes, and state carried from one call to the next.
TEST (LaneFilters, TheSummedLanesMatchThePlainRecursionForAnyRunLength)
{
    constexpr int stride = 40;
    std::mt19937 random (5);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);

    // One group, two groups side by side, and a pair with a group left over.
    for (const int lanes : { 8, 16, 24 })
    for (const int n : { 1, 7, 8, 9, 16, 37, 40 })
    {
        SCOPED_TRACE (testing::Message() << lanes << " lanes, run of " << n);
        std::vector<float> coefficients ((size_t) lanes);
        for (auto& c : coefficients)
            c = 0.05f + 0.4f * (noise (random) + 1.0f);

        std::vector<float> states (lanes, 0.0f), expectedStates (lanes, 0.0f);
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
                EXPECT_NEAR (sum[(size_t) j], expected, 1.0e-5) << "sample " << j;
            }
            for (int k = 0; k < lanes; ++k)
                EXPECT_NEAR (states[(size_t) k], expectedStates[(size_t) k], 1.0e-6);
        }
    }
}
