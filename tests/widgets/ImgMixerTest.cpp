// The bar-graph mixer as a skin builds it: bars laid out in a row, painting values across bars with
// the mouse (alt copies, the command key stops painting), one gesture at a time, read-only mixers.

#include "tests/widgets/MouseDriving.h"
#include "widgets/ImgMixer.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;
using StripFixtures::frameAt;

namespace
{
    struct MixerSkin : SkinWithStrips
    {
        MixerSkin()
        {
            for (int i = 0; i < 5; ++i)
                parameters.addParameter (new FloatParameter (5 + i, "Band" + juce::String (i), 0.0f, 1.0f, 0.0f));
            skin.addImage ("bar_11.png", StripFixtures::makeStrip (11, 20, 110));
            skin.addImage ("dot_11.png", StripFixtures::makeStrip (11, 10, 10));
        }

        juce::String mixerXml (int bands, const juce::String& attributes)
        {
            juce::String xml ("<ImgMixer x=\"10\" y=\"20\" w=\"200\" slider=\"bar_11.png\" " + attributes + "><parameters>");
            for (int i = 0; i < bands; ++i)
                xml << "<param name=\"Band" << i << "\"/>";
            return xml + "</parameters></ImgMixer>";
        }

        Parameter& band (int i) { return parameters[("Band" + juce::String (i)).toRawUTF8()]; }
    };

    /** Gesture begin and end events of several parameters, in the order they came. */
    struct GestureLog : Parameter::Listener
    {
        explicit GestureLog (juce::Array<Parameter*> ps) : parameters (ps)
        {
            for (auto* p : parameters)
                p->addListener (this);
        }
        ~GestureLog() override
        {
            for (auto* p : parameters)
                p->removeListener (this);
        }
        void parameterChanged (Parameter&) override {}
        void parameterGestureBegin (Parameter& p) override { events.add ("+" + p.name); ++open; }
        void parameterGestureEnd (Parameter& p) override { events.add ("-" + p.name); --open; }

        juce::Array<Parameter*> parameters;
        juce::StringArray events;
        int open = 0;
    };
}

