/*
 * Checks how an XML table becomes parameters and groups, and how the manager then finds, changes,
 * observes and saves them. Nine built-in commands exist from construction; load reads the table
 * and adds its rows behind them, so most counts here are the built-ins plus the accepted rows. Bad
 * rows and unusable documents must leave what exists untouched. Small subclasses override the
 * manager's hooks to count calls, lock a parameter or supply formatters. Where asynchronous
 * listeners take part, messages are pumped before their results are read.
 */
#include "core/parameters/BoolParameter.h"
#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/NoteParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

namespace
{
// The manager keeps the table pointer, so tables live as string literals.
std::unique_ptr<ParameterManager> loadTable (const char* xml)
{
    // The length leaves out the terminating zero, so the manager sees only the markup.
    auto manager = std::make_unique<ParameterManager> (xml, (int) std::strlen (xml));
    manager->load();
    return manager;
}

// Keeps the indices in the order of the calls, duplicates included, so that a test can compare
// both the order and the number of notifications.
struct RecordingListener : Parameter::Listener
{
    void parameterChanged (Parameter& parameter) override { changed.add (parameter.index); }
    juce::Array<int> changed;
};

// Built-ins occupy positions 0 to 8 and indices 100000 to 100008.
constexpr int builtInCount = 9;
using Range = juce::Range<int>;
} // namespace

TEST (ParameterManager, freshManagerHoldsOnlyTheNineBuiltInCommands)
{
    // No table at all is valid: load then leaves just the built-ins.
    ParameterManager manager (nullptr, 0);
    manager.load();

    const char* const names[] = { "Preset Name",   "Settings",    "About",         "Preset Previous", "Preset Next",
                                  "Preset Browse", "Preset Init", "Preset Reload", "Preset Save" };
    ASSERT_EQ (manager.getNumParameters(), builtInCount);
    for (int position = 0; position < builtInCount; ++position)
    {
        auto* parameter = manager.getParameterAt (position);
        ASSERT_NE (parameter, nullptr);
        // Position and index run in step for the built-ins, so position 2, "About", has index
        // 100002.
        EXPECT_EQ (parameter->index, 100000 + position);
        EXPECT_EQ (parameter->name, names[position]);
        EXPECT_EQ (manager.getParameter (100000 + position), parameter);
        EXPECT_FALSE (parameter->isAutomatable || parameter->isMeta || parameter->affectsLatency);
        EXPECT_TRUE (parameter->unit.isEmpty());
        EXPECT_EQ (parameter->valueFormat, 0);
        // Only the preset name holds text; the other eight are switches.
        if (position == 0)
            EXPECT_NE (dynamic_cast<StringParameter*> (parameter), nullptr);
        else
            EXPECT_NE (dynamic_cast<BoolParameter*> (parameter), nullptr);
        // The preset name's initial text "---" has to read as false as well.
        EXPECT_EQ (parameter->getBoolValue(), false);
    }
    EXPECT_EQ (manager.getParameterText (100000), "---");

    ASSERT_EQ (manager.getNumGroups(), 1);
    EXPECT_EQ (manager.getGroup (0).name, "Common parameters");
    EXPECT_EQ (manager.getGroup (0).first, 100000);
    // The end is one past the last index: 100000 + 9.
    EXPECT_EQ (manager.getGroup (0).end, 100009);
    EXPECT_TRUE (manager.getApplication().isEmpty());
}

