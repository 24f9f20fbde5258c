// The film-strip widgets as a skin builds them: knob, animation and button, driven by parameters
// and by the mouse through a window, checked on painted pixels of colour-coded strips.

#include "skin/WidgetIcon.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/widgets/MouseDriving.h"
#include "tests/widgets/WidgetFixtures.h"
#include "widgets/ImgAnim.h"
#include "widgets/ImgButton.h"
#include "widgets/ImageStrippable.h"
#include "widgets/ImgKnob.h"
#include "widgets/ImgSlider.h"
#include "widgets/ImgSwitch.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using StripFixtures::frameShown;

namespace
{
    /** The widget at its place in a larger window, so that the mouse can leave it while held. */
    struct InWindow
    {
        // The initialisers run in member order, so the room exists before sized() fills it, and it
        // has its size and the widget before the window is built on it.
        explicit InWindow (juce::Component& w) : widget (w), holder (sized (w)), window (holder) {}

        // Reparents the widget into the room and returns the room, which lets the constructor do
        // this work inside the initialiser of holder.
        juce::Component& sized (juce::Component& w)
        {
            // The 100 spare pixels to the right and below keep outside points in the window: a 30
            // x 16 button at (10, 10) gives a 140 x 126 room, and its point (80, 60) lies at (90,
            // 70) there.
            room.setSize (w.getRight() + 100, w.getBottom() + 100);
            room.addAndMakeVisible (w);
            return room;
        }

        // Takes p in the widget's own coordinates. Consecutive calls make the gesture: a button in
        // mods after none is a press, the same button again is a drag, and the default of no
        // buttons is a move or, after a press, the release.
        void at (juce::Point<int> p, juce::ModifierKeys mods = {}) { window.mouseAt (widget, p, mods); }

        juce::Component& widget;
        // Must stay declared before holder and window: holder is initialised from it, and the
        // window is destroyed first, while the room it shows is still alive.
        juce::Component room;
        juce::Component& holder;
        HeadlessDesktopWindow window;
    };

    // Counts the double clicks that reach a widget's listeners, which shows that the clicks
    // arrived even when the widget itself does nothing with them.
    struct DoubleClicks : juce::MouseListener
    {
        void mouseDoubleClick (const juce::MouseEvent&) override { ++count; }
        int count = 0;
    };
}

TEST (ImgKnob, ShowsItsParameterOnScreenAtBothScalesAndNeverWritesItBack)
{
    // Declared first so that it is destroyed last, after the widget and the listeners that refer
    // to its parameters.
    SkinWithStrips s;
    auto knob = s.build<ImgKnob> (R"(<ImgKnob name="Size" x="7" y="9" img="knob_101.png" param="Level"/>)");
    ASSERT_NE (knob, nullptr);
    // The element gives just a position, so the 24 x 20 size has to come from one frame of the
    // strip.
    EXPECT_EQ (knob->getBounds(), juce::Rectangle<int> (7, 9, 24, 20));
    EXPECT_EQ (knob->getName(), "Size");
    EXPECT_FALSE (knob->isShowingPlaceholder());

    auto& level = s.parameters["Level"];
    ParameterEvents events (level);
    EditCounter edits (*knob);

    // Every row differs from the one before, so each is a real change and the number of events can
    // be compared with the number of rows.
    const struct { float value; int frame; } cases[] = {
        { 0.5f, 50 }, { 1.0f, 100 }, { 0.0f, 0 }, { 0.004f, 0 }, { 0.006f, 1 },
    };

    for (const auto& c : cases)
    {
        setElsewhere (level, c.value);
        EXPECT_EQ (frameShown (*knob, 1.0f), c.frame) << c.value;
        EXPECT_EQ (frameShown (*knob, 2.0f), c.frame) << c.value;
    }

    EXPECT_EQ (events.values.size(), 5); // the five changes made here, none echoed
    EXPECT_EQ (edits.edits, 0);
}

