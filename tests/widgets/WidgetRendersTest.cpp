// Not run by the suite: renders the widgets at 100 % and 200 % in both themes into PNG files for
// looking at while working on them. Run with
//   korvalin_tests --gtest_also_run_disabled_tests --gtest_filter='*WidgetRenders*'
// and find the files in the system's temporary folder, "korvalin-widget-renders".

#include "browser/ActivityHeader.h"
#include "browser/IconButton.h"
#include "browser/SearchInput.h"
#include "skin/DefaultLookAndFeel.h"
#include "tests/widgets/WidgetFixtures.h"
#include "widgets/CheckBox.h"
#include "widgets/ImgButton.h"
#include "widgets/ImgKnob.h"
#include "widgets/PresetNameDisplay.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;

// Builds one board of widgets per theme and paints it twice, so a run leaves four files:
// Light-100.png, Light-200.png, Dark-100.png and Dark-200.png. The body asserts nothing about the
// pictures; they are judged by eye.
TEST (WidgetRenders, DISABLED_WritesPngsOfEveryWidgetAtBothScalesAndThemes)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("korvalin-widget-renders");
    folder.createDirectory();

    // The pointer leads to the one theme object shared by all its holders in the process, so a
    // theme set here is also what the widgets see.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    DefaultLookAndFeel lookAndFeel;

    for (auto* themeName : { "Light", "Dark" })
    {
        // The theme is switched before the skin and widgets exist, so colours read during
        // construction already belong to it.
        theme->setTheme (themeName);
        SkinWithStrips s;

        juce::Component board;
        board.setSize (460, 260);
        board.setLookAndFeel (&lookAndFeel);

        auto knob = s.build<ImgKnob> (R"(<ImgKnob x="10" y="10" img="knob_101.png" param="Level"/>)");
        // No image of this name was added to the skin, so this knob shows how the widget draws
        // without its picture.
        auto missing = s.build<ImgKnob> (R"(<ImgKnob x="50" y="10" img="missing.png"/>)");
        auto button = s.build<ImgButton> (R"(<ImgButton x="120" y="10" img="button_2.png"/>)");
        auto text = s.build<TextDisplay> (R"(<TextDisplay x="10" y="80" w="200" h="30" param="Gain" txtCol="FFE8E8E8" bkgCol="FF303030" shdCol="FF3A3A3A" shadow="8888888"/>)");
        auto preset = s.build<PresetNameDisplay> (R"(<PresetNameDisplay x="230" y="80" w="200" h="30" showPrevNext="1" txtCol="FFE8E8E8" bkgCol="FF303030"/>)");
        preset->setText ("Large Hall with a long name");
        preset->getPreviousButton()->setVisible (true);
        preset->getNextButton()->setVisible (true);
        auto box = s.build<CheckBox> (R"(<CheckBox x="10" y="130" w="120" h="20" text="Sync tempo"/>)");
        box->setToggleState (true, juce::dontSendNotification);
        // The state above was set without a notification, so the icon is brought up to date by
        // hand.
        box->updateIcon();
        auto plainBox = s.build<CheckBox> (R"(<CheckBox x="140" y="130" w="20" h="20"/>)");

        ActivityHeader header ("Filter");
        header.setBounds (10, 170, 200, 22);
        PaneBlockHeader tags ("Tags");
        tags.setBounds (10, 196, 200, 22);
        tags.getArrowButton().setToggleState (false, juce::dontSendNotification);
        SearchInput search ("Search");
        search.setBounds (230, 170, 200, 22);
        search.setText ("room");
        search.getClearButton().setVisible (true);
        IconButton heart (*theme->heartIcon);
        heart.setBounds (230, 200, 24, 24);
        IconButton pin (*theme->pinIcon);
        pin.setBounds (260, 200, 24, 24);
        pin.setToggleState (true, juce::dontSendNotification);

        for (juce::Component* c : std::initializer_list<juce::Component*> { knob.get(), missing.get(), button.get(), text.get(), preset.get(),
                                                                             box.get(), plainBox.get(), &header, &tags, &search, &heart, &pin })
            board.addAndMakeVisible (c);

        // The look-and-feel was set while the board was still empty; this passes the change on to
        // the children added since.
        board.sendLookAndFeelChange();

        for (auto scale : { 1.0f, 2.0f })
        {
            // Only the image grows with the scale, to 920 x 520 at 2.0; the board keeps its 460 x
            // 260 layout.
            juce::Image image (juce::Image::ARGB, (int) (460 * scale), (int) (260 * scale), true);
            juce::Graphics g (image);
            g.fillAll (theme->getColour (themeWindowBackground));
            // Added after the fill, the transform enlarges the painting itself, so text and
            // outlines are drawn at the target resolution rather than stretched from a small
            // picture.
            g.addTransform (juce::AffineTransform::scale (scale));
            board.paintEntireComponent (g, false);
            StripFixtures::writePng (image, folder.getChildFile (juce::String (themeName) + "-" + juce::String ((int) (scale * 100)) + ".png"));
        }

        // The board owns neither the widgets nor the look-and-feel, so it lets go of both before
        // the pass ends.
        board.removeAllChildren();
        board.setLookAndFeel (nullptr);
    }

    // The theme object is shared, so a later test in the same run would otherwise start in Dark.
    theme->setTheme ("Light");
}