TEST (ParameterManager, tableRowsBecomeTheKindsAndSettingsTheyName)
{
    auto manager = loadTable (R"(<PluginParameters application="Test">
        <param index="1" name="Plain" value="0.25"/>
        <param index="2" name="Gain" type="float" min="-10" max="10" value="3.5" unit="dB" format="decimal.1"
               auto="yes" meta=" true" affectLatency="1"/>
        <param index="3" name="Vol" type="float" subtype="OutputVolume" min="0" max="1" value="6"/>
        <param index="4" name="Attack" type="float" subtype="AttDec1To500" min="1" max="500" value="20"/>
        <param index="5" name="Steps" type="int" min="-3" max="7" value="5" format="integer" auto="no"/>
        <param index="6" name="Label" type="string" value="hello"/>
        <param index="7" name="Flag" type="bool" value="true"/>
        <param index="8" name="Power" type="state" value="On"/>
        <param index="9" name="Bit" type="logic" value="1"/>
        <param index="10" name="Ask" type="answer" value="yes"/>
        <param index="11" name="Shape" type="enum" enum="Sine;Saw;Square" value="Saw"/>
        <param index="12" name="Root" type="note" value="C-3"/>
        <PARAM index="13" name="Shouted" FORMAT="integer" format="no such format"/>
    </PluginParameters>)");

    EXPECT_EQ (manager->getApplication(), "Test");
    ASSERT_EQ (manager->getNumParameters(), builtInCount + 13);
    // Positions count from 0, so position 9 is the first one after the built-ins.
    EXPECT_EQ (manager->getParameterAt (builtInCount)->index, 1) << "table rows follow the built-ins";

    // Row 1 names no type, range or automation, so it shows the defaults: a float from 0 to 1 that
    // is not automatable.
    auto* plain = dynamic_cast<FloatParameter*> (manager->getParameter (1));
    ASSERT_NE (plain, nullptr);
    EXPECT_EQ (plain->getMinimum(), 0.0f);
    EXPECT_EQ (plain->getMaximum(), 1.0f);
    EXPECT_FLOAT_EQ (plain->getValue(), 0.25f);
    EXPECT_FALSE (plain->isAutomatable);

    // The three flags are spelt "yes", " true" with a leading space, and "1", and each has to read
    // as true.
    auto* gain = manager->getParameter (2);
    EXPECT_FLOAT_EQ (gain->getValue(), 3.5f);
    EXPECT_EQ (gain->unit, "dB");
    EXPECT_EQ (gain->valueFormat, 5);
    EXPECT_EQ (gain->getDisplayText(), "+3.5dB");
    EXPECT_TRUE (gain->isAutomatable && gain->isMeta && gain->affectsLatency);

    // The value 6 lies above the row's max of 1 and survives only because the subtype brings its
    // own range of -320 to 12.
    auto* volume = dynamic_cast<CommonFloatParameters::OutputVolume*> (manager->getParameter (3));
    ASSERT_NE (volume, nullptr);
    EXPECT_EQ (volume->getMinimum(), -320.0f) << "the document's range is ignored for this subtype";
    EXPECT_EQ (volume->getMaximum(), 12.0f);
    EXPECT_FLOAT_EQ (volume->getValue(), 6.0f);
    EXPECT_NE (dynamic_cast<CommonFloatParameters::AttDec1To500*> (manager->getParameter (4)), nullptr);

    auto* steps = dynamic_cast<IntParameter*> (manager->getParameter (5));
    ASSERT_NE (steps, nullptr);
    EXPECT_EQ (steps->getIntValue(), 5);
    EXPECT_EQ (steps->getMinimum(), -3);
    EXPECT_FALSE (steps->isAutomatable);

    EXPECT_EQ (manager->getParameterText (6), "hello");
    EXPECT_NE (dynamic_cast<StringParameter*> (manager->getParameter (6)), nullptr);
    EXPECT_TRUE (manager->getParameter (7)->getBoolValue());
    // The cast shows which class was made; the text below shows that the class keeps its own
    // wording for on, rather than "1" or "true".
    EXPECT_NE (dynamic_cast<StateParameter*> (manager->getParameter (8)), nullptr);
    EXPECT_EQ (manager->getParameterText (8), "On");
    EXPECT_NE (dynamic_cast<LogicParameter*> (manager->getParameter (9)), nullptr);
    EXPECT_NE (dynamic_cast<AnswerParameter*> (manager->getParameter (10)), nullptr);
    EXPECT_EQ (manager->getParameterText (10), "yes");
    // Semicolons separate the items, and the value picks one of them by its name.
    auto* shape = dynamic_cast<EnumParameter*> (manager->getParameter (11));
    ASSERT_NE (shape, nullptr);
    EXPECT_EQ (shape->getNumItems(), 3);
    EXPECT_EQ (shape->getText(), "Saw");
    EXPECT_NE (dynamic_cast<NoteParameter*> (manager->getParameter (12)), nullptr);

    // Element names ignore letter case, attribute names and format names do not.
    auto* shouted = manager->getParameter (13);
    // The upper-case PARAM element makes a parameter, but FORMAT is not taken for format, and the
    // unknown format name falls back to 0.
    ASSERT_NE (shouted, nullptr);
    EXPECT_EQ (shouted->valueFormat, 0);
}

