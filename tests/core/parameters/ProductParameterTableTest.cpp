/*
 * Checks the parameter table embedded in the binary resources against a hand-written copy of it.
 * The fixture builds a ParameterManager from the XML and loads it before each test. One test walks
 * the copy by position and compares each row's properties, and the others check the group ranges
 * and the text shown for chosen values. Positions and indexes differ: nine built-in parameters
 * come first, so the row with index n sits at position 9 + n.
 */
#include "BinaryData.h"
#include "core/parameters/BoolParameter.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace
{
// The class a row's parameter must have; hasKind turns each value into a type comparison.
enum class Kind { plainFloat, state, string, enumeration, boolean };

// One expected parameter. The range is compared only where the parameter casts to FloatParameter,
// so min and max go unchecked for the other rows.
struct Row
{
    // Runs from 0 to 50 without gaps, so it equals the row's place in the array.
    int index;
    const char* name;
    Kind kind;
    float min, max;
    const char* text; // the initial value as getText() gives it
    const char* unit;
    int format;
    bool automatable;
    const char* group; // nullptr: in no table group
};

// Must match the group names in the XML exactly. Rows 17 to 46 use the first and rows 48 to 50 the
// second; row 47 lies between them in no group.
constexpr const char* model = "Reverb Model Parameters";
constexpr const char* editor = "Model Editor";
constexpr auto F = Kind::plainFloat;

// The product's table as users meet it. The special curves of some mix parameters belong to the
// product's own manager; the framework manager builds them as plain floats.
const Row rows[] = {
    { 0, "Predelay Early", F, 0, 1, "0", "sec", 19, true, nullptr },
    { 1, "Predelay Late", F, 0, 1, "0", "sec", 19, true, nullptr },
    { 2, "Direct Balance", F, -100, 100, "0", "% (L/M - R/S)", 1, true, nullptr },
    { 3, "Direct Volume", F, -320, 12, "0", "dB", 8, true, nullptr },
    { 4, "Early Balance", F, -100, 100, "0", "% (L/M - R/S)", 1, true, nullptr },
    { 5, "Early Volume", F, -320, 12, "0", "dB", 8, true, nullptr },
    { 6, "Late Balance", F, -100, 100, "0", "% (L/M - R/S)", 1, true, nullptr },
    { 7, "Late Volume", F, -320, 12, "0", "dB", 8, true, nullptr },
    { 8, "Tilt EQ Active", Kind::state, 0, 1, "Off", "", 0, true, nullptr },
    { 9, "Tilt EQ Freq", F, 100, 10000, "1000", "Hz", 12, true, nullptr },
    { 10, "Tilt EQ Slope", F, -12, 12, "0", "dB", 5, true, nullptr },
    { 11, "Low Cut Mid", Kind::state, 0, 1, "Off", "", 0, true, nullptr },
    { 12, "Low Cut Side", Kind::state, 0, 1, "Off", "", 0, true, nullptr },
    { 13, "Low Cut Freq", F, 10, 1000, "500", "Hz", 12, true, nullptr },
    { 14, "FX", F, 0, 100, "50", "% (Dry/Wet)", 17, true, nullptr },
    { 15, "Output Volume", F, -320, 12, "0", "dB", 8, true, nullptr },
    { 16, "Reverb Model", Kind::string, 0, 0, "---", "", 0, false, nullptr },
    { 17, "Room Width", F, 1, 100, "100", "m", 3, true, model },
    { 18, "Room Length", F, 1, 100, "100", "m", 3, true, model },
    { 19, "Front Wall Damp", F, 0, 100, "0", "%", 0, true, model },
    { 20, "Back Wall Damp", F, 0, 100, "0", "%", 0, true, model },
    { 21, "Left Wall Damp", F, 0, 100, "0", "%", 0, true, model },
    { 22, "Right Wall Damp", F, 0, 100, "0", "%", 0, true, model },
    { 23, "Walls Impedance", F, 0, 1, "0.17", "", 0, true, model },
    { 24, "Walls Scattering", F, 0, 100, "10", "%", 0, true, model },
    { 25, "Mic 1 Type", Kind::enumeration, 0, 3, "Cardoid", "", 0, true, model },
    { 26, "Mic 1 X", F, 0, 100, "40", "m", 3, true, model },
    { 27, "Mic 1 Y", F, 0, 100, "10", "m", 3, true, model },
    { 28, "Mic 1 Angle", F, -180, 180, "-30", "Deg", 6, true, model },
    { 29, "Mic 1 Vol", F, 0, 100, "100", "%", 14, true, model },
    { 30, "Mic 2 Type", Kind::enumeration, 0, 3, "Cardoid", "", 0, true, model },
    { 31, "Mic 2 X", F, 0, 100, "60", "m", 3, true, model },
    { 32, "Mic 2 Y", F, 0, 100, "10", "m", 3, true, model },
    { 33, "Mic 2 Angle", F, -180, 180, "30", "Deg", 6, true, model },
    { 34, "Mic 2 Vol", F, 0, 100, "100", "%", 14, true, model },
    { 35, "Spk 1 X", F, 0, 100, "40", "m", 3, true, model },
    { 36, "Spk 1 Y", F, 0, 100, "90", "m", 3, true, model },
    { 37, "Spk 1 Angle", F, -180, 180, "20", "Deg", 6, true, model },
    { 38, "Spk 2 X", F, 0, 100, "60", "m", 3, true, model },
    { 39, "Spk 2 Y", F, 0, 100, "90", "m", 3, true, model },
    { 40, "Spk 2 Angle", F, -180, 180, "-20", "Deg", 6, true, model },
    { 41, "MS Mode", Kind::state, 0, 1, "Off", "", 0, true, model },
    { 42, "Direct Sound", F, -12, 60, "10", "dB", 16, true, model },
    { 43, "Early Amp Comp", F, -12, 60, "10", "dB", 16, true, model },
    { 44, "Late Amp Comp", F, -30, 30, "0", "dB", 16, true, model },
    { 45, "Early Length", F, 0, 1, "0.5", "", 16, true, model },
    { 46, "Late Length", F, 3, 500, "100", " Samples", 1, true, model },
    { 47, "Quality", F, 0, 1, "0", "", 0, false, nullptr },
    { 48, "Reverb Model Init", Kind::boolean, 0, 1, "false", "", 0, false, editor },
    { 49, "Reverb Model Reload", Kind::boolean, 0, 1, "false", "", 0, false, editor },
    { 50, "Reverb Model Save", Kind::boolean, 0, 1, "false", "", 0, false, editor },
};

// Compares the exact class, not what the object can be cast to: a class derived from
// FloatParameter does not count as plainFloat. The parameter comes as a reference because typeid
// of a pointer would give the pointer's own type, whatever object it points to.
bool hasKind (Parameter& parameter, Kind kind)
{
    const auto& type = typeid (parameter);
    switch (kind)
    {
        case Kind::plainFloat: return type == typeid (FloatParameter);
        case Kind::state: return type == typeid (StateParameter);
        case Kind::string: return type == typeid (StringParameter);
        case Kind::enumeration: return type == typeid (EnumParameter);
        case Kind::boolean: return type == typeid (BoolParameter);
    }
    // Reached only by a value without a case, so a Kind added to the enum but not to the switch
    // makes its rows fail.
    return false;
}
} // namespace

