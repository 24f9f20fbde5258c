/*
 * Checks film strips from the file name up to the painted widget. A strip is one image holding
 * equally high frames on top of each other: ImageStrip reads a count from a file name, cuts the
 * image and draws single frames, while ImageStripComponent holds a strip plus a current frame and
 * turns values into frame numbers. AnimatedComponent supplies the default behaviour for components
 * without a strip. Test strips give each frame recognisable pixels, so frameAt and frameShown read
 * back which frame was really painted. The last test covers the placeholder icon of a widget.
 */
#include "tests/widgets/StripFixtures.h"
#include "widgets/ImageStripComponent.h"
#include "skin/WidgetIcon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace StripFixtures;

namespace
{
    /** The smallest film-strip widget: paints its frame and counts the hooks. */
    struct StripView : juce::Component, ImageStripComponent
    {
        void paint (juce::Graphics& g) override { drawCurrentFrame (g); }
        void imageStripChanged() override
        {
            ++stripChanges;
            // An empty strip leaves the size alone, so a view that loses its strip still has
            // pixels that a test can check for being blank.
            if (strip.hasImage())
                setSize (strip.frameWidth, strip.frameHeight);
        }
        void currentFrameChanged() override { ++frameChanges; }

        int stripChanges = 0;
        int frameChanges = 0;
    };
}

