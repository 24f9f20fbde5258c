/*
 * Checks how the reverb's parameter manager turns knob positions into values, values into
 * positions and stored text, and groups of values into short display texts. The fixture loads the
 * parameter table built into the binary, and the test framework builds a new fixture for each
 * test, so a test starts from the table's initial values and changes never leak into the next.
 * Tests look parameters up by name or by table index, set them, then read the result back through
 * the parameter or the manager. The remaining tests cover cloning, MIDI learning, the padlock that
 * shields a value from presets, and the index constants matching the table.
 */
#include "BinaryData.h"
#include "core/parameters/FloatParameter.h"
#include "effect/KorvalinParameterManager.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct ProductManager : ::testing::Test
{
    ProductManager()
    {
        manager.load();
    }

    // Names must match the table's spelling exactly, because callers get a reference and have no
    // null to check. The expectation prints the name that was not found.
    Parameter& param (const char* name)
    {
        auto* p = manager.findByName (name);
        EXPECT_NE (p, nullptr) << name;
        return *p;
    }

    KorvalinParameterManager manager { KorvalinResources::KorvalinParameters_xml,
                                       KorvalinResources::KorvalinParameters_xmlSize };
};
} // namespace

TEST_F (ProductManager, curvedParametersMapPositionsToTheReverbsValues)
{
    struct Case { const char* name; float position; float value; float tolerance; };
    // The volume rows fit 40 * log10 (2 * position): 0.25 gives 40 * log10 (0.5) = -12.04 dB and
    // 0.75 gives 7.04 dB. The tilt rows fit 100 * 100^position, so 0.25 gives 316.23. The predelay
    // rows fall tenfold each time the position halves: 1, 0.1, 0.01. A tolerance of zero marks
    // range ends that must be hit exactly.
    const Case cases[] = {
        { "Direct Volume", 0.5f, 0.0f, 0.01f },
        { "Direct Volume", 1.0f, 12.0f, 0.0f }, // 12.04 dB on the curve, clamped to the range
        { "Direct Volume", 0.0f, -320.0f, 0.0f },
        { "Direct Volume", 0.25f, -12.0412f, 0.02f },
        { "Output Volume", 0.5f, 0.0f, 0.01f },
        { "Early Volume", 0.75f, 7.0437f, 0.02f },
        { "Late Volume", 0.5f, 0.0f, 0.01f },
        { "Predelay Early", 0.5f, 0.1f, 0.001f },
        { "Predelay Late", 1.0f, 1.0f, 0.0f },
        { "Predelay Late", 0.25f, 0.01f, 0.0005f },
        { "Tilt EQ Freq", 0.5f, 1000.0f, 2.0f },
        { "Tilt EQ Freq", 0.0f, 100.0f, 0.01f },
        { "Tilt EQ Freq", 1.0f, 10000.0f, 0.5f },
        { "Tilt EQ Freq", 0.25f, 316.23f, 1.0f },
    };
    for (const auto& c : cases)
    {
        auto& p = param (c.name);
        p.setNormalisedValue (c.position, false);
        EXPECT_NEAR (p.getValue(), c.value, c.tolerance) << c.name << " at " << c.position;
        // The position must survive even where the value was clamped: Direct Volume at 1.0 holds
        // 12 dB, yet still has to report 1.0 and not the slightly lower position where the curve
        // first reaches 12.
        EXPECT_FLOAT_EQ (p.getNormalisedValue(), c.position) << c.name;
    }
}

TEST_F (ProductManager, valuesAndTheTablesInitialValuesLandOnTheCurve)
{
    // Initial values straight from the table, before anything was set.
    EXPECT_NEAR (param ("Tilt EQ Freq").getNormalisedValue(), 0.5f, 0.001f);
    EXPECT_NEAR (param ("Direct Volume").getNormalisedValue(), 0.5f, 0.001f);
    EXPECT_NEAR (param ("Predelay Early").getNormalisedValue(), 0.0f, 0.001f);

    struct Case { const char* name; float value; float position; };
    // The opposite direction to the position test: a value is set and the inverse curve must find
    // its position. For -12.0412 dB that is 10^(-12.0412 / 40) / 2 = 0.25.
    for (auto c : { Case { "Predelay Early", 0.1f, 0.5f }, Case { "Tilt EQ Freq", 10000.0f, 1.0f },
                    Case { "Output Volume", -12.0412f, 0.25f }, Case { "Late Volume", -320.0f, 0.0f } })
    {
        auto& p = param (c.name);
        p.setValue (c.value, false);
        EXPECT_NEAR (p.getNormalisedValue(), c.position, 0.002f) << c.name;
    }
}

TEST_F (ProductManager, onlyTheCurvedMixParametersGetTheProductsCurves)
{
    for (int index : { 0, 1, 3, 5, 7, 9, 15 })
        EXPECT_NE (dynamic_cast<KorvalinParameterManager::CurvedParameter*> (manager.getParameter (index)), nullptr)
            << index;
    for (int index : { 2, 10, 13, 14, 17, 47 })
        EXPECT_EQ (dynamic_cast<KorvalinParameterManager::CurvedParameter*> (manager.getParameter (index)), nullptr)
            << index;

    // "FX" stays linear.
    param ("FX").setNormalisedValue (0.25f, false);
    // A quarter of the way gives 25, as a straight line from 0 to 100 does.
    EXPECT_FLOAT_EQ (param ("FX").getValue(), 25.0f);
}

