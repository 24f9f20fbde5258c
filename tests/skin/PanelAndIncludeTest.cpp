// Panels and includes as the factory builds them from GUI documents, and a whole skin package
// built end to end.

#include <gtest/gtest.h>

#include "skin/CircularScaleContainer.h"
#include "skin/Include.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "tests/core/content/ProductParameters.h"
#include "tests/skin/SkinTestSupport.h"
#include "tests/support/MemorySkin.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"

using namespace skin_test;

namespace
{
    // The caller owns the returned component, so a test that later looks a widget up by name has
    // to keep this pointer. Malformed XML reaches the skin as an invalid tree.
    std::unique_ptr<juce::Component> build (MemorySkin& skin, const juce::String& xml)
    {
        return skin.createComponent (juce::ValueTree::fromXml (xml));
    }

    // The panel text goes in unescaped, so it must already be well-formed XML unless the test
    // wants a broken document.
    juce::String guiDocument (const juce::String& panelXml)
    {
        return "<PluginEditor gui_ver=\"10101\">" + panelXml + "</PluginEditor>";
    }

    // Counts calls without looking at which controller made them, so one object can total the
    // edits of several widgets.
    struct Edits : ParameterController::Listener
    {
        void controllerChanged (ParameterController*) override { ++count; }
        int count = 0;
    };
}

TEST (PanelAndInclude, APanelTakesItsSizeFromItsPictureElseFromItsAttributes)
{
    MemorySkin skin;
    skin.addImage ("bg.png", juce::Image (juce::Image::ARGB, 800, 600, true));

    struct Case { const char* xml; juce::Rectangle<int> bounds; };
    // The first picture wins over w and h, but x and y still apply. Without a picture both w and h
    // must be usable: a lone w of 300 is dropped for the 200 x 200 default, as are -5 and 1e30. An
    // oversized but usable width is cut to 16384 while the height of 20 stays.
    const Case cases[] = {
        { "<Panel x=\"5\" y=\"6\" background=\"bg.png\" w=\"100\" h=\"50\"/>", { 5, 6, 800, 600 } },
        { "<Panel background=\"missing.png\" w=\"300\" h=\"40\"/>", { 0, 0, 300, 40 } },
        { "<Panel/>", { 0, 0, 200, 200 } },
        { "<Panel w=\"300\"/>", { 0, 0, 200, 200 } },
        { "<Panel w=\"-5\" h=\"1e30\"/>", { 0, 0, 200, 200 } },
        { "<Panel w=\"99999999\" h=\"20\"/>", { 0, 0, 16384, 20 } },
    };

    for (auto& c : cases)
        EXPECT_EQ (build (skin, c.xml)->getBounds(), c.bounds) << c.xml;

    // A panel larger than its picture shows the picture unscaled at its top left.
    skin.addImage ("red.png", [] { juce::Image i (juce::Image::ARGB, 10, 10, true); i.clear (i.getBounds(), juce::Colours::red); return i; }());
    auto panel = build (skin, "<Panel background=\"red.png\"/>");
    // With no size attributes the panel would be just as large as its 10 x 10 picture, so it is
    // enlarged to leave an area the picture does not cover.
    panel->setSize (20, 20);
    auto image = panel->createComponentSnapshot ({ 0, 0, 20, 20 });
    // Pixel (9, 9) is the last one of the picture. Stretching or tiling it over the panel would
    // turn (15, 15) red as well.
    EXPECT_EQ (image.getPixelAt (9, 9), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (15, 15).getAlpha(), 0);
}

TEST (PanelAndInclude, ControlsAreBuiltInOrderUnknownOnesSkippedAndEachOwnedOnce)
{
    // Tests that use StandIn elements hold this object from before the skin is made until after
    // the skin is gone.
    StandInType standIn;
    MemorySkin skin;
    // The unknown element stands between two known ones, so the checks show that it leaves no gap:
    // "c" moves up to index 1.
    auto built = build (skin, "<Panel><controls><StandIn name=\"a\" w=\"10\" h=\"10\"/><Mystery name=\"b\"/>"
                              "<StandIn name=\"c\" w=\"10\" h=\"10\"/></controls></Panel>");
    auto& panel = dynamic_cast<Panel&> (*built);

    ASSERT_EQ (panel.getNumControls(), 2);
    EXPECT_EQ (panel.getControl (0)->getName(), "a");
    EXPECT_EQ (panel.getControl (1)->getName(), "c");

    // Adding a control the panel already holds must change neither its own list nor the child
    // components; a second entry would make either count 3.
    panel.addControl (panel.getControl (0));
    EXPECT_EQ (panel.getNumControls(), 2);
    EXPECT_EQ (panel.getNumChildComponents(), 2);
}