TEST (ImageStrip, FrameCountComesFromTheDigitsAfterTheLastUnderscoreOfTheFileName)
{
    // Digits are read from right after the last underscore up to the first other character:
    // knob_12x3 gives 12, while knob_a1 and knob_-7 have no digit there and fall back to 1, as
    // does a count of 0. Underscores and dots in folder names do not matter, so strips_8/knob.png
    // gives 1 and a.b/knob_3.png gives 3.
    const struct { const char* name; int frames; } cases[] = {
        { "knob_64.png", 64 }, { "led_2.png", 2 }, { "knob64.png", 1 }, { "knob_a1.png", 1 },
        { "button.png", 1 }, { "meter_0.png", 1 }, { "meter_.png", 1 }, { "knob_12x3.png", 12 },
        { "strips_8/knob.png", 1 }, { "art/knob_5", 5 }, { ".hidden_4", 4 }, { "a.b/knob_3.png", 3 },
        { "knob_-7.png", 1 }, { "", 1 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ImageStrip::getFrameCountFromFileName (c.name), c.frames) << c.name;
}

TEST (ImageStrip, FramesAreTheHeightDividedByTheCountAndTooFewRowsLeaveTheStripEmpty)
{
    const juce::Image rows100 (juce::Image::ARGB, 20, 100, true);
    const juce::Image rows10 (juce::Image::ARGB, 20, 10, true);

    // Frame heights come from whole division: 100 / 3 = 33 and 10 / 64 = 0. A height of 0, like a
    // count below 1 or a null image, leaves the strip empty.
    const struct { juce::Image image; int frames; bool held; int frameHeight; } cases[] = {
        { rows100, 4, true, 25 },
        { rows100, 1, true, 100 },
        { rows100, 3, true, 33 },  // the remainder is dropped: the bottom row is never shown
        { rows10, 10, true, 1 },
        { rows10, 64, false, 0 },  // frames with no rows at all
        { rows100, 0, false, 0 },
        { rows100, -2, false, 0 },
        { juce::Image(), 4, false, 0 },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a held strip, so setImage returns true even for refused input:
        // going from two frames to none is a change.
        ImageStrip strip (makeStrip (2, 4, 4), 2);
        EXPECT_TRUE (strip.setImage (c.image, c.frames));
        EXPECT_EQ (strip.hasImage(), c.held) << c.frames;
        EXPECT_EQ (strip.frameHeight, c.frameHeight) << c.frames;
        EXPECT_EQ (strip.numFrames, c.held ? c.frames : 0);
        EXPECT_EQ (strip.frameWidth, c.held ? 20 : 0);
    }
}

TEST (ImageStrip, SettingTheSamePixelsAndCountAgainReportsNoChange)
{
    const auto image = makeStrip (4, 10, 10);
    ImageStrip strip;
    EXPECT_FALSE (strip.setImage (juce::Image(), 0)); // empty stays empty
    EXPECT_TRUE (strip.setImage (image, 4));
    EXPECT_FALSE (strip.setImage (image, 4));
    EXPECT_TRUE (strip.setImage (image, 2));
    EXPECT_TRUE (strip.setImage (image.createCopy(), 2)); // equal pixels, but other pixel data
}

TEST (ImageStrip, FrameToProportionIsAlwaysANumberInTheUnitRange)
{
    const ImageStrip empty;
    const ImageStrip one (makeStrip (1, 10, 10), 1);
    const ImageStrip hundredAndOne (makeStrip (101, 2, 2), 101);

    // The proportion is frame / (frames - 1), so frame 50 of 101 gives 50 / 100 = 0.5. With one
    // frame that divisor would be 0, so the result is fixed at 0, as it is for an empty strip.
    // Frames outside the strip are limited, 200 to 100 and -5 to 0.
    const struct { const ImageStrip* strip; int frame; float proportion; } cases[] = {
        { &empty, 3, 0.0f }, { &one, 0, 0.0f }, { &one, 5, 0.0f },
        { &hundredAndOne, 0, 0.0f }, { &hundredAndOne, 50, 0.5f }, { &hundredAndOne, 100, 1.0f },
        { &hundredAndOne, -5, 0.0f }, { &hundredAndOne, 200, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto p = c.strip->frameToProportion (c.frame);
        EXPECT_FALSE (std::isnan (p));
        EXPECT_FLOAT_EQ (p, c.proportion) << c.strip->numFrames << " frames, frame " << c.frame;
    }
}

TEST (ImageStrip, DrawsAndCutsOnlyFramesInsideTheStrip)
{
    const ImageStrip strip (makeStrip (3, 8, 6), 3);

    for (int frame = 0; frame < 3; ++frame)
    {
        juce::Image target (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (target);
        strip.drawFrameAt (g, { 5, 7 }, frame);
        EXPECT_EQ (frameAt (target, 5, 7), frame);
        // Drawn at (5, 7), an 8 x 6 frame covers x 5 to 12 and y 7 to 12, so this is its last
        // pixel and (13, 13) is just outside.
        EXPECT_EQ (frameAt (target, 12, 12), frame);
        EXPECT_EQ (target.getPixelAt (13, 13).getAlpha(), 0); // natural size, nothing beyond
        EXPECT_EQ (frameAt (strip.getFrameImage (frame), 4, 3), frame);
        EXPECT_EQ (strip.getFrameImage (frame).getHeight(), 6);
    }

    for (auto outside : { -1, 3, 1000 })
    {
        juce::Image target (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (target);
        strip.drawFrameAt (g, 0, 0, outside);
        EXPECT_EQ (target.getPixelAt (2, 2).getAlpha(), 0) << outside;
        EXPECT_FALSE (strip.getFrameImage (outside).isValid()) << outside;
    }
}

TEST (ImageStripComponent, AValueShowsTheNearestFrameOnScreenAtBothScales)
{
    StripView view;
    ASSERT_TRUE (view.setImageStrip (ImageStrip (makeStrip (101, 12, 10), 101)));
    EXPECT_EQ (view.getWidth(), 12);
    EXPECT_EQ (view.getHeight(), 10);

    // The value is multiplied by the last index, 100, and rounded: 0.004 gives 0.4 and frame 0,
    // 0.006 gives 0.6 and frame 1. NaN has no nearest frame and goes to 0.
    const struct { float value; int frame; } cases[] = {
        { 0.0f, 0 }, { 0.5f, 50 }, { 1.0f, 100 }, { 0.004f, 0 }, { 0.006f, 1 }, { -1.0f, 0 }, { 2.0f, 100 },
        { std::numeric_limits<float>::quiet_NaN(), 0 }, { std::numeric_limits<float>::infinity(), 100 },
    };

    for (const auto& c : cases)
    {
        view.setFrameFromValue (c.value);
        EXPECT_EQ (view.getCurrentFrame(), c.frame) << c.value;
        EXPECT_EQ (frameShown (view, 1.0f), c.frame) << c.value;
        EXPECT_EQ (frameShown (view, 2.0f), c.frame) << c.value;
    }

    ImageStrip sixtyFour (makeStrip (64, 4, 4), 64);
    view.setImageStrip (sixtyFour);
    view.setFrameFromValue (0.5f);
    // 0.5 x 63 = 31.5 rounds up to 32; below, 0.49 x 63 = 30.87 gives 31.
    EXPECT_EQ (view.getCurrentFrame(), 32);
    view.setFrameFromValue (0.49f);
    EXPECT_EQ (view.getCurrentFrame(), 31);
    EXPECT_TRUE (view.setFrameFromProportion (0.0f));
    EXPECT_EQ (view.getCurrentFrame(), 0);
}

TEST (ImageStripComponent, FramesAreLimitedToTheStripAndOnlyRealChangesCallTheHooks)
{
    StripView view;
    view.setFrameFromValue (0.7f); // no strip: frame 0, nothing changed
    EXPECT_EQ (view.getCurrentFrame(), 0);
    EXPECT_EQ (view.frameChanges, 0);

    view.setImageStrip (ImageStrip (makeStrip (10, 4, 4), 10));
    EXPECT_EQ (view.stripChanges, 1);
    EXPECT_FALSE (view.setImageStrip (view.getImageStrip()));
    EXPECT_EQ (view.stripChanges, 1);

    EXPECT_TRUE (view.setCurrentFrame (1000));
    EXPECT_EQ (view.getCurrentFrame(), 9);
    EXPECT_FALSE (view.setCurrentFrame (9));
    // The move from 0 to 9 is the one change so far; neither setting the strip nor asking for 9
    // again called the hook.
    EXPECT_EQ (view.frameChanges, 1);
    EXPECT_TRUE (view.setCurrentFrame (-5));
    EXPECT_EQ (view.getCurrentFrame(), 0);

    // A shorter strip keeps the frame number until the next set; drawing limits it.
    view.setCurrentFrame (8);
    view.setImageStrip (ImageStrip (makeStrip (3, 4, 4), 3));
    EXPECT_EQ (view.getCurrentFrame(), 8);
    EXPECT_EQ (frameShown (view), 2);

    // One frame: every value shows it.
    view.setImageStrip (ImageStrip (makeStrip (1, 4, 4), 1));
    for (auto value : { 0.0f, 0.5f, 1.0f })
    {
        view.setFrameFromValue (value);
        EXPECT_EQ (view.getCurrentFrame(), 0);
    }

    // A strip with fewer rows than frames empties the view: nothing is drawn.
    view.setImageStrip (ImageStrip (juce::Image (juce::Image::ARGB, 4, 2, true), 3));
    // Two rows over three frames leave 0 rows for each. The view keeps the 4 x 4 size of the strip
    // before, so pixel (1, 1) below exists.
    EXPECT_FALSE (view.getImageStrip().hasImage());
    EXPECT_EQ (render (view).getPixelAt (1, 1).getAlpha(), 0);
}

TEST (AnimatedComponent, TheDefaultProportionRoundsTheFrameCountTimesTheProportion)
{
    struct Recorder : AnimatedComponent
    {
        int getNumFrames() const override { return 10; }
        bool setCurrentFrame (int frame) override { last = frame; return true; }
        int last = -100;
    } recorder;

    // Here the factor is the frame count itself, not the last index: 1.0 x 10 = 10, one past the
    // last frame, 9. An override of setCurrentFrame therefore has to limit what it is given.
    const struct { float p; int frame; } cases[] = {
        { 0.0f, 0 }, { 0.04f, 0 }, { 0.05f, 1 }, { 0.5f, 5 }, { 1.0f, 10 }, { -3.0f, 0 },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
    };

    for (const auto& c : cases)
    {
        recorder.setFrameFromProportion (c.p);
        EXPECT_EQ (recorder.last, c.frame) << c.p;
    }

    AnimatedComponent plain;
    EXPECT_FALSE (plain.setFrameFromProportion (0.5f));
    EXPECT_EQ (plain.getNumFrames(), 0);
}

TEST (WidgetIcon, APlaceholderGivesAnUnsizedWidgetItsDefaultSizeAndSitsAtItsTopLeft)
{
    // Each call to showPlaceholder is handed ownership of its icon, so a new one has to be made
    // every time.
    auto makeIcon = []
    {
        auto icon = std::make_unique<juce::DrawableRectangle>();
        icon->setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f)));
        icon->setFill (juce::Colours::black);
        return icon;
    };

    WidgetIcon holder;
    holder.showPlaceholder (nullptr, makeIcon(), 60, 60);
    EXPECT_FALSE (holder.isShowingPlaceholder());

    juce::Component unsized;
    holder.showPlaceholder (&unsized, makeIcon(), 60, 40);
    EXPECT_EQ (unsized.getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    EXPECT_EQ (unsized.getNumChildComponents(), 1);
    const auto image = render (unsized);
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colours::black); // square icon fitted into 40 x 40
    EXPECT_EQ (image.getPixelAt (50, 20).getAlpha(), 0);

    // A second placeholder replaces the first; a sized widget keeps its size.
    juce::Component sized;
    sized.setSize (30, 20);
    WidgetIcon other;
    other.showPlaceholder (&sized, makeIcon(), 60, 60);
    other.showPlaceholder (&sized, makeIcon(), 60, 60);
    EXPECT_EQ (sized.getNumChildComponents(), 1);
    EXPECT_EQ (sized.getWidth(), 30);
    EXPECT_EQ (sized.getHeight(), 20);
}
