// The displays as a skin builds them: the picture display, the text display and the preset-name
// display with its arrows and actions, and the check box.

#include "skin/DefaultLookAndFeel.h"
#include "skin/GlobalGuiTheme.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/widgets/WidgetFixtures.h"
#include "widgets/CheckBox.h"
#include "widgets/ImgPictureDisplay.h"
#include "widgets/PresetNameDisplay.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;

namespace
{
    /** How many pixels of the image are (nearly) the colour. */
    int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
    {
        // An empty area stands for the whole image, also when a caller passes one that merely
        // turned out empty.
        if (area.isEmpty())
            area = image.getBounds();

        auto count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // Each channel may be off by up to 39, which lets the softened edges of text
                // count. Pure red thus matches red from 216 up with green and blue below 40.
                // Nearly transparent pixels are left out by the alpha limit.
                count += std::abs (p.getRed() - colour.getRed()) < 40 && std::abs (p.getGreen() - colour.getGreen()) < 40
                                 && std::abs (p.getBlue() - colour.getBlue()) < 40 && p.getAlpha() > 200
                             ? 1 : 0;
            }
        return count;
    }

    // Keeps the action codes in the order they arrive. With removeSelf set it takes itself off the
    // display's list from inside the callback, so the display must cope with a list that changes
    // while it is being told.
    struct ActionRecorder : PresetNameDisplay::Listener
    {
        void presetNameDisplayAction (PresetNameDisplay& d, int action) override
        {
            actions.add (action);
            if (removeSelf)
                d.removeListener (this);
        }

        juce::Array<int> actions;
        bool removeSelf = false;
    };

    // Writes each item as its text and ID and each separator as a dash, so a whole menu compares
    // as one string, such as "Init=16 - Set Name=64". Submenus are not entered.
    juce::StringArray menuTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().isSeparator ? juce::String ("-") : it.getItem().text + "=" + juce::String (it.getItem().itemID));
        return texts;
    }
}

TEST (ImgPictureDisplay, ShowsThePictureOfAGivenNameAndAnOutlineForNone)
{
    SkinWithStrips s;
    s.skin.addImage ("Models\\Hall.png", StripFixtures::makeStrip (1, 40, 30));
    // Cuts the second 40 x 15 frame out of a strip of two, so that frameAt() reads 1 for this
    // picture and 0 for the Hall one.
    s.skin.addImage ("Models/Room B.png", StripFixtures::makeStrip (2, 40, 15).getClippedImage ({ 0, 15, 40, 15 }));

    auto display = s.build<ImgPictureDisplay> (R"(<ImgPictureDisplay name="Model" x="5" y="6" w="50" h="40">)"
                                               R"(<pictures><p file="Models\Hall.png"/><p file="missing.png"/>)"
                                               R"(<p file="Models/Room B.png"/><p file="Models\Hall.png"/></pictures>)"
                                               R"(</ImgPictureDisplay>)");
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (5, 6, 50, 40));
    // A picture's name is its file name without folder and extension, whichever slash the path
    // uses. The missing file leaves no gap, and the file listed twice counts twice, which makes
    // three pictures.
    EXPECT_EQ (display->getPictureNames(), juce::StringArray ({ "Hall", "Room B", "Hall" }));

    // Tells by pixels what is drawn: grey at both the left and the right edge, halfway down, means
    // the outline and gives -2, which is no frame number; otherwise the frame under (10, 10) is
    // read.
    auto shown = [&]
    {
        const auto image = StripFixtures::render (*display);
        if (image.getPixelAt (0, 20) == juce::Colour (0xff808080) && image.getPixelAt (49, 20) == juce::Colour (0xff808080))
            return -2; // the outline
        return StripFixtures::frameAt (image, 10, 10);
    };

    EXPECT_EQ (shown(), 0); // the first picture before any choice

    // The order matters: "hall" follows a picture that was found, so the outline there shows that
    // a name differing only in case clears the old picture instead of keeping it.
    const struct { const char* name; int shows; } cases[] = { { "Room B", 1 }, { "hall", -2 }, { "Hall", 0 }, { "", -2 } };

    for (const auto& c : cases)
    {
        display->showPicture (c.name);
        EXPECT_EQ (shown(), c.shows) << c.name;
    }

    // A frame past the end is accepted and limited to the last picture: 99 becomes 2, with three
    // pictures.
    EXPECT_TRUE (display->setCurrentFrame (99));
    EXPECT_EQ (display->getCurrentFrame(), 2);

    auto empty = s.build<ImgPictureDisplay> (R"(<ImgPictureDisplay w="20" h="20"><pictures><p file="x.png"/></pictures></ImgPictureDisplay>)");
    empty->showPicture ("x");
    // With its only file missing the display has no pictures at all, so there is no frame to limit
    // to and the call reports false.
    EXPECT_FALSE (empty->setCurrentFrame (0));
    EXPECT_EQ (StripFixtures::render (*empty).getPixelAt (0, 10), juce::Colour (0xff808080));
}

