/*
 * Checks how a MIDI control map is read from and written to XML: which elements it accepts, which
 * entries it drops and what createXml() puts out. Most tests turn a literal into an element with
 * parse(), pass it to loadXml() and then judge the map through describe(), which lists
 * "controller:parameter" pairs in controller order, or by moving a controller and reading the
 * parameter. The map finds parameters by name through a manager, so a test with a manager of its
 * own loads that before it reads any map.
 */
#include "tests/core/state/MidiControlMapFixture.h"

#include "BinaryData.h"

namespace
{
using MidiControlMapXmlTest = MidiControlMapFixture;

// The caller owns the element. Calling get() on the returned temporary works because it lives
// until the end of the full expression, so until loadXml() has returned. A parse failure is only
// noted with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    auto xml = juce::parseXML (text);
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

TEST_F (MidiControlMapXmlTest, ARestoredMapDrivesItsParametersFromMinimumToMaximum)
{
    auto& fx = param ("FX");
    ASSERT_TRUE (map.loadXml (parse (R"(<MidiControlMap name="Test Plugin"><assign CC="7" param="FX"/></MidiControlMap>)").get()));

    // 0 and 127 are the ends of the 7-bit controller range. Dividing by 128 would leave the
    // parameter near 99.2 at the top, so the exact 100 pins the scaling.
    moveController (7, 0);
    EXPECT_FLOAT_EQ (fx.getValue(), 0.0f);
    moveController (7, 127);
    EXPECT_FLOAT_EQ (fx.getValue(), 100.0f);
}

TEST (MidiControlMapProductTableTest, FxOnController7SpansItsWholeRangeWithTheEmbeddedTable)
{
    ParameterManager manager (KorvalinResources::KorvalinParameters_xml, KorvalinResources::KorvalinParameters_xmlSize);
    manager.load();
    MidiControlMap map (&manager);
    map.setName ("Korvalin");

    ASSERT_TRUE (map.loadXml (parse (R"(<MidiControlMap name="Korvalin"><assign CC="7" param="FX"/></MidiControlMap>)").get()));
    auto* fx = manager.findByName ("FX");
    ASSERT_NE (fx, nullptr);
    // Asserted before any controller moves, so a failed name look-up is not mistaken for a scaling
    // error.
    ASSERT_EQ (map.getParameterOn (7), fx);

    map.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 0));
    EXPECT_FLOAT_EQ (fx->getValue(), 0.0f);
    map.handleMidiMessage (juce::MidiMessage::controllerEvent (1, 7, 127));
    EXPECT_FLOAT_EQ (fx->getValue(), 100.0f);
}

TEST_F (MidiControlMapXmlTest, OnlyMapElementsOfThisPluginAreRead)
{
    // Both tag names count, and letter case is ignored in tags and names. Either "name" or
    // "application" may match, as the fourth row shows. An element with neither is refused while
    // the map has a name.
    const struct { const char* xml; bool read; } cases[] = {
        { R"(<MidiControlMap name="Test Plugin"><assign CC="1" param="FX"/></MidiControlMap>)", true },
        { R"(<MidiCCMap name="Test Plugin"><assign CC="1" param="FX"/></MidiCCMap>)", true },
        { R"(<midicontrolmap name="test plugin"><assign CC="1" param="FX"/></midicontrolmap>)", true },
        { R"(<MidiControlMap name="Other" application="TEST PLUGIN"><assign CC="1" param="FX"/></MidiControlMap>)", true },
        { R"(<MidiControlMap name="Other Plugin"><assign CC="1" param="FX"/></MidiControlMap>)", false },
        { R"(<MidiControlMap><assign CC="1" param="FX"/></MidiControlMap>)", false },
        { R"(<PluginState name="Test Plugin"><assign CC="1" param="FX"/></PluginState>)", false },
    };

    for (const auto& c : cases)
    {
        // Width on controller 0 is the marker: a refused element must leave it there, while an
        // accepted one replaces the whole map and so removes it.
        map.assign (&param ("Width"), 0);
        EXPECT_EQ (map.loadXml (parse (c.xml).get()), c.read) << c.xml;
        EXPECT_EQ (describe(), c.read ? "1:FX" : "0:Width") << c.xml;
        // Controller -1 takes FX off the map again, so the next row starts with Width alone.
        map.assign (&param ("FX"), -1);
    }

    // The last row was refused, so Width is still on 0 and shows that a null element changes
    // nothing either.
    EXPECT_FALSE (map.loadXml (nullptr));
    EXPECT_EQ (describe(), "0:Width");
}