TEST (PanelAndInclude, TheEditorReachesEveryBoundWidgetButThoseOfIncludes)
{
    StandInType standIn;
    auto parameters = makeProductParameters();
    MemorySkin skin (parameters.get());
    // The included widget is bound to the same parameter as the others, so only its place inside
    // an include can set it apart.
    skin.addText ("inner.zuntgui", guiDocument ("<Panel><controls><StandIn name=\"included\" param=\"FX\" w=\"5\" h=\"5\"/></controls></Panel>"));

    // The widgets sit at different depths: directly in the panel, inside a decorating container,
    // in a nested panel and behind an include. The first three must get the listener.
    auto root = build (skin, R"(<Panel><controls>
        <StandIn name="plain" param="FX" w="5" h="5"/>
        <StandIn name="decorated" param="FX" w="5" h="5"><Container type="Label" label="L"/></StandIn>
        <Panel><controls><StandIn name="nested" param="FX" w="5" h="5"/></controls></Panel>
        <Include source="inner"/>
      </controls></Panel>)");

    Edits edits;
    auto& panel = dynamic_cast<Panel&> (*root);
    panel.addParameterControllerListener (&edits);
    // Registering twice must count once. Otherwise the three notifications below would give a
    // count of 6 instead of 3.
    panel.addParameterControllerListener (&edits);

    for (auto* name : { "plain", "decorated", "nested" })
    {
        auto* widget = skin.findComponent<StandIn> (name);
        ASSERT_NE (widget, nullptr) << name;
        EXPECT_TRUE (widget->hasListener (&edits)) << name;
        widget->notifyListeners();
    }
    EXPECT_EQ (edits.count, 3);
    // Looking up a name does reach into includes; it is just the listener registration that stops
    // at them.
    EXPECT_FALSE (skin.findComponent<StandIn> ("included")->hasListener (&edits));
}

TEST (PanelAndInclude, AnIncludeBuildsTheOtherDocumentsPanelOrShowsItsPlaceholder)
{
    StandInType standIn;
    MemorySkin skin;
    skin.addText ("strip.zuntgui", "<PluginEditor gui_ver=\"1\"><Image/><Panel x=\"10\" w=\"200\" h=\"30\">"
                                   "<controls><StandIn name=\"Gain\" w=\"5\" h=\"5\"/></controls></Panel></PluginEditor>");
    // This document includes itself, while "a" and "b" below include each other, so both a direct
    // and an indirect cycle are covered. In each of them the include is the panel's first control,
    // which the walk further down depends on.
    skin.addText ("self.zuntgui", guiDocument ("<Panel><controls><Include name=\"again\" source=\"self\"/></controls></Panel>"));
    skin.addText ("a.zuntgui", guiDocument ("<Panel><controls><Include source=\"b\"/></controls></Panel>"));
    skin.addText ("b.zuntgui", guiDocument ("<Panel><controls><Include name=\"back\" source=\"a\"/></controls></Panel>"));
    // The Panel element is never closed, so the document exists but cannot be parsed.
    skin.addText ("broken.zuntgui", "<PluginEditor><Panel></PluginEditor>");

    // Another version and a non-panel first child do not matter; the panel keeps its offset.
    auto gain = build (skin, "<StandIn name=\"Gain\" w=\"1\" h=\"1\"/>");
    auto strip = build (skin, "<Include name=\"Strip\" x=\"7\" y=\"8\" source=\"strip\"/>");
    auto& include = dynamic_cast<Include&> (*strip);
    ASSERT_NE (include.getIncluded(), nullptr);
    // The position comes from the include element and the size from the panel. The panel's own
    // offset of 10 is not added to the width, which stays 200.
    EXPECT_EQ (include.getBounds(), juce::Rectangle<int> (7, 8, 200, 30));
    EXPECT_EQ (include.getIncluded()->getX(), 10);
    EXPECT_FALSE (include.isShowingPlaceholder());
    EXPECT_EQ (skin.findComponent<StandIn> ("Gain"), gain.get()) << "the earlier widget keeps the name";

    // "missing" and "broken" fail in the outer include itself. For "self" and "a" the outer
    // include succeeds and the failure lies further down.
    for (auto* source : { "missing", "broken", "self", "a" })
    {
        SCOPED_TRACE (source);
        auto failed = build (skin, juce::String ("<Include x=\"3\" y=\"4\" source=\"") + source + "\"/>");
        auto* leaf = dynamic_cast<Include*> (failed.get());

        // Follow a cycle down to the include that refused to go round again.
        while (leaf != nullptr && leaf->getIncluded() != nullptr)
            leaf = dynamic_cast<Include*> (dynamic_cast<Panel&> (*leaf->getIncluded()).getControl (0));

        // A first control that is not an include ends the walk with null, which is caught here
        // before the pointer is used.
        ASSERT_NE (leaf, nullptr);
        EXPECT_TRUE (leaf->isShowingPlaceholder());
        EXPECT_EQ (leaf->getWidth(), 100);
        EXPECT_EQ (leaf->getHeight(), 100);
        auto image = leaf->createComponentSnapshot (leaf->getLocalBounds());
        // The middle of the top edge must be black, which shows that the placeholder is really
        // painted and not just reported by the flag.
        EXPECT_EQ (image.getPixelAt (50, 0), juce::Colours::black);
    }
    // A failed include falls back to 100 x 100 but keeps the position its element asked for.
    EXPECT_EQ (build (skin, "<Include x=\"3\" y=\"4\" source=\"missing\"/>")->getPosition(), juce::Point<int> (3, 4));
}

