// The skin document: the GUI version check, the widget factory table and the name registry, and
// the typeface cache.

#include <gtest/gtest.h>

#include "skin/WidgetFactory.h"
#include "tests/support/MemorySkin.h"

namespace
{
    // Takes its size from the element, so a test can see that the factory passed the element on to
    // the constructor.
    struct StandIn : juce::Component
    {
        StandIn (const juce::ValueTree& element, Skin&) { setBounds (0, 0, (int) element["w"], (int) element["h"]); }
    };

    // A second, unrelated component type, needed to ask for a name with the wrong type.
    struct OtherStandIn : juce::Component
    {
        OtherStandIn (const juce::ValueTree&, Skin&) {}
    };

    // An empty version leaves the gui_ver attribute out altogether instead of writing an empty
    // one.
    juce::String document (const juce::String& version, const juce::String& children = "<Panel/>")
    {
        return "<PluginEditor id=\"01234567-89ab-cdef-0123-456789abcdef\" application=\"Korvalin\""
               + (version.isEmpty() ? juce::String() : " gui_ver=\"" + version + "\"") + ">" + children
               + "</PluginEditor>";
    }
}

TEST (SkinDocument, OnlyTheCurrentGuiVersionIsAcceptedWithTheExactMessages)
{
    struct Case { const char* version; bool accepted; const char* message; };
    // gui_ver holds the packed version as hex digits without dots: "10101" is 0x10101. One more,
    // "10102", is already too new, while the dotted form and a missing attribute both count as
    // older.
    const Case cases[] = {
        { "10101", true, "" },
        { "1.1.1", false, "Skin is not compatible. Skin is older than current code." },
        { "10102", false, "Skin is not compatible. Current code is older than skin." },
        { "", false, "Skin is not compatible. Skin is older than current code." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.version);
        MemorySkin skin;
        skin.addText ("main.zuntgui", document (c.version));
        // The empty name stands for the main document, "main.zuntgui".
        auto tree = skin.loadGuiTree ({});

        EXPECT_EQ (tree.isValid(), c.accepted);
        EXPECT_EQ (skin.getLoadResult().getErrorMessage(), c.message);

        if (! c.accepted)
        {
            // The build refuses the version as well, so a caller that never looks at the load
            // result still gets no panel.
            EXPECT_EQ (skin.createRootPanel ({}), nullptr);
        }
    }

    MemorySkin skin;
    skin.addText ("main.zuntgui", document ("10101"));
    skin.loadGuiTree ({});
    EXPECT_EQ (skin.getApplication(), "Korvalin");
    EXPECT_EQ (skin.getGuiVersion(), 0x10101);
    EXPECT_EQ (skin.getId().toDashedString(), "01234567-89ab-cdef-0123-456789abcdef");
}

TEST (SkinDocument, EveryFailedBuildGivesTheUserAReason)
{
    const juce::StringArray texts {
        "",                                            // no GUI document at all
        "<PluginEditor gui_ver=\"10101\"",             // not XML
        document ("10101", "<Image/><Label/>"),        // no panel
        document ("10101", "<Panel/>"),                // a panel nobody builds (no builder registered)
    };

    for (auto& text : texts)
    {
        SCOPED_TRACE (text);
        MemorySkin skin;
        // For the first text nothing is added, so the skin has no document at all rather than an
        // empty one.
        if (text.isNotEmpty())
            skin.addText ("main.zuntgui", text);

        // Puts an empty builder under "Panel" until the end of this pass, so the last text is a
        // sound document that fails only when its panel is to be built. It has to be in place
        // before createRootPanel runs.
        WidgetFactory::ScopedType noPanel ("Panel", {});
        EXPECT_EQ (skin.createRootPanel ({}), nullptr);
        EXPECT_TRUE (skin.getLoadResult().failed());
        EXPECT_TRUE (skin.getLoadResult().getErrorMessage().isNotEmpty());
    }
}