TEST_F (MidiControlMapXmlTest, AMapWithoutANameReadsAnyMapElement)
{
    // With an empty name there is nothing to compare, so the foreign "Anything" is accepted.
    map.setName ({});
    EXPECT_TRUE (map.loadXml (parse (R"(<MidiCCMap name="Anything"><assign CC="4" param="Mode"/></MidiCCMap>)").get()));
    EXPECT_EQ (describe(), "4:Mode");
}

TEST_F (MidiControlMapXmlTest, EntriesThatCannotBeAssignedAreSkipped)
{
    map.assign (&param ("Depth"), 100); // replaced, since the element matches

    // Entries apply in document order. Mode goes to 10, then moves to 11 and frees 10. Depth takes
    // 20 until FX claims it, which leaves Depth without a controller. FX's own attempts at 128 and
    // -1 fall outside 0 to 127 and leave no trace.
    ASSERT_TRUE (map.loadXml (parse (R"(<MidiControlMap name="Test Plugin">
        <assign CC="1" param="No Such Parameter"/>
        <assign CC="2" param="Settings"/>
        <assign CC="3" param="Preset Save"/>
        <assign CC="4" param="Preset Next"/>
        <assign CC="128" param="FX"/>
        <assign CC="-1" param="FX"/>
        <assign param="Width"/>
        <assign CC="10" param="Mode"/>
        <assign CC="11" param="Mode"/>
        <assign CC="20" param="Depth"/>
        <assign CC="20" param="FX"/>
      </MidiControlMap>)").get()));

    EXPECT_EQ (describe(), "0:Width 4:Preset Next 11:Mode 20:FX")
        << "unknown and unlearnable parameters and impossible controllers are skipped; a missing CC is 0;"
           " later entries move a parameter or replace a controller's parameter";
}

TEST_F (MidiControlMapXmlTest, TheProductCanRefuseParametersForLearning)
{
    struct RefusingManager : ParameterManager
    {
        using ParameterManager::ParameterManager;
        // Narrows the base rule rather than replacing it, so Settings stays refused along with
        // Depth.
        bool isMidiLearnable (const Parameter& p) override { return p.name != "Depth" && ParameterManager::isMidiLearnable (p); }
    };

    RefusingManager refusing (table, (int) std::strlen (table));
    refusing.load();
    MidiControlMap productMap (&refusing);

    // True means the element was taken as a map, not that each entry was: two of these three are
    // skipped.
    ASSERT_TRUE (productMap.loadXml (parse (R"(<MidiControlMap>
        <assign CC="1" param="Depth"/><assign CC="2" param="FX"/><assign CC="3" param="Settings"/></MidiControlMap>)").get()));
    EXPECT_EQ (productMap.getParameterOn (1), nullptr);
    EXPECT_EQ (productMap.getParameterOn (2), refusing.findByName ("FX"));
    EXPECT_EQ (productMap.getParameterOn (3), nullptr);
}

TEST_F (MidiControlMapXmlTest, ReadingAMapDoesNotDisturbLearning)
{
    auto& p = param ("FX");
    map.startLearn (&p);
    ASSERT_TRUE (map.loadXml (parse (R"(<MidiControlMap name="Test Plugin"><assign CC="3" param="Width"/></MidiControlMap>)").get()));
    EXPECT_EQ (map.getLearnTarget(), &p);

    // The learn target survived the load, so this movement puts FX on 5 beside the loaded Width.
    moveController (5, 1);
    EXPECT_EQ (describe(), "3:Width 5:FX");
    map.stopLearn (false);
    EXPECT_EQ (describe(), "") << "cancelling goes back to the map as it was when learning started";
}

TEST_F (MidiControlMapXmlTest, WrittenMapsListTheAssignmentsInControllerOrder)
{
    // An empty map still writes its element. On reading, an element without entries clears the
    // assignments.
    auto empty = map.createXml();
    EXPECT_EQ (empty->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<MidiControlMap name="Test Plugin"/>)");

    // Assigned as 64, 7, 0, so the ascending order below cannot come from the order of the calls.
    map.assign (&param ("Mode"), 64);
    map.assign (&param ("FX"), 7);
    map.assign (&param ("Preset Next"), 0);

    auto xml = map.createXml();
    EXPECT_EQ (xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               R"(<MidiControlMap name="Test Plugin"><assign CC="0" param="Preset Next"/>)"
               R"(<assign CC="7" param="FX"/><assign CC="64" param="Mode"/></MidiControlMap>)");

    MidiControlMap restored (&manager);
    restored.setName ("Test Plugin");
    ASSERT_TRUE (restored.loadXml (xml.get()));
    EXPECT_EQ (restored.createXml()->isEquivalentTo (xml.get(), false), true);
}
} // namespace