TEST (PanelAndInclude, IncludesThatMultiplyStopAtTheBuildsComponentLimit)
{
    StandInType standIn;
    MemorySkin skin;
    // Each level includes the next one ten times: ten to the eighth components if nothing stopped it.
    for (int level = 0; level < 8; ++level)
    {
        // Level n names level n + 1, so the documents form a chain without a cycle and cycle
        // detection alone cannot stop the growth.
        juce::String controls;
        for (int i = 0; i < 10; ++i)
            controls << "<Include source=\"level" << (level + 1) << "\"/>";
        skin.addText ("level" + juce::String (level) + ".zuntgui", guiDocument ("<Panel><controls>" + controls + "</controls></Panel>"));
    }
    // The last level holds a plain widget and no include, so the tree is finite, though far too
    // large.
    skin.addText ("level8.zuntgui", guiDocument ("<Panel><controls><StandIn w=\"1\" h=\"1\"/></controls></Panel>"));
    skin.addText ("main.zuntgui", guiDocument ("<Panel><controls><Include source=\"level0\"/></controls></Panel>"));

    // Reaching the component limit fails the whole build and returns null. A missing or cyclic
    // include, by contrast, costs only its own placeholder.
    EXPECT_EQ (skin.createRootPanel ("main.zuntgui"), nullptr);
    EXPECT_TRUE (skin.getLoadResult().getErrorMessage().contains ("components"));
}

TEST (PanelAndInclude, ASkinPackageBuildsTheWholeTreeWithDecorationsAndBindings)
{
    StandInType standIn;
    TemporaryFolder temp;
    // The folder object is declared before the skin, so it is destroyed after it and the package
    // file stays in place while the skin is in use.
    auto file = temp.folder.getChildFile ("basic.zuntskin");
    // The 640 x 360 picture is what the root panel's bounds are compared with further down.
    writeSkinPackage (file, "basic", { { "background.png", pngOf (640, 360) } });

    auto parameters = makeProductParameters();
    PackageSkin skin (file, parameters.get(), content_test::testKeys().publicKey);
    auto root = skin.createRootPanel ({});
    ASSERT_NE (root, nullptr) << skin.getLoadResult().getErrorMessage();
    // Runs whatever the build has posted to the message queue, so the checks see the settled
    // state.
    pumpPendingMessages();

    EXPECT_EQ (root->getBounds(), juce::Rectangle<int> (0, 0, 640, 360));
    EXPECT_NE (skin.findComponent<Panel> ("Root"), nullptr);
    EXPECT_NE (skin.findComponent<Include> ("Strip"), nullptr);
    EXPECT_EQ (skin.findComponent<juce::Component> ("Nothing"), nullptr);

    // The 60 x 60 knob with a caption: a 120 x 80 container, the knob where its element put it.
    auto* gain = skin.findComponent<StandIn> ("Gain");
    ASSERT_NE (gain, nullptr);
    EXPECT_EQ (gain->getParameter (0), parameters->findByName ("Predelay Early"));
    auto* group = skin.findComponent<Panel> ("Group");
    // The knob sits 30 in from the container's left edge, (120 - 60) / 2, and at its top. The
    // container therefore starts at 20 - 30 = -10, left of the group, and its remaining 20 of
    // height lie below the knob.
    EXPECT_EQ (gain->getContainer()->getBounds(), juce::Rectangle<int> (-10, 30, 120, 80));
    EXPECT_EQ (group->getLocalArea (gain, gain->getLocalBounds()), juce::Rectangle<int> (20, 30, 60, 60));

    // The 50 x 50 knob with the default circular scale: 66 x 66 with 11 ticks.
    auto* mix = skin.findComponent<StandIn> ("Mix");
    ASSERT_NE (mix, nullptr);
    EXPECT_EQ (mix->getParameter (0), parameters->findByName ("Early Volume")) << "the first \"Mix\" built keeps the name";
    auto& ring = dynamic_cast<CircularScaleContainer&> (*mix->getContainer());
    EXPECT_EQ (ring.getTickCount(), 11);
    // The scale adds 8 on each side of the knob: 50 + 2 * 8 = 66, and the origin moves from (300,
    // 40) to (292, 32).
    EXPECT_EQ (ring.getBounds(), juce::Rectangle<int> (292, 32, 66, 66));
    EXPECT_EQ (root->getLocalArea (mix, mix->getLocalBounds()), juce::Rectangle<int> (300, 40, 50, 50));
    EXPECT_EQ (skin.findComponent<StandIn> ("StripKnob")->getParameter (0), parameters->findByName ("Late Volume"));
}