TEST (SkinDocument, TheFactoryBuildsRegisteredTypesAndRegistersTheFirstOfEachName)
{
    // Both registrations end with their scope, so they have to stand before the createComponent
    // calls.
    WidgetFactory::ScopedType standIn ("StandIn", &WidgetFactory::construct<StandIn>);
    WidgetFactory::ScopedType other ("OtherStandIn", &WidgetFactory::construct<OtherStandIn>);
    MemorySkin skin;

    auto element = [] (const char* xml) { return juce::ValueTree::fromXml (xml); };
    // The caller owns what createComponent returns. Keeping all three alive matters, because a
    // name is given up when its component is deleted.
    auto first = skin.createComponent (element ("<StandIn name=\"Settings\" w=\"20\" h=\"10\"/>"));
    auto second = skin.createComponent (element ("<OtherStandIn name=\"Settings\"/>"));
    auto unnamed = skin.createComponent (element ("<OtherStandIn/>"));

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (first->getBounds(), juce::Rectangle<int> (0, 0, 20, 10));
    EXPECT_EQ (first->getComponentID(), "Settings");
    // The second "Settings" is built all the same, but it gets neither the name nor the component
    // ID.
    EXPECT_EQ (second->getComponentID(), "");
    EXPECT_EQ (skin.findComponent<StandIn> ("Settings"), first.get());
    // The lookup checks the type too: the name belongs to a StandIn, so asking for an OtherStandIn
    // finds nothing.
    EXPECT_EQ (skin.findComponent<OtherStandIn> ("Settings"), nullptr);
    // An element without a name is registered under the empty one. The second component also has
    // an empty ID, yet it is not the one found, so what counts is the registration and not the ID.
    EXPECT_EQ (skin.findComponent<OtherStandIn> (""), unnamed.get());
    EXPECT_EQ (skin.findComponent<juce::Component> ("settings"), nullptr);

    // Types nobody registered, the wrong case included, build nothing and register nothing.
    for (auto* xml : { "<standin name=\"A\"/>", "<Slider name=\"A\"/>", "<ImgKnobX name=\"A\"/>" })
        EXPECT_EQ (skin.createComponent (element (xml)), nullptr) << xml;

    EXPECT_EQ (skin.findComponent<juce::Component> ("A"), nullptr);
    // An invalid tree gives null, just like an unknown type.
    EXPECT_EQ (skin.createComponent ({}), nullptr);

    // Nobody tells the skin about this deletion, so its registry has to notice it by itself.
    first.reset();
    EXPECT_EQ (skin.findComponent<StandIn> ("Settings"), nullptr); // never a dangling pointer
}

TEST (SkinDocument, FontsAreReadOnceAndOnlyRealFacesAreCached)
{
    juce::MemoryBlock ttf;
    // Stops here if the system font is not installed, since the checks below need the bytes of a
    // real face.
    ASSERT_TRUE (juce::File ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf").loadFileAsData (ttf));

    MemorySkin skin;
    skin.addFile ("Bold.ttf", ttf);
    // The 10 bytes are the characters of the text without its closing zero.
    skin.addFile ("Broken.ttf", juce::MemoryBlock ("not a font", 10));

    auto font = skin.getTypeface ("Bold.ttf");
    EXPECT_EQ (font.getTypefaceName(), "DejaVu Sans");
    EXPECT_EQ (font.getTypefaceStyle(), "Bold");
    // The result is dropped on purpose: only the read count matters, and it stays at 1 when the
    // face comes from the cache.
    skin.getTypeface ("Bold.ttf");
    EXPECT_EQ (skin.reads["Bold.ttf"], 1);

    // The file exists in another letter case only, is damaged, or is absent: the default font,
    // and asking again reads again rather than keeping a broken face.
    const auto defaultName = juce::Font().getTypefaceName();
    for (auto* name : { "bold.ttf", "Broken.ttf", "Missing.ttf" })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (skin.getTypeface (name).getTypefaceName(), defaultName);
        EXPECT_EQ (skin.getTypeface (name).getTypefaceName(), defaultName);
    }
    // Two requests made two reads, so the failure itself was not cached.
    EXPECT_EQ (skin.reads["Broken.ttf"], 2);
}