// The upward travel from y = 10 to y = -115 is 125 pixels, half of the 250 for the full range, so
// a knob starting at 0 ends at 0.5 and on frame 50.
TEST (ImgKnob, ADragIsOneGestureAtTheSlidersSensitivityAndEditorClicksChangeNothing)
{
    SkinWithStrips s;
    auto knob = s.build<ImgKnob> (R"(<ImgKnob x="20" y="200" img="knob_101.png" param="Level"/>)");
    auto& level = s.parameters["Level"];
    ParameterEvents events (level);
    EditCounter edits (*knob);
    DoubleClicks doubleClicks;
    knob->addMouseListener (&doubleClicks, false);
    InWindow mouse (*knob);

    // 250 pixels up turn the knob from one end to the other.
    mouse.at ({ 12, 10 });
    mouse.at ({ 12, 10 }, leftButton);
    mouse.at ({ 12, -40 }, leftButton);
    mouse.at ({ 12, -115 }, leftButton);
    // Checked while the button is still down: the gesture opens once, is not reopened by the
    // second drag step, and stays open until the release.
    EXPECT_EQ (events.begins, 1);
    EXPECT_EQ (events.ends, 0);
    mouse.at ({ 12, -115 });

    EXPECT_FLOAT_EQ (level.getNormalisedValue(), 0.5f);
    EXPECT_EQ (frameShown (*knob), 50);
    EXPECT_EQ (events.begins, 1);
    EXPECT_EQ (events.ends, 1);
    EXPECT_GE (edits.edits, 1);

    // Shift and right-button drags are the editor's.
    const auto editsBefore = edits.edits;
    // Each pass travels 100 pixels, which would add 0.4 to the value if the knob took the drag as
    // its own.
    for (auto mods : { shiftLeft, rightButton })
    {
        mouse.at ({ 12, 10 });
        mouse.at ({ 12, 10 }, mods);
        mouse.at ({ 12, -90 }, mods);
        mouse.at ({ 12, -90 });
    }

    // A double click is the editor's too (it resets the parameter); the knob does not move.
    mouse.at ({ 12, 10 });
    // Two press and release pairs on one spot form the double click; with no travel between them
    // there is no drag to change the value.
    for (int i = 0; i < 2; ++i)
    {
        mouse.at ({ 12, 10 }, leftButton);
        mouse.at ({ 12, 10 });
    }

    // Proves that the double click was delivered, so the unchanged value below is not just the
    // result of lost events.
    EXPECT_EQ (doubleClicks.count, 1);
    EXPECT_FLOAT_EQ (level.getNormalisedValue(), 0.5f);
    EXPECT_EQ (edits.edits, editsBefore);
    // The knob outlives the listener, because locals are destroyed in reverse order, so the
    // listener is detached before it goes.
    knob->removeMouseListener (&doubleClicks);
}

// A refused parameter leaves the knob with none, and a long drag must then produce neither a value
// nor a gesture on the parameter that was named.
TEST (ImgKnob, RefusesParametersThatAreNotFloatAndThenWritesNothing)
{
    SkinWithStrips s;

    for (auto* name : { "Power", "Steps", "Model" })
    {
        // The raw string stops inside the param attribute; the name and the closing quote are
        // appended. The juce::String is needed because two character pointers cannot be added.
        auto knob = s.build<ImgKnob> (juce::String (R"(<ImgKnob img="knob_101.png" param=")") + name + "\"/>");
        auto& parameter = s.parameters[name];
        ParameterEvents events (parameter);
        EXPECT_EQ (knob->getNumParameters(), 0) << name;

        InWindow mouse (*knob);
        mouse.at ({ 5, 5 });
        mouse.at ({ 5, 5 }, leftButton);
        // 205 pixels up would be about 0.82 of the range on a bound knob, far too much to be lost
        // in rounding.
        mouse.at ({ 5, -200 }, leftButton);
        mouse.at ({ 5, -200 });
        EXPECT_EQ (events.values.size(), 0) << name;
        EXPECT_EQ (events.begins, 0) << name;
    }
}

// Frame 25 of 0 to 100 stands for 25 / 100 = 0.25.
TEST (ImgKnob, SettingAFrameTurnsTheKnobAndReachesTheParameterLater)
{
    SkinWithStrips s;
    auto knob = s.build<ImgKnob> (R"(<ImgKnob img="knob_101.png" param="Level"/>)");
    EXPECT_TRUE (knob->setCurrentFrame (25));
    // The knob's write may wait in the message queue, so the queue is run before the parameter is
    // read.
    pumpPendingMessages();
    EXPECT_FLOAT_EQ (s.parameters["Level"].getNormalisedValue(), 0.25f);
    EXPECT_EQ (frameShown (*knob), 25);
}

