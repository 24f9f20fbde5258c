/*
 * Checks that a parameter's value in natural units and its position from 0 to 1 stay a matching
 * pair, whether set by value, position or text, out of range, as NaN or from several threads at
 * once. It starts with the linear FloatParameter, goes on to subclasses that bend the mapping, and
 * ends with curves looked up in precomputed tables. Those table curves need buildTables after
 * construction and before the first lookup.
 */
#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/InterpolatedFloatParameterWrapper.h"
#include "tests/core/parameters/CountingListener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <thread>

namespace
{
    // NaN makes ordered comparisons false, so a clamp built on them can let it through; it needs
    // cases of its own.
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
}

TEST (FloatParameters, the_range_is_ordered_and_the_initial_value_clamped)
{
    FloatParameter p (1, "F", 10.0f, 0.0f, 15.0f);
    EXPECT_EQ (p.getMinimum(), 0.0f);
    EXPECT_EQ (p.getMaximum(), 10.0f);
    EXPECT_EQ (p.getValue(), 10.0f);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
}

TEST (FloatParameters, setters_clamp_and_announce_only_real_changes)
{
    FloatParameter p (1, "F", 0.0f, 100.0f, 0.0f);
    CountingListener listener;
    p.addListener (&listener);

    p.setNormalisedValue (0.5f, true);
    EXPECT_EQ (p.getValue(), 50.0f);
    EXPECT_EQ (p.getNormalisedValue(), 0.5f);
    p.setValue (50.0f, true);
    EXPECT_EQ (listener.changes, 1);
    p.setValue (150.0f, true);
    EXPECT_EQ (p.getValue(), 100.0f);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
    // 1.5 is limited to position 1, where the parameter already stands, so the count stays at 2.
    // The two setBoolValue calls then go to the minimum and the maximum, adding one each.
    p.setNormalisedValue (1.5f, true);
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
    EXPECT_EQ (listener.changes, 2);

    p.setBoolValue (false, true);
    EXPECT_EQ (p.getValue(), 0.0f);
    EXPECT_FALSE (p.getBoolValue());
    p.setBoolValue (true, true);
    EXPECT_EQ (p.getValue(), 100.0f);
    EXPECT_TRUE (p.getBoolValue());
    EXPECT_EQ (listener.changes, 4);
}

TEST (FloatParameters, a_position_that_maps_onto_the_current_value_leaves_the_position_alone)
{
    CommonFloatParameters::OutputVolume p (1, "Vol", -320.0f, 12.0f, 12.0f);
    p.setNormalisedValue (1.0f, false);
    const float before = p.getNormalisedValue();
    p.setNormalisedValue (0.999999f, false); // 12.04 dB and just below both clamp to 12
    EXPECT_EQ (p.getValue(), 12.0f);
    // Has to be exact: if 0.999999 were stored, the position would move although the value did
    // not.
    EXPECT_EQ (p.getNormalisedValue(), before);
}

TEST (FloatParameters, texts_read_their_leading_number)
{
    FloatParameter p (1, "F", -12.0f, 12.0f, 5.0f);
    p.setValueFromText ("-3.5", false);
    EXPECT_EQ (p.getValue(), -3.5f);
    EXPECT_EQ (p.getText(), "-3.5");
    p.setValueFromText ("not a number", false);
    EXPECT_EQ (p.getValue(), 0.0f);
    // The stored text is the shortest that reads back as the same float, so a value comes back
    // exactly (six significant digits moved some by a few float steps).
    p.setValueFromText ("1.23456789", false);
    EXPECT_EQ (p.getText(), "1.2345679");
    const auto stored = p.getValue();
    p.setValueFromText ("0", false);
    p.setValueFromText (juce::String ("1.2345679"), false);
    EXPECT_EQ (p.getValue(), stored);
}

TEST (FloatParameters, nan_inputs_never_reach_the_stored_value_or_position)
{
    // With 0 outside the range, a NaN that falls to the minimum, 2, can be told from one read as
    // 0.
    FloatParameter p (1, "F", 2.0f, 8.0f, 5.0f);
    p.setValue (notANumber, false);
    EXPECT_EQ (p.getValue(), 2.0f);
    p.setNormalisedValue (notANumber, false);
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);
    p.setValue (std::numeric_limits<float>::infinity(), false);
    EXPECT_EQ (p.getValue(), 8.0f);
    p.setNormalisedDirect (notANumber);
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);
}