TEST (TextDisplay, ShowsItsParametersTextInTheSkinsColoursOverItsShadow)
{
    SkinWithStrips s;
    // The colours are given both with and without a leading hash, and both forms must be read.
    auto display = s.build<TextDisplay> (R"(<TextDisplay name="Gain" x="4" y="5" w="200" h="30" param="Gain")"
                                         R"( txtCol="#FFFF0000" bkgCol="FF0000FF" shdCol="FF00FF00" shadow="88888888"/>)");
    ASSERT_NE (display, nullptr);
    auto& gain = s.parameters["Gain"];
    EXPECT_EQ (display->getText(), gain.getDisplayText());

    // The change is made at the parameter, not through the display, so the text has to follow it
    // by itself.
    setElsewhere (gain, 1.0f);
    EXPECT_EQ (display->getText(), gain.getDisplayText());

    const auto image = StripFixtures::render (*display);
    // Ten pixels from the right edge of a 200 pixel display lies clear of the text, so the plain
    // background shows there.
    EXPECT_EQ (image.getPixelAt (190, 15), juce::Colour (0xff0000ff));
    EXPECT_GT (countPixels (image, juce::Colours::red), 10);
    EXPECT_GT (countPixels (image, juce::Colour (0xff00ff00)), 10);

    // Without a size it is 150 x 30; an empty text shows the placeholder in the text colour.
    auto plain = s.build<TextDisplay> (R"(<TextDisplay placeholder="none" txtCol="FFFF0000"/>)");
    EXPECT_EQ (plain->getBounds(), juce::Rectangle<int> (0, 0, 150, 30));
    EXPECT_EQ (plain->getShadow(), TextDisplay::defaultShadow());
    EXPECT_GT (countPixels (StripFixtures::render (*plain), juce::Colours::red), 10);
}

TEST (TextDisplay, GivesTheWholeTextAsTooltipOnlyWhileItOverflows)
{
    TextDisplay display ("Name", {});
    display.setSize (60, 20);
    // A hundred characters cannot fit into 60 pixels, whatever font the machine has.
    display.setText (juce::String::repeatedString ("wide ", 20));
    EXPECT_EQ (display.getTooltip(), ""); // only with the flag

    display.setTooltipOnOverflow (true);
    EXPECT_EQ (display.getTooltip(), display.getText());
    display.setText ("ok");
    EXPECT_EQ (display.getTooltip(), "");
}

TEST (PresetNameDisplay, ArrowsSitAtTheRightEndAndShowWhileTheMouseIsOver)
{
    SkinWithStrips s;
    auto display = s.build<PresetNameDisplay> (R"(<PresetNameDisplay name="PresetName" w="200" h="30" showPrevNext="1")"
                                               R"( param="Model" bkgCol="FF202020" txtCol="FFE0E0E0"/>)");
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (display->getText(), "Hall");
    // The two arrows add 1 and 2 to the click action 4, which is enabled even without them.
    EXPECT_EQ (display->enabledActions, 1 | 2 | 4);
    auto* previous = display->getPreviousButton();
    auto* next = display->getNextButton();
    ASSERT_NE (previous, nullptr);
    // The arrows are 25 pixels square and set from the right: the next arrow covers 175 to 200,
    // and after a gap of 2 the previous one covers 148 to 173.
    EXPECT_EQ (previous->getBounds(), juce::Rectangle<int> (148, 2, 25, 25));
    EXPECT_EQ (next->getBounds(), juce::Rectangle<int> (175, 2, 25, 25));
    EXPECT_FALSE (previous->isVisible());
    // Hidden arrows take no room from the text. Once they show, the text area shrinks to 141.75,
    // short of the previous arrow at 148.
    EXPECT_EQ (display->getTextArea().getWidth(), 200.0f);

    HeadlessDesktopWindow window (*display);
    window.mouseAt (*display, { 20, 15 });
    EXPECT_TRUE (previous->isVisible() && next->isVisible());
    EXPECT_FLOAT_EQ (display->getTextArea().getWidth(), 141.75f);

    // Over an arrow the mouse is on a child and no longer on the display itself; the arrows must
    // not vanish under it, or they could not be clicked.
    window.mouseAt (*next, { 12, 12 });
    EXPECT_TRUE (previous->isVisible() && next->isVisible());

    // The arrows sit on the display's background in its text colour; the one under the mouse
    // brightens toward the text colour.
    const auto image = StripFixtures::render (*display);
    EXPECT_GT (countPixels (image, juce::Colour (0xffe0e0e0), previous->getBounds()), 20);
    EXPECT_GT (countPixels (image, juce::Colour (0xff202020), previous->getBounds()), 20);
    // The pixel just inside the arrow's corner is background without any glyph. Three tenths of
    // the way from 0x20 (32) to 0xe0 (224) is about 90, and a rounding difference of 2 is allowed.
    EXPECT_NEAR (image.getPixelAt (next->getX() + 1, next->getY() + 1).getRed(),
                 juce::Colour (0xff202020).interpolatedWith (juce::Colour (0xffe0e0e0), 0.3f).getRed(), 2);

    display->setBounds (0, 0, 200, 30);
    window.mouseAt (*display, { 20, 15 });
    // At y = 80 the mouse is well below the 30 pixel high display, so it has left it.
    window.mouseAt (*display, { 20, 80 });
    EXPECT_FALSE (previous->isVisible());
}

TEST (PresetNameDisplay, ClicksArrowsAndTheMenuGiveTheActionCodes)
{
    SkinWithStrips s;
    auto display = s.build<PresetNameDisplay> (R"(<PresetNameDisplay w="200" h="30" showPrevNext="true"/>)");
    ActionRecorder first, second;
    display->addListener (&first);
    display->addListener (&second);
    // Added twice on purpose: the second listener must still be told only once per action, which
    // the comparison with the first one shows.
    display->addListener (&second);

    HeadlessDesktopWindow window (*display);
    window.clickAt (*display, { 20, 15 });
    // Brings the mouse back over the display so that the arrows are showing before they are
    // clicked.
    window.mouseAt (*display, { 20, 15 });
    window.clickOn (*display->getPreviousButton());
    window.clickOn (*display->getNextButton());
    EXPECT_EQ (first.actions, juce::Array<int> ({ 4, 1, 2 }));
    EXPECT_EQ (second.actions, first.actions);

    // A right click with no menu action enabled does nothing, not even the click action.
    window.mouseAt (*display, { 20, 15 }, rightButton);
    window.mouseAt (*display, { 20, 15 });
    EXPECT_EQ (first.actions.size(), 3);

    // An item's ID is the same bit that enables it. The click action 4 has no item, and the
    // separator comes before Set Name only when another item stands above it, so 64 alone gives
    // none.
    const struct { int enabled; const char* menu; } menus[] = {
        { 4 | 16 | 32, "Init=16 Reload=32" },
        { 64, "Set Name=64" },
        { 16 | 64, "Init=16 - Set Name=64" },
        { 8 | 16 | 32 | 64, "Save=8 Init=16 Reload=32 - Set Name=64" },
    };

    for (const auto& m : menus)
    {
        display->enabledActions = m.enabled;
        EXPECT_EQ (menuTexts (display->createActionMenu()).joinIntoString (" "), m.menu) << m.enabled;
    }

    // The menu itself: opened by a right click, an item picked with the keys, its code reported.
    // The menu opens inside the test's window rather than as a window of the desktop.
    struct MenuInWindow : DefaultLookAndFeel
    {
        // The menu becomes a child of the returned component, which lets the test find it among
        // the window's children.
        juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override { return parent; }
        juce::Component* parent = nullptr;
    } lookAndFeel;
    lookAndFeel.parent = &window;
    display->setLookAndFeel (&lookAndFeel);
    display->enabledActions = 4 | 8 | 16 | 32 | 64;
    second.removeSelf = true;

    for (int downs = 1; downs <= 3; ++downs)
    {
        // The item is picked at once, with the button still held: a menu outside a focused
        // window, or one that sees a slow release away from it, closes by itself.
        window.mouseAt (*display, { 20, 15 }, rightButton, false);
        // The display and the menu are the two children. A menu left open by an earlier pass would
        // make a third and fail here.
        ASSERT_EQ (window.getNumChildComponents(), 2) << downs;
        auto* menuWindow = window.getChildComponent (1);
        // Nothing is highlighted at first, so the first key press selects the first item: one
        // press gives Save (8), two give Init (16) and three give Reload (32).
        for (int i = 0; i < downs; ++i)
            menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        window.mouseAt (*display, { 20, 15 });
        // The choice is reported through the message queue, not inside keyPressed(). Three actions
        // were recorded before the loop, so the second pass waits for the fifth.
        pumpMessagesUntil ([&] { return first.actions.size() == 3 + downs; });
    }

    EXPECT_EQ (first.actions, juce::Array<int> ({ 4, 1, 2, 8, 16, 32 }));
    EXPECT_EQ (second.actions, juce::Array<int> ({ 4, 1, 2, 8 })); // removed itself while told
    // The look and feel is declared after the display and so is destroyed before it; the display
    // must let go of it first.
    display->setLookAndFeel (nullptr);
}

TEST (PresetNameDisplay, ShowsOnlyStringParametersAndHasNoArrowsUnlessAsked)
{
    SkinWithStrips s;
    auto display = s.build<PresetNameDisplay> (R"(<PresetNameDisplay param="Level"/>)");
    // Level is not a string parameter, so it is not attached at all and the text stays empty.
    EXPECT_EQ (display->getNumParameters(), 0);
    EXPECT_EQ (display->getText(), "");
    EXPECT_EQ (display->getPreviousButton(), nullptr);
    EXPECT_EQ (display->enabledActions, 4);
    EXPECT_EQ (display->getTextArea(), display->getLocalBounds().toFloat());
}

TEST (CheckBox, KeepsItsBoxAndTextApartAndTogglesItsParameterWithoutReportingIt)
{
    SkinWithStrips s;
    auto box = s.build<CheckBox> (R"(<CheckBox name="Sync" x="5" y="6" w="100" h="20" text="Sync"/>)");
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (5, 6, 100, 20));
    EXPECT_EQ (box->getButtonText(), "Sync");
    EXPECT_EQ (box->getNumParameters(), 0);

    // With text the box keeps to the left edge, so the text that starts at 1.2 x height is clear of it.
    EXPECT_EQ (box->getBoxBounds(), juce::Rectangle<int> (0, 0, 20, 20));
    // The tick is inset by 4 pixels on each side of the 20 pixel box, which leaves 12 x 12.
    EXPECT_EQ (box->getTickBounds(), juce::Rectangle<int> (4, 4, 12, 12));
    EXPECT_EQ (box->getTextBounds().getX(), 24);

    box->setColour (CheckBox::fillColourId, juce::Colours::blue);
    // Without an outline, and with fill and text in different colours, the pixel counts below can
    // tell the box from its text.
    box->setColour (CheckBox::outlineColourId, juce::Colours::transparentBlack);
    box->setColour (juce::Label::textColourId, juce::Colours::red);
    const auto image = StripFixtures::render (*box);
    // The box has 20 x 20 = 400 pixels, so more than half of them must be filled.
    EXPECT_GT (countPixels (image, juce::Colours::blue, box->getBoxBounds()), 200);
    EXPECT_EQ (countPixels (image, juce::Colours::red, box->getBoxBounds()), 0);
    EXPECT_GT (countPixels (image, juce::Colours::red, box->getTextBounds()), 10);

    auto untitled = s.build<CheckBox> (R"(<CheckBox w="100" h="20"/>)");
    // Without text the box is centred: (100 - 20) / 2 = 40.
    EXPECT_EQ (untitled->getBoxBounds(), juce::Rectangle<int> (40, 0, 20, 20));

    auto& power = s.parameters["Power"];
    ASSERT_TRUE (box->addParameter (&power));
    // Counts the edits that the box reports. The clicks below change the parameter, yet the count
    // must still be 0 at the end.
    EditCounter edits (*box);
    HeadlessDesktopWindow window (*box);
    window.clickOn (*box);
    EXPECT_TRUE (power.getBoolValue());
    EXPECT_TRUE (box->getToggleState());

    // The tick is drawn inside the box, which moved to the left edge when the text was set.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    box->sendLookAndFeelChange();
    EXPECT_GT (countPixels (StripFixtures::render (*box), theme->getColour (themeText), box->getTickBounds()), 10);
    window.clickOn (*box);
    EXPECT_FALSE (power.getBoolValue());
    EXPECT_EQ (edits.edits, 0);

    // The other direction: a change made at the parameter must reach the box without a click.
    setElsewhere (power, 1.0f);
    EXPECT_TRUE (box->getToggleState());
}

TEST (CheckBox, TheTickTakesTheThemesTextColourAndKeepsIt)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    theme->setTheme ("Dark");

    CheckBox box ("Box");
    box.setSize (40, 40);
    // Fill and outline are transparent, so that the counted pixels can come from the tick alone.
    box.setColour (CheckBox::fillColourId, juce::Colours::transparentBlack);
    box.setColour (CheckBox::outlineColourId, juce::Colours::transparentBlack);
    box.setToggleState (true, juce::dontSendNotification);
    box.updateIcon();
    // Sent after the icon has been made, because the tick has to keep the theme's colour through a
    // change of look and feel.
    box.sendLookAndFeelChange();

    EXPECT_GT (countPixels (StripFixtures::render (box), theme->getColour (themeText)), 30);
    // The theme object is shared, so Dark must not stay set for others that hold it.
    theme->setTheme ("Light");
}