// 100 / 3 is 33 with one row over, so the widget becomes 33 high and still counts three frames.
TEST (StripWidgets, AStripWhoseHeightIsNoMultipleOfItsFramesDropsTheRowsLeftOver)
{
    SkinWithStrips s;

    // 100 rows of 3 frames: 33-row frames, the bottom row never shown.
    for (auto* xml : { R"(<ImgKnob x="3" y="4" img="uneven_3.png"/>)", R"(<ImgButton x="3" y="4" img="uneven_3.png" param="Power"/>)" })
    {
        auto widget = s.build<juce::Component> (xml);
        ASSERT_NE (widget, nullptr) << xml;
        // The reference cast throws when the widget is of another type, which fails the test
        // without a separate check.
        EXPECT_FALSE (dynamic_cast<WidgetIcon&> (*widget).isShowingPlaceholder()) << xml;
        EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (3, 4, 20, 33)) << xml;
        EXPECT_EQ (dynamic_cast<ImageStripComponent&> (*widget).getNumFrames(), 3) << xml;
    }
    // The leftover row is not entered in the skin's report as a problem.
    EXPECT_TRUE (s.skin.getReport().isClean());
}

// Covers an element without an image, names that cannot be found and a strip that cannot be cut.
// Each widget keeps its x and y and becomes 60 x 60.
TEST (StripWidgets, MissingOrUncuttableArtShowsThePlaceholderAtTheDefaultSize)
{
    SkinWithStrips s;

    const char* const elements[] = {
        R"(<ImgKnob x="3" y="4"/>)",
        R"(<ImgKnob x="3" y="4" img="nowhere_5.png" param="Level"/>)",
        R"(<ImgKnob x="3" y="4" img="short_8.png"/>)",
        R"(<ImgAnim x="3" y="4" img="nowhere.png"/>)",
        R"(<ImgButton x="3" y="4" img="short_8.png" param="Power"/>)",
    };

    for (auto* xml : elements)
    {
        auto widget = s.build<juce::Component> (xml);
        ASSERT_NE (widget, nullptr) << xml;
        auto* icon = dynamic_cast<WidgetIcon*> (widget.get());
        ASSERT_NE (icon, nullptr);
        EXPECT_TRUE (icon->isShowingPlaceholder()) << xml;
        EXPECT_EQ (widget->getBounds(), juce::Rectangle<int> (3, 4, 60, 60)) << xml;

        // Something is drawn where the widget is.
        const auto image = StripFixtures::render (*widget);
        // The render starts out transparent, so a pixel with any alpha was painted by the widget.
        // Requiring more than 100 of the 3600 rules out a few stray ones.
        auto drawn = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                drawn += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_GT (drawn, 100) << xml;
    }
}

// Eleven frames put the value times 10, rounded, on screen: 0.44 gives 4.4 and frame 4, 0.46 gives
// 4.6 and frame 5.
TEST (ImgAnim, ShowsTheRoundedFrameOfItsParameterOrOfTheValueItIsGiven)
{
    SkinWithStrips s;
    auto lamp = s.build<ImgAnim> (R"(<ImgAnim name="Lamp" img="lamp_11.png" param="Level"/>)");
    auto& level = s.parameters["Level"];
    ParameterEvents events (level);

    const struct { float value; int frame; } cases[] = { { 0.44f, 4 }, { 0.46f, 5 }, { 1.0f, 10 }, { 0.0f, 0 } };

    for (const auto& c : cases)
    {
        setElsewhere (level, c.value);
        EXPECT_EQ (frameShown (*lamp), c.frame) << c.value;
        EXPECT_EQ (frameShown (*lamp, 2.0f), c.frame) << c.value;
    }

    EXPECT_EQ (events.values.size(), 4);

    // Unbound, as the editor drives its meters; any parameter kind is accepted when bound.
    auto meter = s.build<ImgAnim> (R"(<ImgAnim img="lamp_11.png"/>)");
    // Values outside 0 to 1 are held at the ends: 2 shows the last frame, 10, and -1 shows frame
    // 0.
    meter->setFrameFromValue (2.0f);
    EXPECT_EQ (frameShown (*meter), 10);
    meter->setFrameFromValue (-1.0f);
    EXPECT_EQ (frameShown (*meter), 0);

    auto steps = s.build<ImgAnim> (R"(<ImgAnim img="lamp_11.png" param="Steps"/>)");
    setElsewhere (s.parameters["Steps"], 0.7f);
    EXPECT_EQ (frameShown (*steps), 7);
}