TEST (PanelAndInclude, TheRootDocumentBelongsToTheIncludeChain)
{
    StandInType standIn;
    MemorySkin skin;
    // The include names the document that is itself being built as the root, so the root has to be
    // in the chain before its controls are created.
    skin.addText ("main.zuntgui", guiDocument ("<Panel w=\"50\" h=\"50\"><controls><StandIn name=\"Settings\" w=\"5\" h=\"5\"/>"
                                               "<Include name=\"Again\" source=\"main\"/></controls></Panel>"));

    // An empty name leaves the choice of document to the skin, which here arrives at the main one.
    auto root = skin.createRootPanel ({});
    ASSERT_NE (root, nullptr);

    // No second panel: the editor finds the root's own widget and the include shows where it failed.
    auto& panel = dynamic_cast<Panel&> (*root);
    auto* again = skin.findComponent<Include> ("Again");
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getIncluded(), nullptr);
    EXPECT_TRUE (again->isShowingPlaceholder());
    EXPECT_EQ (skin.findComponent<StandIn> ("Settings"), panel.getControl (0));
    // Stops the test unless there is exactly one finding, because the next line reads index 0.
    ASSERT_EQ (skin.getReport().findings.size(), 1u);
    EXPECT_TRUE (skin.getReport().findings[0].detail.contains ("cycle")) << skin.getReport().findings[0].describe();
}

TEST (PanelAndInclude, EachIncludedDocumentIsReadOncePerBuildAndTheirBytesAreBounded)
{
    StandInType standIn;

    // Doubling the includes of one large document reads it once all the same.
    const auto big = guiDocument ("<Panel w=\"10\" h=\"10\" note=\"" + juce::String::repeatedString ("x", 1 << 20)
                                  + "\"><controls><StandIn w=\"1\" h=\"1\"/></controls></Panel>");

    for (int includes : { 200, 400 })
    {
        // A new skin for each round starts with no reads counted, so both rounds must arrive at 1
        // on their own.
        MemorySkin skin;
        skin.addText ("big.zuntgui", big);
        juce::String controls;
        for (int i = 0; i < includes; ++i)
            controls << "<Include source=\"big\"/>";
        skin.addText ("main.zuntgui", guiDocument ("<Panel><controls>" + controls + "</controls></Panel>"));

        auto root = skin.createRootPanel ("main.zuntgui");
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (dynamic_cast<Panel&> (*root).getNumControls(), includes);
        EXPECT_EQ (skin.reads["big.zuntgui"], 1) << includes;
        EXPECT_TRUE (skin.getReport().isClean());
    }

    // Distinct documents count against one budget per build: past it, includes are refused.
    MemorySkin skin;
    // Just over a third of the budget each: with a budget of 300 this would be 101, so two
    // documents leave room and three come to 303. The third is still let in because the budget was
    // not yet used up when its turn came; the fourth finds it spent.
    const auto documentBytes = (int) (Skin::maxIncludedBytesPerBuild / 3 + 1);
    juce::String controls;

    for (auto* name : { "one", "two", "three", "four" })
    {
        skin.addText (juce::String (name) + ".zuntgui",
                      guiDocument ("<Panel w=\"1\" h=\"1\" note=\"" + juce::String::repeatedString ("y", documentBytes) + "\"/>"));
        controls << "<Include name=\"" << name << "\" source=\"" << name << "\"/>";
    }

    skin.addText ("main.zuntgui", guiDocument ("<Panel><controls>" + controls + "</controls></Panel>"));
    auto root = skin.createRootPanel ("main.zuntgui");
    // Refusing an include for its bytes does not fail the build, unlike the component limit.
    ASSERT_NE (root, nullptr);
    auto* three = skin.findComponent<Include> ("three");
    auto* four = skin.findComponent<Include> ("four");
    ASSERT_TRUE (three != nullptr && four != nullptr);
    EXPECT_NE (three->getIncluded(), nullptr);
    EXPECT_EQ (four->getIncluded(), nullptr);
    // Uses count rather than the index operator, which would itself add an entry for the name.
    EXPECT_EQ (skin.reads.count ("four.zuntgui"), 0u) << "refused before it is read";
    ASSERT_EQ (skin.getReport().findings.size(), 1u);
    EXPECT_TRUE (skin.getReport().findings[0].detail.contains ("limit")) << skin.getReport().findings[0].describe();
}