TEST (ParameterManager, randomIntValueInAnyLetterCaseComesFromTheClock)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="1" name="Seed" type="int" value="RANDOM"/>
        <param index="2" name="Small" type="int" min="0" max="3" value="Random"/>
    </PluginParameters>)");

    // Keeps the low 32 bits of the millisecond clock, which may come out negative as an int.
    const auto clock = [] { return (int) (juce::uint32) juce::Time::currentTimeMillis(); };
    const int now = clock();
    // The row was read a moment earlier, so the values differ by a few milliseconds; 60000 allows
    // a whole minute. Subtracting as doubles keeps the difference from overflowing an int.
    EXPECT_NEAR ((double) manager->getParameter (1)->getIntValue(), (double) now, 60000.0);
    const int small = manager->getParameter (2)->getIntValue();
    EXPECT_TRUE (small >= 0 && small <= 3) << "clamped into its range";
}

TEST (ParameterManager, groupsSpanTheParametersTheyMadeAndStaySortedByFirstIndex)
{
    auto manager = loadTable (R"(<PluginParameters>
        <group name="High"><param index="40" name="c"/><param index="30" name="d"/></group>
        <group name="Nothing"><param name="nameless"/><other index="5" name="e"/></group>
        <group name="Low"><param index="10" name="a"/><param index="12" name="b"/><param index="99" name="a"/></group>
        <group><group name="Nested"><param index="50" name="deep"/></group></group>
    </PluginParameters>)");

    struct Expected { const char* name; int first; int end; };
    // Low holds 10 and 12, so it spans 10 to 13 with the end excluded; High lists 40 before 30 and
    // still spans 30 to 41. Groups that made no parameter get the largest int for both bounds,
    // which sorts them last, here in document order.
    const Expected expected[] = { { "Low", 10, 13 },
                                  { "High", 30, 41 },
                                  { "Common parameters", 100000, 100009 },
                                  { "Nothing", std::numeric_limits<int>::max(), std::numeric_limits<int>::max() },
                                  { "", std::numeric_limits<int>::max(), std::numeric_limits<int>::max() } };
    // Five groups: four from the table and the built-in one. The group nested inside another does
    // not get an entry of its own.
    ASSERT_EQ (manager->getNumGroups(), (int) std::size (expected));
    for (int i = 0; i < (int) std::size (expected); ++i)
    {
        const auto group = manager->getGroup (i);
        EXPECT_EQ (group.name, expected[i].name) << i;
        EXPECT_EQ (group.first, expected[i].first) << i;
        EXPECT_EQ (group.end, expected[i].end) << i;
    }

    EXPECT_EQ (manager->getParameter (99), nullptr) << "a refused duplicate name does not widen its group";
    EXPECT_EQ (manager->getParameter (50), nullptr) << "params nested deeper than a group are ignored";
    EXPECT_EQ (manager->getParameter (5), nullptr);
    EXPECT_EQ (manager->getGroupIndex (12), 0);
    // 13 is the excluded end of Low, so it belongs to no group.
    EXPECT_EQ (manager->getGroupIndex (13), -1);
    // No parameter has index 35, but it lies between 30 and 41: the lookup goes by the span, not
    // by the members.
    EXPECT_EQ (manager->getGroupIndex (35), 1);
    EXPECT_EQ (manager->getGroupIndex (100008), 2);
    // A position outside the list gives an empty group rather than failing.
    EXPECT_EQ (manager->getGroup (-1).name, "");
    EXPECT_EQ (manager->getGroup (99).end, 0);
}