TEST_F (ProductManager, aCloneKeepsItsCurveAndValue)
{
    auto& volume = param ("Direct Volume");
    volume.setNormalisedValue (0.25f, false);
    // The caller owns the clone, hence the unique_ptr. A clone that fell back to the base class
    // would lose its curve, so the tests look at the dynamic type as well as the value.
    std::unique_ptr<Parameter> copy (volume.clone (200, "Copy"));

    ASSERT_NE (dynamic_cast<KorvalinParameterManager::OutputVolumeParameter*> (copy.get()), nullptr);
    EXPECT_FLOAT_EQ (copy->getValue(), volume.getValue());
    // Moving the copy shows that its curve still works after cloning, beyond having copied the
    // value: the middle must be 0 dB again.
    copy->setNormalisedValue (0.5f, false);
    EXPECT_NEAR (copy->getValue(), 0.0f, 0.01f);

    std::unique_ptr<Parameter> tilt (param ("Tilt EQ Freq").clone (201, "Tilt Copy"));
    EXPECT_NE (dynamic_cast<KorvalinParameterManager::TiltFreqParameter*> (tilt.get()), nullptr);
    std::unique_ptr<Parameter> predelay (param ("Predelay Late").clone (202, "Predelay Copy"));
    EXPECT_NE (dynamic_cast<KorvalinParameterManager::PredelayParameter*> (predelay.get()), nullptr);
}

TEST_F (ProductManager, scatteringAndDampingTextsUseStrictThirds)
{
    struct Case { float position; const char* text; };
    // 0.3333333 and 0.6666666 lie just below one third and two thirds, so they pin the borders:
    // both still belong to the lower band.
    for (auto c : { Case { 0.0f, "Low" }, Case { 0.3f, "Low" }, Case { 0.3333333f, "Low" }, Case { 0.34f, "Medium" },
                    Case { 0.5f, "Medium" }, Case { 0.6666666f, "Medium" }, Case { 0.7f, "High" }, Case { 1.0f, "High" } })
    {
        param ("Walls Scattering").setNormalisedValue (c.position, false);
        EXPECT_EQ (manager.getScatteringText(), c.text) << c.position;
    }

    for (auto* wall : { "Front Wall Damp", "Back Wall Damp", "Left Wall Damp", "Right Wall Damp" })
        param (wall).setValue (50.0f, false);
    EXPECT_EQ (manager.getDampingText(), "Medium");

    // The mean decides: one fully damped wall alone is still a lightly damped room.
    for (auto* wall : { "Back Wall Damp", "Left Wall Damp", "Right Wall Damp" })
        param (wall).setValue (0.0f, false);
    param ("Front Wall Damp").setValue (100.0f, false);
    EXPECT_EQ (manager.getDampingText(), "Low");
    // Three walls at 100 and the right one still at 0 from the loop above give a mean of 75, which
    // counts as high. The single damped wall before gave 25.
    param ("Back Wall Damp").setValue (100.0f, false);
    param ("Left Wall Damp").setValue (100.0f, false);
    EXPECT_EQ (manager.getDampingText(), "High");
}

TEST_F (ProductManager, configurationTextsFollowMidSideMode)
{
    // Joining both texts checks the pair at once. Mid-side mode is off in the freshly loaded
    // table, so the first result is left and right.
    EXPECT_EQ (manager.getConfigLeftText() + manager.getConfigRightText(), "LR");
    param ("MS Mode").setBoolValue (true, false);
    EXPECT_EQ (manager.getConfigLeftText() + manager.getConfigRightText(), "MS");
}

TEST (ProductManagerWithoutTable, roomTextsFallBackWithoutTheRoomParameters)
{
    // No table data at all: loading must still succeed, and the texts must cope with lookups that
    // find nothing. This is a plain TEST because the fixture would load the real table.
    KorvalinParameterManager empty (nullptr, 0);
    empty.load();
    EXPECT_EQ (empty.getScatteringText(), "Low");
    EXPECT_EQ (empty.getDampingText(), "Low");
    EXPECT_EQ (empty.getConfigLeftText(), "L");
}

TEST_F (ProductManager, roomAndModelEditorParametersCannotBeMidiLearned)
{
    for (int index = 0; index <= 16; ++index)
        EXPECT_TRUE (manager.isMidiLearnable (*manager.getParameter (index))) << index;
    for (int index = 17; index <= 50; ++index)
        EXPECT_FALSE (manager.isMidiLearnable (*manager.getParameter (index))) << index;

    // These indices are defined by the base manager. Stepping to the next preset may be learned,
    // while opening the settings and saving a preset may not.
    EXPECT_FALSE (manager.isMidiLearnable (*manager.getParameter (ParameterManager::settingsIndex)));
    EXPECT_FALSE (manager.isMidiLearnable (*manager.getParameter (ParameterManager::presetSaveIndex)));
    EXPECT_TRUE (manager.isMidiLearnable (*manager.getParameter (ParameterManager::presetNextIndex)));
}