TEST (FloatParameters, concurrent_writers_leave_value_and_position_consistent)
{
    FloatParameter p (1, "F", 0.0f, 100.0f, 0.0f);
    std::atomic<bool> stop { false };

    // The writers run until the reader has seen enough: on a loaded machine a fixed number of
    // writes can be over before the reader is first scheduled.
    auto writer = [&p, &stop] (int seed)
    {
        for (unsigned i = 0; ! stop.load(); ++i)
        {
            // 7 and 101 share no factor, so i runs through all steps from 0 to 100 before
            // repeating; unsigned overflow wraps and stays defined.
            const int step = (int) ((i * 7u + (unsigned) seed) % 101u);
            if ((i + (unsigned) seed) % 2u == 0)
                p.setValue ((float) step, false);
            else
                p.setNormalisedValue ((float) step / 100.0f, false);
        }
    };

    std::thread a (writer, 0), b (writer, 1), c (writer, 3);

    // A clone copies value and position in one load, so each one taken during the race is a pair
    // as some writer left it: its position must belong to its value.
    int snapshots = 0, mismatched = 0;
    std::set<float> valuesSeen;
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    // Snapshots alone are not enough: until a second value turns up, the writers may not have run
    // yet. The limit of 20 seconds keeps the loop from waiting for ever.
    while ((snapshots < 20000 || valuesSeen.size() < 2) && juce::Time::getMillisecondCounter() < giveUp)
    {
        std::unique_ptr<Parameter> snapshot (p.clone (2, "Snapshot"));
        const auto value = snapshot->getValue();
        ++snapshots;
        valuesSeen.insert (value);
        // The range is 0 to 100, so the position is value / 100; a pair torn between steps 40 and
        // 50 would be off by 0.1, far above the tolerance.
        if (std::abs (snapshot->getNormalisedValue() - value / 100.0f) > 1.0e-6f)
            ++mismatched;
    }
    // The writers loop until they see stop, so it must be set before the joins, and the joins must
    // come before p and stop, held by reference, go out of scope.
    stop = true;
    a.join();
    b.join();
    c.join();

    EXPECT_EQ (mismatched, 0) << "of " << snapshots << " snapshots";
    EXPECT_GT (valuesSeen.size(), 1u) << "the snapshots were taken while the writers ran";
    EXPECT_NEAR (p.getNormalisedValue(), p.getValue() / 100.0f, 1.0e-6f);
}

TEST (CommonCurves, ends_and_midpoints)
{
    // The figures fit 40 * log10 (2 * n): 0 dB at 0.5 and about 12.04 dB at 1. Position 0 would be
    // minus infinity there, but the value is limited to -320. fromNormalised returns the curve
    // unclamped, above the maximum of 12.
    CommonFloatParameters::OutputVolume volume (1, "Vol", -320.0f, 12.0f, 0.0f);
    EXPECT_NEAR (volume.getNormalisedValue(), 0.5f, 1.0e-6f);
    volume.setNormalisedValue (0.0f, false);
    EXPECT_EQ (volume.getValue(), -320.0f);
    volume.setNormalisedValue (0.5f, false);
    EXPECT_NEAR (volume.getValue(), 0.0f, 1.0e-5f);
    EXPECT_NEAR (volume.fromNormalised (1.0f), 12.0412f, 1.0e-3f);

    CommonFloatParameters::AttDec1To500 attack (2, "Att", 1.0f, 500.0f, 20.0f);
    EXPECT_NEAR (attack.getNormalisedValue(), 0.5f, 1.0e-4f);
    attack.setNormalisedValue (0.5f, false);
    EXPECT_NEAR (attack.getValue(), 20.0f, 1.0e-3f);
    attack.setNormalisedValue (1.0f, false);
    EXPECT_NEAR (attack.getValue(), 500.0f, 1.0e-2f);

    CommonFloatParameters::AttDec1To1000 decay (3, "Dec", 1.0f, 1000.0f, 1.0f);
    EXPECT_EQ (decay.fromNormalised (0.5f), 250.75f);
    decay.setValue (1000.0f, false);
    EXPECT_EQ (decay.getNormalisedValue(), 1.0f);

    CommonFloatParameters::Freq2To22kHz frequency (4, "Freq", 2.0f, 22000.0f, 2.0f);
    EXPECT_EQ (frequency.getNormalisedValue(), 0.0f);
    frequency.setNormalisedValue (1.0f, false);
    EXPECT_EQ (frequency.getValue(), 22000.0f);
    EXPECT_NEAR (frequency.fromNormalised (0.5f), 2000.0f, 100.0f);
}