TEST (ParameterManager, badRowsAreSkippedOrClampedAndNeverCrash)
{
    // For rows that make nothing, the three numbers are placeholders and are not compared.
    struct Case
    {
        const char* row;
        bool made;
        float value;
        float min;
        float max;
    };
    // Each row is read into a manager that already holds parameter 1 "Taken".
    const Case cases[] = {
        { R"(<param name="No index"/>)", false, 0, 0, 0 },
        { R"(<param index="-1" name="Unset"/>)", false, 0, 0, 0 },
        { R"(<param index="-7" name="Negative"/>)", false, 0, 0, 0 },
        { R"(<param index="abc" name="Word"/>)", false, 0, 0, 0 },
        { R"(<param index="2.5" name="Fraction"/>)", false, 0, 0, 0 },
        { R"(<param index="99999999999" name="Huge"/>)", false, 0, 0, 0 },
        { R"(<param index="2147483647" name="Top"/>)", false, 0, 0, 0 },
        { R"(<param index="2"/>)", false, 0, 0, 0 },
        { R"(<param index="2" name=""/>)", false, 0, 0, 0 },
        { R"(<param index="2" name="Kind" type="Float"/>)", false, 0, 0, 0 },
        { R"(<param index="2" name="Kind" type="double"/>)", false, 0, 0, 0 },
        { R"(<param index="1" name="Same index"/>)", false, 0, 0, 0 },
        { R"(<param index="2" name="Taken"/>)", false, 0, 0, 0 },
        { R"(<param index=" 2 " name="Padded index"/>)", true, 0, 0, 1 },
        { R"(<param index="2" name="Nan range" min="nan" max="NaN" value="nan"/>)", true, 0, 0, 1 },
        { R"(<param index="2" name="Inf range" min="-inf" max="inf" value="inf"/>)", true, 0, 0, 1 },
        { R"(<param index="2" name="Beyond float" min="-1e300" max="1e300" value="1e39"/>)", true, 0, 0, 1 },
        { R"(<param index="2" name="Inverted" min="10" max="-10" value="20"/>)", true, 10, -10, 10 },
        { R"(<param index="2" name="Garbage" min="low" max="5" value="loud"/>)", true, 0, 0, 5 },
    };

    for (const auto& c : cases)
    {
        const auto xml = juce::String ("<PluginParameters><param index=\"1\" name=\"Taken\"/>") + c.row + "</PluginParameters>";
        ParameterManager manager (nullptr, 0);
        // The parsed document is gone after this statement, so what is checked below has to be
        // held by the manager itself.
        manager.readXml (*juce::parseXML (xml));

        // Rows that reuse the index or the name of "Taken" must not replace it, under either
        // lookup.
        auto* taken = manager.getParameter (1);
        ASSERT_NE (taken, nullptr) << c.row;
        EXPECT_EQ (manager.findByName ("Taken"), taken) << c.row;

        auto* made = dynamic_cast<FloatParameter*> (manager.getParameter (2));
        // Counting catches a bad row that made a parameter under some other index, which the
        // lookup of index 2 would miss.
        EXPECT_EQ (manager.getNumParameters(), builtInCount + (c.made ? 2 : 1)) << c.row;
        if (! c.made)
            continue;
        ASSERT_NE (made, nullptr) << c.row;
        // "Inverted" has its bounds swapped to -10 and 10, and its value 20 is clamped to 10. In
        // "Garbage" both words read as 0 while max stays 5. NaN, infinite or too large bounds fall
        // back to 0 and 1, and such a value becomes 0, unlike setValueFromText, which takes "1e39"
        // to the end of the range.
        EXPECT_EQ (made->getValue(), c.value) << c.row;
        EXPECT_EQ (made->getMinimum(), c.min) << c.row;
        EXPECT_EQ (made->getMaximum(), c.max) << c.row;
    }
}

TEST (ParameterManager, badIntRowsSaturateAndKeepTheirValueInsideTheRange)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="1" name="Huge" type="int" value="99999999999999999999"/>
        <param index="2" name="Tiny" type="int" value="-99999999999999999999"/>
        <param index="3" name="Inverted" type="int" min="10" max="-10" value="50"/>
        <param index="4" name="Bounds" type="int" min="99999999999" max="-99999999999" value="7"/>
        <param index="5" name="Empty enum" type="enum" enum="" value="x"/>
        <param index="6" name="Not a note" type="note" value="Z#99"/>
    </PluginParameters>)");

    // Twenty digits exceed even a 64-bit integer, so the reader has to saturate while reading
    // instead of converting afterwards.
    EXPECT_EQ (manager->getParameter (1)->getIntValue(), std::numeric_limits<int>::max());
    EXPECT_EQ (manager->getParameter (2)->getIntValue(), std::numeric_limits<int>::min());
    auto* inverted = dynamic_cast<IntParameter*> (manager->getParameter (3));
    EXPECT_EQ (inverted->getMinimum(), -10);
    EXPECT_EQ (inverted->getMaximum(), 10);
    // The bounds are swapped first, so 50 is clamped to 10, the larger of the two.
    EXPECT_EQ (inverted->getIntValue(), 10);
    // Both bounds saturate to int's limits and are swapped, which leaves 7 inside the range.
    EXPECT_EQ (manager->getParameter (4)->getIntValue(), 7);
    // An enum without items and a note name that cannot be read both end at 0 instead of dropping
    // the row.
    EXPECT_EQ (manager->getParameter (5)->getIntValue(), 0);
    EXPECT_EQ (manager->getParameter (6)->getIntValue(), 0);
}