TEST_F (ProductManager, aClosedFxPadlockKeepsFxWhenAPresetIsApplied)
{
    juce::SparseSet<int> slot;
    // The range's end is exclusive, so the slot covers indices 0 to 16, which include both preset
    // values: 14 is FX and 2 is Direct Balance.
    slot.addRange ({ 0, 17 });
    const juce::Array<ParameterValue> preset { ParameterValue (14, "80"), ParameterValue (2, "25") };

    EXPECT_FALSE (manager.isParameterLocked (14));
    manager.getFxPadlock().setLocked (1);
    EXPECT_TRUE (manager.isParameterLocked (14));
    EXPECT_FALSE (manager.isParameterLocked (13));

    manager.applyParameterValues (preset, slot);
    // FX was not touched before, so 50 is its initial value and shows that the preset's 80 was
    // held back. Direct Balance reaching 25 shows that the lock skips one parameter and not the
    // whole preset.
    EXPECT_FLOAT_EQ (param ("FX").getValue(), 50.0f);
    EXPECT_FLOAT_EQ (param ("Direct Balance").getValue(), 25.0f);

    // Only presets are held back: the editor, the host and MIDI still move it.
    param ("FX").setValue (70.0f, true);
    EXPECT_FLOAT_EQ (param ("FX").getValue(), 70.0f);

    manager.getFxPadlock().setLocked (0);
    manager.applyParameterValues (preset, slot);
    EXPECT_FLOAT_EQ (param ("FX").getValue(), 80.0f);
}

TEST_F (ProductManager, everyCurvedPositionComesBackFromItsStoredTextWhereItWas)
{
    // A state keeps a value as six-digit text; reading it back must land on the saved position.
    // The volumes hold +12 dB, their range's top, from 0.99764 up: that value reads back as 1.
    for (const char* name : { "Predelay Early", "Predelay Late", "Direct Volume", "Early Volume", "Late Volume",
                              "Tilt EQ Freq", "Output Volume" })
    {
        auto& saved = param (name);
        // Cloning gives the restored parameter the same curve and range, so only the text carries
        // the position across.
        std::unique_ptr<Parameter> restored (saved.clone (saved.index, saved.name));
        const bool volume = juce::String (name).contains ("Volume");
        // For volumes the even sweep stops just below the clamped stretch, where different
        // positions still have different values. The larger positions listed by hand cover the
        // stretch itself.
        const float top = volume ? 0.9976f : 1.0f;

        std::vector<float> positions = { 0.0f, 1.0e-6f, 0.075f, 0.9907f, 0.995f, 0.999f, 0.9995f, top, 1.0f };
        // Neighbouring steps are about 0.00005 apart, five times the tolerance below, so landing
        // on the next step already fails.
        for (int i = 0; i <= 20000; ++i)
            positions.push_back (top * (float) i / 20000.0f);

        for (auto position : positions)
        {
            saved.setNormalisedValue (position, false);
            // Park the restored parameter at the far end first, so that it can only match if
            // reading the text really moved it.
            restored->setNormalisedValue (position > 0.5f ? 0.0f : 1.0f, false);
            restored->setValueFromText (saved.getText(), false);
            const float expected = volume && position > 0.99764f ? 1.0f : position;
            // An assertion stops at the first bad position, which keeps a broken curve from
            // printing thousands of failures.
            ASSERT_NEAR (restored->getNormalisedValue(), expected, 1.0e-5f) << name << " at " << position << " (" << saved.getText() << ")";
        }
    }
}

TEST_F (ProductManager, theIndexHeaderNamesTheTablesParameters)
{
    // The first and last of each group and the ones the plug-in's slots rely on.
    const std::pair<int, const char*> named[] = {
        { KorvalinParameterIndex::predelayEarly, "Predelay Early" },
        { KorvalinParameterIndex::outputVolume, "Output Volume" },
        { KorvalinParameterIndex::reverbModel, "Reverb Model" },
        { KorvalinParameterIndex::roomWidth, "Room Width" },
        { KorvalinParameterIndex::mic1Angle, "Mic 1 Angle" },
        { KorvalinParameterIndex::speaker2Angle, "Spk 2 Angle" },
        { KorvalinParameterIndex::lateLength, "Late Length" },
        { KorvalinParameterIndex::quality, "Quality" },
        { KorvalinParameterIndex::reverbModelSave, "Reverb Model Save" },
    };
    for (auto [index, name] : named)
    {
        auto* parameter = manager.getParameter (index);
        ASSERT_NE (parameter, nullptr) << name;
        EXPECT_EQ (parameter->name, juce::String (name));
    }
    // The save parameter must be the last of this block. A parameter added after it in the table
    // fails here until the index header is brought into line.
    EXPECT_EQ (manager.getParameter (KorvalinParameterIndex::reverbModelSave + 1), nullptr);
}