// The lists and counts build up through the whole test: each press writes 1 and each release 0, so
// two clicks make four values, four edits and two gestures.
TEST (ImgButton, AMomentaryButtonHoldsItsParameterForThePressAndShowsItsValueWithoutAnEcho)
{
    SkinWithStrips s;
    auto button = s.build<ImgButton> (R"(<ImgButton name="Hold" x="10" y="10" img="button_2.png" param="Power"/>)");
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (10, 10, 30, 16));
    auto& power = s.parameters["Power"];
    ParameterEvents events (power);
    EditCounter edits (*button);
    InWindow mouse (*button);

    mouse.at ({ 15, 8 });
    mouse.at ({ 15, 8 }, leftButton);
    EXPECT_TRUE (power.getBoolValue());
    EXPECT_EQ (edits.edits, 1);
    EXPECT_EQ (frameShown (*button), 1);

    // Out and back in while held: the frame follows, the parameter stays pressed.
    mouse.at ({ 80, 60 }, leftButton);
    EXPECT_EQ (frameShown (*button), 0);
    mouse.at ({ 15, 8 }, leftButton);
    EXPECT_EQ (frameShown (*button), 1);
    // Leaving and re-entering changed the picture alone; the press is still the single value
    // written.
    EXPECT_EQ (events.values.size(), 1);

    mouse.at ({ 15, 8 });
    EXPECT_FALSE (power.getBoolValue());
    EXPECT_EQ (events.values, juce::Array<float> ({ 1.0f, 0.0f }));

    // Released off the button: the release still lets the parameter go.
    mouse.at ({ 15, 8 }, leftButton);
    mouse.at ({ 80, 60 }, leftButton);
    mouse.at ({ 80, 60 });
    EXPECT_FALSE (power.getBoolValue());
    EXPECT_EQ (events.values, juce::Array<float> ({ 1.0f, 0.0f, 1.0f, 0.0f }));
    // Moving back over the button after the outside release must not count as a new press, so the
    // edits stay at four.
    mouse.at ({ 15, 8 });
    EXPECT_EQ (edits.edits, 4);
    EXPECT_EQ (events.begins, 2);
    EXPECT_EQ (events.ends, 2);
    EXPECT_EQ (frameShown (*button), 0);
    // Lets anything still queued from the clicks arrive now, so that it cannot be mistaken for an
    // echo of the changes made next.
    pumpPendingMessages();

    // Set elsewhere: shown pressed, but nothing is written back or reported as the user's.
    setElsewhere (power, 1.0f);
    EXPECT_EQ (frameShown (*button), 1);
    setElsewhere (power, 0.0f);
    EXPECT_EQ (frameShown (*button), 0);
    // Four values from the mouse plus the two set elsewhere; an echo would raise the count.
    EXPECT_EQ (events.values.size(), 6);
    EXPECT_EQ (edits.edits, 4);
}

// The four frames are off, off pressed, on and on pressed, so the frame is 2 when on plus 1 while
// pressed. The parameter flips on the release, which is why the first press shows frame 1 with the
// value still off.
TEST (ImgButton, AToggleFlipsItsParameterAndAFourFrameStripShowsThePress)
{
    SkinWithStrips s;
    auto toggle = s.build<ImgButton> (R"(<ImgButton x="10" y="10" toggle="1" img="toggle_4.png" param="Power"/>)");
    auto& power = s.parameters["Power"];
    EditCounter edits (*toggle);
    InWindow mouse (*toggle);

    // press, release, press, release: off pressed, on, on pressed, off
    const struct { juce::ModifierKeys mods; int frame; bool on; } steps[] = {
        { leftButton, 1, false }, { {}, 2, true }, { leftButton, 3, true }, { {}, 0, false },
    };

    mouse.at ({ 5, 5 });
    for (const auto& step : steps)
    {
        mouse.at ({ 5, 5 }, step.mods);
        EXPECT_EQ (frameShown (*toggle), step.frame);
        EXPECT_EQ (power.getBoolValue(), step.on);
    }

    // Four mouse steps but two flips: a press that changes only the frame is not an edit.
    EXPECT_EQ (edits.edits, 2);

    // Editor clicks do nothing; a disabled button shows frame 0 whatever its state.
    for (auto mods : { shiftLeft, rightButton })
    {
        mouse.at ({ 5, 5 }, mods);
        mouse.at ({ 5, 5 });
    }
    EXPECT_FALSE (power.getBoolValue());

    setElsewhere (power, 1.0f);
    EXPECT_EQ (frameShown (*toggle), 2);
    // The parameter stays on here, so frame 0 comes from the disabled state and not from the
    // value.
    toggle->setEnabled (false);
    EXPECT_EQ (frameShown (*toggle), 0);

    // Two frames: off and on; "clickOnPress" flips on the press.
    auto twoFrames = s.build<ImgButton> (R"(<ImgButton x="10" y="10" toggle="yes" clickOnPress="true" img="button_2.png" param="Power"/>)");
    // Power is still 1 from the change above, and the new button shows it at once, before any
    // event reaches it.
    EXPECT_EQ (frameShown (*twoFrames), 1);
    InWindow other (*twoFrames);
    other.at ({ 5, 5 });
    other.at ({ 5, 5 }, leftButton);
    // Already off while the mouse button is down, unlike the first toggle, which waited for the
    // release.
    EXPECT_FALSE (power.getBoolValue());
    EXPECT_EQ (frameShown (*twoFrames), 0);
    other.at ({ 5, 5 });
}