namespace
{
struct CountingManager : ParameterManager
{
    using ParameterManager::ParameterManager;
    // Replaces the hook that load calls after a table was accepted, so the count tells whether
    // loading got that far.
    void cacheParameters() override { ++cacheCalls; }
    int cacheCalls = 0;
};
} // namespace

TEST (ParameterManager, unusableDocumentsAddNothingBeyondTheBuiltIns)
{
    // `application` and `cacheCalls` are the results expected after load, next to the bytes and
    // the size given to the manager.
    struct Case { const char* bytes; int size; const char* application; int cacheCalls; };
    // Static arrays outlive the managers, which keep only a pointer to the bytes.
    static const char wrongRoot[] = R"(<Other application="Elsewhere"><param index="1" name="a"/></Other>)";
    static const char broken[] = R"(<PluginParameters><param index="1" name="a">)";
    // The data begins with a zero byte, so strlen would give 0; the cases use sizeof for this one.
    static const char binary[] = "\x00\xff\xfe<\x01";
    const Case cases[] = {
        { nullptr, 100, "", 0 },
        { wrongRoot, 0, "", 0 },
        { wrongRoot, -5, "", 0 },
        { wrongRoot, (int) std::strlen (wrongRoot), "Elsewhere", 0 },
        { broken, (int) std::strlen (broken), "", 0 },
        { binary, (int) sizeof (binary), "", 0 },
    };

    for (const auto& c : cases)
    {
        CountingManager manager (c.bytes, c.size);
        manager.load();
        EXPECT_EQ (manager.getNumParameters(), builtInCount) << c.application;
        EXPECT_EQ (manager.getNumGroups(), 1);
        // A document with another root element still hands over its application name, although its
        // parameter is not made.
        EXPECT_EQ (manager.getApplication(), c.application);
        EXPECT_EQ (manager.cacheCalls, c.cacheCalls);
    }

    // The root element's name, too, is matched without regard to letter case, and an accepted
    // table calls the caching hook exactly once.
    static const char good[] = R"(<pluginparameters><param index="1" name="a"/></pluginparameters>)";
    CountingManager manager (good, (int) std::strlen (good));
    manager.load();
    EXPECT_EQ (manager.getNumParameters(), builtInCount + 1);
    EXPECT_EQ (manager.cacheCalls, 1);
}