// The test framework builds a new fixture for each test, so values set by the display test cannot
// reach the other tests.
class ProductParameterTable : public ::testing::Test
{
protected:
    ParameterManager manager { KorvalinResources::KorvalinParameters_xml, KorvalinResources::KorvalinParameters_xmlSize };

    // The constructor is only given the XML and its size; load() has to run before the tests ask
    // for parameters or groups.
    void SetUp() override { manager.load(); }
};

TEST_F (ProductParameterTable, holdsTheFiftyOneRowsAfterTheNineBuiltIns)
{
    EXPECT_EQ (manager.getApplication(), "Korvalin");
    // 9 built-ins and 51 rows make 60. Both counts are asserted, not just expected, because the
    // loops below go up to position 59 and to rows[50].
    ASSERT_EQ (manager.getNumParameters(), 60);
    ASSERT_EQ ((int) std::size (rows), 51);

    // The built-ins come first by position but carry the high indexes 100000 to 100008, which
    // keeps them clear of the table's 0 to 50.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (manager.getParameterAt (i)->index, 100000 + i);

    for (int position = 0; position < 51; ++position)
    {
        const auto& row = rows[position];
        // For example, the row with index 14, "FX", is read from position 23.
        auto* parameter = manager.getParameterAt (9 + position);
        ASSERT_NE (parameter, nullptr);
        // Adds the row's name to each failure in this pass; the bare comparisons would not tell
        // which row went wrong.
        SCOPED_TRACE (row.name);

        EXPECT_EQ (parameter->index, row.index);
        EXPECT_EQ (parameter->name, row.name);
        // Comparing pointers shows that the name leads to this very object and not to another one
        // with equal values.
        EXPECT_EQ (manager.findByName (row.name), parameter);
        EXPECT_TRUE (hasKind (*parameter, row.kind));
        EXPECT_EQ (parameter->getText(), row.text);
        EXPECT_EQ (parameter->unit, row.unit);
        EXPECT_EQ (parameter->valueFormat, row.format);
        EXPECT_EQ (parameter->isAutomatable, row.automatable);
        EXPECT_FALSE (parameter->isMeta || parameter->affectsLatency);

        // Looser than hasKind on purpose of the check: whatever casts to FloatParameter has its
        // limits compared, whichever row kind it belongs to.
        if (auto* asFloat = dynamic_cast<FloatParameter*> (parameter))
        {
            EXPECT_EQ (asFloat->getMinimum(), row.min);
            EXPECT_EQ (asFloat->getMaximum(), row.max);
        }
        if (auto* asEnum = dynamic_cast<EnumParameter*> (parameter))
        {
            EXPECT_EQ (asEnum->getItems(), juce::StringArray ({ "Omni", "Cardoid", "Bidirect", "Shotgun" }));
            // Item 1 counted from zero is "Cardoid", in agreement with the text column of rows 25
            // and 30.
            EXPECT_EQ (asEnum->getIntValue(), 1);
        }

        const int groupPosition = manager.getGroupIndex (row.index);
        // A negative position means no group. It is tested first so that getGroup is never called
        // with it, and it reads as an empty name, which is also what a nullptr group in the row
        // turns into.
        EXPECT_EQ (groupPosition < 0 ? juce::String() : manager.getGroup (groupPosition).name,
                   juce::String (row.group == nullptr ? "" : row.group));
    }
}