// The button is a toggle so that a click leaves a state to check: it flips without a parameter,
// while Level receives nothing.
TEST (ImgButton, RefusesParametersThatAreNotBool)
{
    SkinWithStrips s;
    auto button = s.build<ImgButton> (R"(<ImgButton toggle="1" img="button_2.png" param="Level"/>)");
    EXPECT_EQ (button->getNumParameters(), 0);

    ParameterEvents events (s.parameters["Level"]);
    InWindow mouse (*button);
    mouse.at ({ 5, 5 });
    mouse.at ({ 5, 5 }, leftButton);
    mouse.at ({ 5, 5 });
    EXPECT_TRUE (button->getToggleState()); // still a button
    EXPECT_EQ (events.values.size(), 0);
}

TEST (ImageStrippable, FurtherStripsNamedByAttributesAreHandedOverOnlyWhenTheElementNamesThem)
{
    // Records each strip handed over as its attribute and frame count, in the order of the calls,
    // so one list shows both what came and what did not.
    struct Taker : ImageStrippable
    {
        void setImageStrip (const juce::String& attribute, const ImageStrip& strip) override
        {
            taken.add (attribute + " " + juce::String (strip.numFrames));
        }

        juce::StringArray taken;
    } taker;

    SkinWithStrips s;
    // No such widget is built; the element serves as a carrier for the two attributes.
    const auto element = juce::ValueTree::fromXml (R"(<ImgMixer thumb="knob_101.png" bar="missing_4.png"/>)");

    for (auto* attribute : { "thumb", "bar", "track" })
        taker.loadImageStrip (element, s.skin, attribute);

    // An attribute naming a missing image is still handed over, with a strip of 0 frames, whereas
    // "track", which the element lacks, causes no call.
    EXPECT_EQ (taker.taken, juce::StringArray ({ "thumb 101", "bar 0" }));
}

TEST (SkinSlider, KnobSwitchAndSliderLeaveEditorDragsAloneAndMakeOneGestureOfADrag)
{
    SkinWithStrips s;
    auto& level = s.parameters["Level"];

    const char* const elements[] = {
        R"(<ImgKnob img="knob_101.png" param="Level"/>)",
        R"(<ImgSwitch img="lamp_11.png" style="Vertical" param="Steps"/>)",
        R"(<ImgSlider thumb="lamp_11.png" h="300" param="Level"/>)",
    };

    for (auto* xml : elements)
    {
        SCOPED_TRACE (xml);
        auto widget = s.build<juce::Component> (xml);
        ASSERT_NE (widget, nullptr);
        // Falls back to Level when nothing is bound, so a failed binding shows up as missing
        // gestures below and not as a null dereference.
        auto& parameter = dynamic_cast<ParameterController&> (*widget).getParameter (0) != nullptr
                              ? *dynamic_cast<ParameterController&> (*widget).getParameter (0) : level;
        // Reset before the events are counted, so that the reset is not among them and an upward
        // drag has room to raise the value.
        parameter.setNormalisedValue (0.0f, true);
        ParameterEvents events (parameter);
        MouseDriving::Mouse mouse (*widget);
        // Starts 2 pixels above the bottom edge, where an upright track has its minimum, and ends
        // 200 pixels above the top. For the 20-pixel-high knob that is 218 pixels of travel.
        const juce::Point<int> from (5, widget->getHeight() - 2), to (5, -200);

        for (auto mods : { shiftLeft, rightButton })
            mouse.drag ({ from, to }, mods);

        EXPECT_EQ (events.begins, 0);
        EXPECT_FLOAT_EQ (parameter.getNormalisedValue(), 0.0f);

        mouse.drag ({ from, to });
        EXPECT_EQ (events.begins, 1);
        EXPECT_EQ (events.ends, 1);
        // The three widgets turn the same drag into different values, so the check asks just for a
        // rise from 0.
        EXPECT_GT (parameter.getNormalisedValue(), 0.0f);
    }
}