TEST (ParameterManager, addingAParameterTwiceKeepsItAndRefusedDuplicatesAreDeleted)
{
    ParameterManager manager (nullptr, 0);
    auto* mine = new FloatParameter (1, "Mine", 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE (manager.addParameter (mine));
    // The manager already owns this object, so refusing it must not delete it as it does other
    // refused parameters; the lookup below would otherwise return a dangling pointer.
    EXPECT_FALSE (manager.addParameter (mine));
    EXPECT_EQ (manager.getParameter (1), mine);
    // The first clashes by name, the second by index. The manager deletes what it refuses, so the
    // caller must not use or delete such an object afterwards.
    EXPECT_FALSE (manager.addParameter (new FloatParameter (2, "Mine", 0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE (manager.addParameter (new FloatParameter (1, "Other", 0.0f, 1.0f, 0.0f)));
    EXPECT_FALSE (manager.addParameter (nullptr));
    EXPECT_EQ (manager.getNumParameters(), builtInCount + 1);
    EXPECT_EQ (manager.findByName ("Other"), nullptr);
}

TEST (ParameterManager, lookupsOfAbsentParametersGiveEmptyAnswers)
{
    // The built-ins are there without a call to load, which is why "About" and "Preset Save" can
    // be found below.
    ParameterManager manager (nullptr, 0);
    EXPECT_EQ (manager.getParameter (7), nullptr);
    EXPECT_EQ (manager.getParameterAt (-1), nullptr);
    EXPECT_EQ (manager.getParameterAt (manager.getNumParameters()), nullptr);
    EXPECT_EQ (manager.findByName ("preset name"), nullptr) << "names are case-sensitive";
    EXPECT_EQ (manager.getParameterIndex ("Nope"), -1);
    EXPECT_EQ (manager.getParameterIndex ("About"), 100002);
    EXPECT_EQ (manager.getParameterName (7), "");
    EXPECT_EQ (manager.getParameterName (100008), "Preset Save");
    EXPECT_EQ (manager.getParameterText (7), "");
    EXPECT_EQ (manager.getDefaultNormalisedValue (7), 0.0f);
    // Setters for an index that does not exist have no effect; the test passes if these two calls
    // simply return.
    manager.setParameterBool (7, true);
    manager.setParameterText (7, "1");
}

TEST (ParameterManager, settersNotifyThroughTheParameter)
{
    ParameterManager manager (nullptr, 0);
    RecordingListener listener;
    manager.addListenerToAll (&listener);

    manager.setParameterBool (100002, true);
    // The parameter is already on, so this repeat sends no notification and 100002 appears once in
    // the list.
    manager.setParameterBool (100002, true);
    manager.setParameterText (100000, "My preset");
    EXPECT_EQ (listener.changed, juce::Array<int> ({ 100002, 100000 }));
    EXPECT_TRUE (manager.getParameter (100002)->getBoolValue());
    EXPECT_EQ (manager.getParameterText (100000), "My preset");

    manager.removeListenerFromAll (&listener);
    // This does change the value, so a listener still registered would bring the size to 3.
    manager.setParameterBool (100002, false);
    EXPECT_EQ (listener.changed.size(), 2);
}

TEST (ParameterManager, listenersReachAllParametersOrOnlyThoseInsideTheRanges)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="0" name="a"/><param index="1" name="b"/><param index="5" name="c"/><param index="9" name="d"/>
    </PluginParameters>)");

    RecordingListener inRanges, everywhere;
    // Ranges exclude their end and may come in any order: these select 0 and 5 to 99, and the
    // empty one adds nothing. Index 1 is therefore left out. The last argument chooses synchronous
    // delivery.
    manager->addListenerToRanges (ParameterIndexRanges { Range (5, 100), Range (0, 1), Range (3, 3) }, &inRanges, true);
    manager->addAsyncListenerToAll (&everywhere);

    for (int i = 0; i < manager->getNumParameters(); ++i)
        manager->getParameterAt (i)->setNormalisedValue (1.0f, true);
    // The loop goes by position, so the order heard is that of the table rows, not that of the
    // ranges.
    EXPECT_EQ (inRanges.changed, juce::Array<int> ({ 0, 5, 9 }));
    EXPECT_TRUE (everywhere.changed.isEmpty()) << "asynchronous listeners hear on the message thread";
    pumpPendingMessages();
    EXPECT_EQ (everywhere.changed.size(), manager->getNumParameters());

    RecordingListener asyncInRange;
    // The widest possible range must not overflow when it is matched against the indices. With
    // false, the listener is called asynchronously.
    manager->addListenerToRanges (ParameterIndexRanges { Range (std::numeric_limits<int>::min(), std::numeric_limits<int>::max()) },
                                  &asyncInRange, false);
    // After this, `everywhere` must stay at its earlier count, although two more parameters change
    // below.
    manager->removeAsyncListenerFromAll (&everywhere);
    manager->getParameter (9)->setNormalisedValue (0.0f, true);
    manager->getParameter (100000)->setValueFromText ("x", true);
    pumpPendingMessages();
    // Sorted first, so the test does not depend on the order in which different parameters deliver
    // their messages.
    asyncInRange.changed.sort();
    EXPECT_EQ (asyncInRange.changed, juce::Array<int> ({ 9, 100000 }));
    EXPECT_EQ (everywhere.changed.size(), manager->getNumParameters());
}

TEST (ParameterManager, defaultsAreTheNormalisedValuesAtTheTimeTheyWereStored)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="1" name="Level" min="0" max="10" value="2.5"/>
    </PluginParameters>)");

    EXPECT_EQ (manager->getDefaultNormalisedValue (1), 0.0f) << "nothing recorded before storing";
    manager->storeDefaults();
    // 2.5 in a range of 0 to 10 is the normalised position 0.25.
    EXPECT_FLOAT_EQ (manager->getDefaultNormalisedValue (1), 0.25f);

    // Changing the value does not move the stored default; only the next storeDefaults does,
    // taking it to 10 / 10 = 1.
    manager->getParameter (1)->setValue (10.0f, false);
    EXPECT_FLOAT_EQ (manager->getDefaultNormalisedValue (1), 0.25f);
    manager->storeDefaults();
    EXPECT_FLOAT_EQ (manager->getDefaultNormalisedValue (1), 1.0f);
    // A command that is off stores 0, the same answer as for a parameter without a stored default.
    EXPECT_EQ (manager->getDefaultNormalisedValue (100001), 0.0f);
}