TEST_F (ProductParameterTable, groupsAreTheRoomModelTheModelEditorAndTheBuiltIns)
{
    // end is exclusive: 17 to 47 covers the indexes 17 to 46, and 48 to 51 stops after 50.
    struct Expected { const char* name; int first; int end; };
    const Expected expected[] = { { "Reverb Model Parameters", 17, 47 },
                                  { "Model Editor", 48, 51 },
                                  { "Common parameters", 100000, 100009 } };
    ASSERT_EQ (manager.getNumGroups(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (manager.getGroup (i).name, expected[i].name);
        EXPECT_EQ (manager.getGroup (i).first, expected[i].first);
        EXPECT_EQ (manager.getGroup (i).end, expected[i].end);
    }
    // 47 is the end of the first range and lies before the start of the second, so it belongs to
    // neither.
    EXPECT_EQ (manager.getGroupIndex (47), -1);
    EXPECT_EQ (manager.getGroupIndex (50), 1);
}

TEST_F (ProductParameterTable, mixParametersShowTheirValuesAsUsersReadThem)
{
    struct Case { int index; float value; const char* display; };
    // The unit follows the number with no space added, which is why the unit of row 46 brings its
    // own leading space. FX shows the dry share first: a value of 30 gives 100 - 30 = 70, then 30.
    // 1000 is shortened to 1k, and -3.26 is rounded to one decimal, -3.3.
    const Case cases[] = {
        { 2, -25.0f, "-25% (L/M - R/S)" },
        { 14, 30.0f, "70/30% (Dry/Wet)" },
        { 13, 1000.0f, "1k" "Hz" },
        { 10, -3.26f, "-3.3dB" },
        { 46, 100.0f, "100 Samples" },
    };
    for (const auto& c : cases)
    {
        auto* parameter = manager.getParameter (c.index);
        parameter->setValue (c.value, false);
        EXPECT_EQ (parameter->getDisplayText(), c.display) << parameter->name;
    }
}