TEST (CommonCurves, initial_values_off_the_curve_start_at_a_valid_position)
{
    // The ranges are wider than the curves: 0.5 lies below the attack curve's start at 1, where an
    // inverse can give a negative position or NaN. The parameter must still start at a position
    // from 0 to 1.
    const CommonFloatParameters::AttDec1To500 belowAttack (1, "A", 0.0f, 500.0f, 0.5f);
    const CommonFloatParameters::AttDec1To1000 belowDecay (2, "D", 0.0f, 1000.0f, 0.0f);
    const CommonFloatParameters::Freq2To22kHz belowFrequency (3, "F", 0.0f, 22000.0f, 1.0f);
    const CommonFloatParameters::OutputVolume aboveVolume (4, "V", -320.0f, 12.0f, 40.0f);
    const CommonFloatParameters::Freq2To22kHz nanFrequency (5, "F", 2.0f, 22000.0f, notANumber);

    EXPECT_EQ (belowAttack.getNormalisedValue(), 0.0f);
    EXPECT_EQ (belowDecay.getNormalisedValue(), 0.0f);
    EXPECT_EQ (belowFrequency.getNormalisedValue(), 0.0f);
    EXPECT_EQ (aboveVolume.getNormalisedValue(), 1.0f);
    EXPECT_EQ (nanFrequency.getNormalisedValue(), 0.0f);
    EXPECT_EQ (nanFrequency.getValue(), 2.0f);
}

TEST (CommonCurves, clones_keep_their_curve)
{
    CommonFloatParameters::AttDec1To500 source (2, "Att", 1.0f, 500.0f, 20.0f);
    std::unique_ptr<Parameter> copy (source.clone (3, "Att Copy"));
    // The type matters because a plain FloatParameter with this range would also reach 500 at
    // position 1, yet give 250.5 instead of 20 at 0.5.
    ASSERT_NE (dynamic_cast<CommonFloatParameters::AttDec1To500*> (copy.get()), nullptr);
    copy->setNormalisedValue (1.0f, false);
    EXPECT_NEAR (copy->getValue(), 500.0f, 1.0e-2f);
}

// --- curve tables ------------------------------------------------------------------------------------

namespace
{
    struct QuadraticCurve : InterpolatedFloatParameterWrapper
    {
        float computeFromNormalised (float n) override { return 999.0f * n * n + 1.0f; }
        // Valid from v = 1 up; below that the root of a negative number is NaN. The slope is
        // infinite at 1, so neighbouring table entries lie far apart in position there.
        float computeToNormalised (float v) override { return std::sqrt ((v - 1.0f) / 999.0f); }
    };

    /** Spans 0..1000 in value, so the inverse table is limited by its capacity. */
    struct WideLinearCurve : InterpolatedFloatParameterWrapper
    {
        float computeFromNormalised (float n) override { return n * 1000.0f; }
        float computeToNormalised (float v) override { return v / 1000.0f; }
    };
}

TEST (CurveTables, lookups_follow_the_exact_curve)
{
    QuadraticCurve curve;
    // Called on the finished object: virtual calls made in a base constructor would not reach the
    // overrides that supply the curve.
    curve.buildTables();

    EXPECT_EQ (curve.fromNormalised (0.0f), 1.0f);
    EXPECT_EQ (curve.fromNormalised (1.0f), 1000.0f);
    EXPECT_NEAR (curve.fromNormalised (0.5f), 250.75f, 0.01f);
    EXPECT_EQ (curve.toNormalised (1000.0f), 1.0f);
    EXPECT_EQ (curve.toNormalised (1.0f), 0.0f);
    EXPECT_NEAR (curve.toNormalised (250.75f), 0.5f, 1.0e-3f);
    EXPECT_EQ (curve.fromNormalised (-3.0f), 1.0f);
    EXPECT_EQ (curve.fromNormalised (notANumber), 1.0f);

    // Away from the square root's vertical start, the two tables invert each other closely.
    for (int i = 10; i < 100; ++i)
    {
        const float n = (float) i / 100.0f;
        EXPECT_NEAR (curve.toNormalised (curve.fromNormalised (n)), n, 2.0e-3f) << n;
    }
}

TEST (CurveTables, lookups_just_below_the_top_of_a_capacity_limited_table_stay_inside_it)
{
    WideLinearCurve curve;
    curve.buildTables();

    // Walk down from the last sample through every float near the end of the table: rounding puts
    // some of them on the entry one past the last.
    float x = 1000.0f;
    // Floats just under 1000 are 2^-14 apart, so 2000 steps cover about 0.12.
    for (int i = 0; i < 2000; ++i)
    {
        x = std::nextafter (x, 0.0f);
        const float position = curve.toNormalised (x);
        // A read past the last entry can give anything, so finiteness is checked before closeness,
        // and the first failure ends the walk.
        ASSERT_TRUE (std::isfinite (position)) << x;
        ASSERT_NEAR (position, x / 1000.0f, 1.0e-3f) << x;
    }
}