TEST (ParameterManager, collectedValuesAreTheCurrentTextsOfExistingParametersSortedByIndex)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="4" name="d" value="0.5"/><param index="1" name="a" type="state" value="On"/>
        <param index="2" name="b" type="string" value="text"/>
    </PluginParameters>)");

    // The ranges are given backwards and meet at 3, and the rows stand in the order 4, 1, 2; the
    // result must still be sorted by index, without duplicates.
    const auto values = manager->collectParameters (ParameterIndexRanges { Range (3, 10), Range (0, 3) });
    ASSERT_EQ (values.size(), 3);
    EXPECT_EQ (values[0].index, 1);
    EXPECT_EQ (values[0].text, "On");
    EXPECT_EQ (values[1].index, 2);
    EXPECT_EQ (values[1].text, "text");
    EXPECT_EQ (values[2].index, 4);
    EXPECT_EQ (values[2].text, "0.5");
    // No ranges means nothing is collected, not everything.
    EXPECT_TRUE (manager->collectParameters ({}).isEmpty());
}

namespace
{
struct LockingManager : ParameterManager
{
    using ParameterManager::ParameterManager;
    bool isParameterLocked (int index) override { return index == lockedIndex; }
    // -1 matches no parameter, since rows with a negative index are refused, so nothing is locked
    // until a test sets it.
    int lockedIndex = -1;
};
} // namespace

TEST (ParameterManager, presetValuesApplyInOrderOnlyInsideTheSlotAndNeverToLockedParameters)
{
    // The max of 100 matters: in the default range of 0 to 1, values such as 30 and 31 would both
    // be clamped to 1 and the second would not count as a change.
    static const char table[] = R"(<PluginParameters>
        <param index="0" name="a" max="100"/><param index="3" name="b" max="100"/>
        <param index="14" name="fx" max="100" value="50"/><param index="20" name="room" max="100"/>
        <param index="30" name="late" max="100"/>
    </PluginParameters>)";
    LockingManager manager (table, (int) std::strlen (table));
    manager.load();
    // Set after load, which works because the hook is asked when the values are applied.
    manager.lockedIndex = 14;
    RecordingListener listener;
    manager.addListenerToAll (&listener);

    // The ends are excluded, so the slot covers 0 to 16 and 25 to 30.
    juce::SparseSet<int> slot;
    slot.addRange ({ 0, 17 });
    slot.addRange ({ 25, 31 });
    const juce::Array<ParameterValue> values { ParameterValue (3, "30"),  ParameterValue (0, "10"), ParameterValue (14, "80"),
                                               ParameterValue (20, "99"), ParameterValue (7, "1"),  ParameterValue (30, "5"),
                                               ParameterValue (3, "31") };
    manager.applyParameterValues (values, slot);

    // 3, 0 and 30 lie in the slot; 14 is locked, 20 is outside and 7 has no parameter. The second
    // value for 3 is applied as well, so 3 is heard twice and ends at 31.
    EXPECT_EQ (listener.changed, juce::Array<int> ({ 3, 0, 30, 3 }));
    EXPECT_EQ (manager.getParameter (3)->getValue(), 31.0f);
    EXPECT_EQ (manager.getParameter (14)->getValue(), 50.0f) << "locked";
    EXPECT_EQ (manager.getParameter (20)->getValue(), 0.0f) << "outside the slot";

    listener.changed.clear();
    manager.applyParameterValues (values, {});
    EXPECT_TRUE (listener.changed.isEmpty()) << "an empty slot applies nothing";
}