TEST (ImgMixer, LaysBarsOutInARowWithOrWithoutOuterGaps)
{
    MixerSkin s;

    const struct { const char* attributes; int xs[4]; } layouts[] = {
        { "", { 0, 60, 120, 180 } },                // gaps of (200 - 80) / 3 = 40
        { R"(borderGaps="1")", { 24, 68, 112, 156 } }, // gaps of (200 - 80) / 5 = 24
    };

    for (const auto& layout : layouts)
    {
        auto mixer = s.build<ImgMixer> (s.mixerXml (4, layout.attributes));
        ASSERT_NE (mixer, nullptr);
        EXPECT_EQ (mixer->getBounds(), juce::Rectangle<int> (10, 20, 200, 110));
        EXPECT_FALSE (mixer->isShowingPlaceholder());
        ASSERT_EQ (mixer->getNumBars(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (mixer->getBar (i)->getPosition(), juce::Point<int> (layout.xs[i], 0)) << layout.attributes;
    }

    // Displays sit under the bars and show the same value; the mixer grows to hold both rows.
    auto mixer = s.build<ImgMixer> (s.mixerXml (4, R"(display="dot_11.png")"));
    EXPECT_EQ (mixer->getHeight(), 120);
    EXPECT_EQ (mixer->getDisplay (3)->getBounds(), juce::Rectangle<int> (190, 110, 10, 10));
    setElsewhere (s.band (2), 0.7f);
    const auto image = StripFixtures::render (*mixer);
    EXPECT_EQ (frameAt (image, 120 + 10, 50), 7);
    EXPECT_EQ (frameAt (image, mixer->getDisplay (2)->getX() + 5, 115), 7);
    EXPECT_EQ (frameAt (image, 10, 50), 0);

    // Nothing to show: the placeholder.
    EXPECT_TRUE (s.build<ImgMixer> (R"(<ImgMixer w="50" h="50"/>)")->isShowingPlaceholder());
}

TEST (ImgMixer, PaintingAcrossBarsSetsEveryBarPassedWithOneGestureOpenAtATime)
{
    MixerSkin s;
    auto mixer = s.build<ImgMixer> (s.mixerXml (4, R"(thumb="10")"));
    ASSERT_TRUE (mixer->getMasterSlider().isVisible()); // editable from the start
    GestureLog log ({ &s.band (0), &s.band (1), &s.band (2), &s.band (3) });
    Mouse mouse (*mixer);

    // thumb 10: value 1 at y 5, value 0 at 5 above the bottom of the 110-pixel bar; 0.5 at y 55.
    mouse.at ({ 25, 55 });
    mouse.at ({ 25, 55 }, leftButton);
    EXPECT_NEAR (s.band (0).getNormalisedValue(), 0.5f, 0.01f);
    mouse.at ({ 190, 5 }, leftButton);   // one fast event across to bar 3
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (s.band (i).getNormalisedValue(), 1.0f) << i;

    mouse.at ({ 60, 105 }, leftButton);  // back to bar 1: bars 3, 2, 1
    EXPECT_FLOAT_EQ (s.band (0).getNormalisedValue(), 1.0f);
    for (int i = 1; i < 4; ++i)
        EXPECT_FLOAT_EQ (s.band (i).getNormalisedValue(), 0.0f) << i;

    mouse.at ({ -10, 55 }, leftButton);  // dragged out to the left: bars 1 and 0
    EXPECT_NEAR (s.band (0).getNormalisedValue(), 0.5f, 0.01f);
    EXPECT_NEAR (s.band (1).getNormalisedValue(), 0.5f, 0.01f);
    mouse.at ({ -10, 55 });
    EXPECT_EQ (log.open, 0);
    EXPECT_EQ (log.events.joinIntoString (" "),
               "+Band0 -Band0 +Band1 -Band1 +Band2 -Band2 +Band3 -Band3 +Band2 -Band2 +Band1 -Band1 +Band0 -Band0");

    // The painted bars show their values.
    const auto image = StripFixtures::render (*mixer);
    EXPECT_EQ (frameAt (image, 5, 50), 5);
    EXPECT_EQ (frameAt (image, 65, 50), 5);
    EXPECT_EQ (frameAt (image, 125, 50), 0);
}

TEST (ImgMixer, AltCopiesThePressedBarAndTheCommandKeyStopsPainting)
{
    MixerSkin s;
    auto mixer = s.build<ImgMixer> (s.mixerXml (5, ""));
    setElsewhere (s.band (2), 0.3f);
    Mouse mouse (*mixer);

    const auto altLeft = leftButton.withFlags (juce::ModifierKeys::altModifier);
    mouse.at ({ 100, 5 });
    mouse.at ({ 100, 5 }, altLeft);
    mouse.at ({ 130, 100 }, altLeft);
    mouse.at ({ 190, 10 }, altLeft);
    mouse.at ({ 190, 10 });
    for (int i = 2; i < 5; ++i)
        EXPECT_FLOAT_EQ (s.band (i).getNormalisedValue(), 0.3f) << i;

    // Ctrl (the command key here) during a drag: only the bar where painting stopped follows.
    const auto ctrlLeft = leftButton.withFlags (juce::ModifierKeys::ctrlModifier);
    mouse.at ({ 10, 55 });
    mouse.at ({ 10, 55 }, leftButton);
    mouse.at ({ 50, 55 }, leftButton);   // bars 0 and 1 at 0.5
    mouse.at ({ 50, 20 }, ctrlLeft);     // bar 1 follows the height
    mouse.at ({ 190, 100 }, ctrlLeft);   // still bar 1, never bars 2 to 4
    mouse.at ({ 190, 100 }, leftButton);
    mouse.at ({ 190, 100 });
    EXPECT_NEAR (s.band (0).getNormalisedValue(), 0.5f, 0.01f);
    EXPECT_NEAR (s.band (1).getNormalisedValue(), 0.1f, 0.02f);
    for (int i = 2; i < 5; ++i)
        EXPECT_FLOAT_EQ (s.band (i).getNormalisedValue(), 0.3f) << i;
}

TEST (ImgMixer, ReadOnlyShowsChangesAndIgnoresTheMouse)
{
    MixerSkin s;
    auto mixer = s.build<ImgMixer> (s.mixerXml (4, R"(readOnly="1")"));
    EXPECT_FALSE (mixer->getMasterSlider().isVisible());
    ParameterEvents events (s.band (1));
    setElsewhere (s.band (1), 1.0f);
    EXPECT_EQ (frameAt (StripFixtures::render (*mixer), 65, 50), 10);

    Mouse mouse (*mixer);
    mouse.drag ({ { 65, 100 }, { 70, 100 } });
    EXPECT_FLOAT_EQ (s.band (1).getNormalisedValue(), 1.0f);
    EXPECT_EQ (events.begins, 0);

    // Turned editable again, it paints.
    mixer->setReadOnly (false);
    EXPECT_TRUE (mixer->getMasterSlider().isVisible());
    mouse.drag ({ { 65, 100 }, { 70, 100 } });
    EXPECT_LT (s.band (1).getNormalisedValue(), 0.2f);
}