TEST (ParameterManager, policyHooksGiveTheFrameworkAnswers)
{
    auto manager = loadTable (R"(<PluginParameters>
        <param index="0" name="f"/><param index="1" name="v" type="float" subtype="Freq2To22kHz" min="2" max="22000" value="100"/>
        <param index="2" name="i" type="int" min="0" max="3"/>
    </PluginParameters>)");

    // Besides the index, each field is the expected answer of one hook: isMidiLearnable,
    // displaysValue and isFloatParameter.
    struct Case { int index; bool learnable; bool displays; bool isFloat; };
    const Case cases[] = {
        { 100000, true, true, false },  { 100001, false, true, false }, { 100002, true, true, false },
        { 100003, true, false, false }, { 100004, true, false, false }, { 100005, true, true, false },
        { 100008, false, false, false }, { 0, true, true, true },        { 1, true, true, true },
        { 2, true, true, false },
    };
    for (const auto& c : cases)
    {
        auto* parameter = manager->getParameter (c.index);
        ASSERT_NE (parameter, nullptr) << c.index;
        EXPECT_EQ (manager->isMidiLearnable (*parameter), c.learnable) << c.index;
        EXPECT_EQ (manager->displaysValue (*parameter), c.displays) << c.index;
        // Row 1 counts as a float too, although its subtype makes a more specialised class.
        EXPECT_EQ (manager->isFloatParameter (parameter), c.isFloat) << c.index;
        // By default a parameter stands for itself when its info is shown or it is reset;
        // subclasses can redirect both.
        EXPECT_EQ (manager->getParameterForInfo (parameter), parameter);
        EXPECT_EQ (manager->getParameterForReset (parameter), parameter);
        EXPECT_FALSE (manager->isParameterLocked (c.index));
    }
    EXPECT_FALSE (manager->isFloatParameter (nullptr));
}

namespace
{
// Ignores the value, so its text cannot be mistaken for the parameter's own formatting.
struct FixedFormatter : ParameterValueFormatter
{
    juce::String formatValue (const Parameter& parameter) override { return "value of " + parameter.name; }
};

struct FormattingManager : ParameterManager
{
    using ParameterManager::ParameterManager;
    // Returning null leaves the parameter its own formatting. A returned formatter passes to the
    // manager, which deletes it, so each call has to create a new one.
    ParameterValueFormatter* createValueFormatter (int index) override
    {
        return index == 2 ? new FixedFormatter() : nullptr;
    }
};
} // namespace

TEST (ParameterManager, formattersFromTheFactoryShowTheValueAndAreOwnedByTheManager)
{
    static const char table[] = R"(<PluginParameters>
        <param index="1" name="Plain" unit="x"/><param index="2" name="Custom" unit="x"/>
        <param index="2" name="Duplicate"/>
    </PluginParameters>)";
    FormattingManager manager (table, (int) std::strlen (table));
    manager.load();
    // Without a formatter the text is the value 0 followed by the unit "x".
    EXPECT_EQ (manager.getParameter (1)->getDisplayText(), "0x");
    // The formatter replaces the whole text, so the unit is not appended, and the later row with
    // the same index does not disturb it.
    EXPECT_EQ (manager.getParameter (2)->getDisplayText(), "value of Custom");
}

TEST (ParameterManager, absurdlyDeepDocumentsAreRefusedWithoutExhaustingTheStack)
{
    std::string deep = "<PluginParameters><param index=\"1\" name=\"a\"/>";
    // Parsers that call themselves once per level would need 200000 stack frames here, so the
    // depth has to be judged before the document is parsed.
    for (int i = 0; i < 200000; ++i)
        deep += "<group>";
    for (int i = 0; i < 200000; ++i)
        deep += "</group>";
    deep += "</PluginParameters>";
    ParameterManager refused (deep.data(), (int) deep.size());
    refused.load();
    // The valid row ahead of the nesting is not made either: the document is refused as a whole.
    EXPECT_EQ (refused.getNumParameters(), builtInCount);

    // Markup that only looks like nesting does not count against a normal table.
    std::string shallow = R"(<?xml version="1.0"?><!-- <a><b><c> --><PluginParameters>)";
    // Each round adds a CDATA section with a tag inside, attribute values containing ">" and a
    // group that is closed again. A depth count that mistook these for open elements would grow
    // with each of the 40 rounds, while the real nesting stays at two.
    for (int i = 0; i < 40; ++i)
        shallow += "<![CDATA[<x>]]><param index=\"" + std::to_string (i) + "\" name=\"p" + std::to_string (i)
                   + "\" unit=\"a>b\" format='>'/><group name=\"g\"></group>";
    shallow += "</PluginParameters>";
    ParameterManager accepted (shallow.data(), (int) shallow.size());
    accepted.load();
    EXPECT_EQ (accepted.getNumParameters(), builtInCount + 40);
}
