/*
 * Checks the default look's decisions apart from the themed painting: colours, fonts, sizes, icons
 * and the geometry of small drawn parts. The look depends on shared state, namely the current
 * theme and the toolkit's default look, so several tests switch that state and then ask looks made
 * before and after the change. Sizes are compared with formulas worked out from the component's
 * height or the font's metrics. Drawn parts go into a small image whose pixels are then counted
 * inside and outside the expected area.
 */
#include <gtest/gtest.h>

#include "skin/BuiltInIcons.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/DrawingHelpers.h"
#include "skin/EmbeddedFonts.h"
#include "skin/SvgIcons.h"
#include "tests/skin/PixelProbe.h"

TEST (DefaultLookAndFeel, EveryLookFollowsTheThemeIncludingOnesMadeAfterTheSwitch)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    theme->setTheme ("Light");
    // This look is made under Light and the other one under Dark, so the shared expectations in
    // the loop prove that an existing look is updated as well as a new one.
    DefaultLookAndFeel before;
    juce::Label ownColour;
    ownColour.setLookAndFeel (&before);
    // A colour set on the component itself takes precedence over the one in its look, so a theme
    // switch must not touch it.
    ownColour.setColour (juce::Label::textColourId, juce::Colours::green);

    theme->setTheme ("Dark");
    DefaultLookAndFeel after;

    for (auto* lf : { &before, &after })
    {
        EXPECT_EQ (lf->findColour (juce::Label::textColourId).getARGB(), 0xffbbbbbbu);
        EXPECT_EQ (lf->findColour (juce::TooltipWindow::backgroundColourId).getARGB(), 0xffbbbbbbu);
        EXPECT_EQ (lf->findColour (windowBackgroundColourId).getARGB(), 0xff5e5e5eu);
        EXPECT_EQ (lf->findColour (displayTextColourId).getARGB(), 0xffbbbbbbu);
        EXPECT_EQ (lf->findColour (activityIconColourId).getARGB(), 0xfff06464u);
        EXPECT_TRUE (lf->findColour (textEditorReadOnlyBackgroundColourId).isTransparent());
    }

    // A component's own colour survives the switch.
    EXPECT_EQ (ownColour.findColour (juce::Label::textColourId), juce::Colours::green);

    // Switching back covers the opposite direction: the look made under Dark now has to report the
    // Light colours.
    theme->setTheme ("Light");
    EXPECT_EQ (before.findColour (juce::Label::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (after.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xffc9c9c9u);
    ownColour.setLookAndFeel (nullptr);
}

TEST (DefaultLookAndFeel, FontsComeFromTheEmbeddedFacesAndMissingFamiliesFallBackToThem)
{
    DefaultLookAndFeel lf;
    const auto regular = EmbeddedFonts::getDefaultTypeface();
    const auto bold = EmbeddedFonts::getBoldTypeface();
    ASSERT_NE (regular, nullptr);
    ASSERT_NE (bold, nullptr);
    EXPECT_EQ (regular->getName(), "DejaVu Sans");
    EXPECT_GT (EmbeddedFonts::defaultFont().getStringWidthFloat ("Korvalin"), 20.0f);
    EXPECT_EQ (EmbeddedFonts::defaultFont().getHeight(), 14.0f);
    EXPECT_TRUE (lf.getBoldFont().isBold());
    EXPECT_EQ (lf.getWindowTitleFont().getHeight(), 15.0f);

    // Any family, one this system may have or not and the toolkit's placeholder alike, draws
    // with the embedded face, with real glyphs.
    for (auto* family : { "Tahoma", "Lucida Grande", "Helvetica Neue", "DejaVu Sans", "<Sans-Serif>" })
    {
        const juce::Font asked (family, 14.0f, juce::Font::plain);
        // The same typeface object is expected, not merely one with the same name, so no system
        // font can slip in.
        EXPECT_EQ (lf.getTypefaceForFont (asked), regular) << family;
        EXPECT_EQ (lf.getTypefaceForFont (juce::Font (family, 14.0f, juce::Font::bold)), bold) << family;

        // Fonts asked for by name anywhere in the program resolve through the live look.
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &lf);
        // JUCE resolves a font's typeface through the default look, which is why that look must be
        // lf here. Equal widths show that measuring text really uses the embedded face.
        EXPECT_NEAR (asked.getStringWidthFloat ("Room Damping"),
                     EmbeddedFonts::defaultFont().getStringWidthFloat ("Room Damping"), 0.01f) << family;

    }
    EXPECT_NEAR (EmbeddedFonts::makeFont (14.0f).getStringWidthFloat ("Room Damping"),
                 EmbeddedFonts::defaultFont().getStringWidthFloat ("Room Damping"), 0.01f);
}

TEST (DefaultLookAndFeel, TheDefaultLookPassesToAnotherLiveOneAndBackToTheToolkits)
{
    // Taken before any look of this test exists, so the last check can tell whether the toolkit's
    // own default came back.
    auto* toolkitDefault = &juce::LookAndFeel::getDefaultLookAndFeel();
    {
        // Held by pointer so that it can be destroyed while the second look is still alive. The
        // first look keeps the default role until then, even though another one was made after it.
        auto first = std::make_unique<DefaultLookAndFeel>();
        DefaultLookAndFeel second;
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), first.get());
        first.reset();
        EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &second);
    }
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), toolkitDefault);
}

TEST (DefaultLookAndFeel, SizesComeFromTheComponentAndTheFontMetrics)
{
    DefaultLookAndFeel lf;

    juce::TextButton button ("Save");
    button.setLookAndFeel (&lf);
    // A visible outline takes one pixel at the top and bottom, so the text height is 0.8 * (30 -
    // 2) = 22.4; with a transparent outline it is 0.8 * 30 = 24.
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 30).getHeight(), 0.8f * 28.0f);
    button.setColour (buttonOutlineColourId, juce::Colours::transparentBlack);
    EXPECT_FLOAT_EQ (lf.getTextButtonFont (button, 30).getHeight(), 0.8f * 30.0f);
    const auto font = lf.getTextButtonFont (button, 30);
    // The width is the text's, rounded up, plus the button's height as padding.
    EXPECT_EQ (lf.getTextButtonWidthToFitText (button, 30),
               (int) std::ceil (font.getStringWidthFloat ("Save")) + 30);
    button.setLookAndFeel (nullptr);

    juce::Label label;
    label.setLookAndFeel (&lf);
    label.setSize (100, 20);
    label.setBorderSize ({ 1, 2, 1, 2 });
    // Both label cases leave 18 of 20 pixels, once through borders of 1 + 1 and once through a
    // visible outline without vertical borders, so the font is 14.4 high either way.
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 0.8f * 18.0f);
    label.setColour (juce::Label::outlineColourId, juce::Colours::red);
    label.setBorderSize ({ 0, 2, 0, 2 });
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 0.8f * 18.0f);
    label.setLookAndFeel (nullptr);

    struct MenuCase { bool separator; int standard; int width, height; float fontHeight; };
    // A standard height of 0 means that none was given. A separator then is 11 high, otherwise
    // half the standard, 30 / 2 = 15. A text row takes the standard height, or 24 without one; its
    // font is 16 at most and shrinks in low rows, 12 / 1.3 being about 9.2. The -1 widths are
    // placeholders, as text widths are computed in the loop.
    const MenuCase menuCases[] = {
        { true, 0, 50, 11, 0 }, { true, 30, 50, 15, 0 },
        { false, 0, -1, 24, 16.0f }, { false, 12, -1, 12, 12.0f / 1.3f }, { false, 40, -1, 40, 16.0f },
    };

    for (const auto& c : menuCases)
    {
        int w = 0, h = 0;
        lf.getIdealPopupMenuItemSize ("Import...", c.separator, c.standard, w, h);
        EXPECT_EQ (h, c.height) << c.standard;

        if (c.separator)
        {
            EXPECT_EQ (w, c.width);
        }
        else
        {
            auto f = lf.getPopupMenuFont();
            f.setHeight (c.fontHeight);
            // The margin grows with the row: 24 * 2.5 = 60 pixels are added to the text, 30 for a
            // 12-pixel row and 100 for a 40-pixel one.
            EXPECT_EQ (w, (int) (c.height * 2.5f) + f.getStringWidth ("Import...")) << c.standard;
        }
    }
}

TEST (DefaultLookAndFeel, ComboBoxArrowSitsInTheSquareAtTheRightEnd)
{
    DefaultLookAndFeel lf;
    juce::ComboBox box;
    box.setLookAndFeel (&lf);
    box.setSize (100, 24);
    // A white box without an outline leaves the caret as the sole thing that differs from the
    // background.
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);

    auto image = PixelProbe::makeImage (100, 24, 1.0f);
    {
        juce::Graphics g (image);
        lf.drawComboBox (g, 100, 24, false, 76, 0, 24, 24, box);
    }

    // The black caret lies inside (83, 7, 10, 10) and nowhere else.
    const juce::Rectangle<int> arrow (83, 7, 10, 10);
    EXPECT_GT (PixelProbe::countDifferent (image, 1.0f, arrow, juce::Colours::white), 10);
    EXPECT_EQ (PixelProbe::countDifferent (image, 1.0f, { 4, 4, 78, 16 }, juce::Colours::white), 0);
    EXPECT_EQ (PixelProbe::countDifferent (image, 1.0f, { 94, 4, 4, 16 }, juce::Colours::white), 0);
    box.setLookAndFeel (nullptr);
}

TEST (DrawingHelpers, OutlinesStayInsideAndTinyRectanglesFillNothing)
{
    auto image = PixelProbe::makeImage (12, 12, 1.0f);
    {
        juce::Graphics g (image);
        // A 1-pixel outline uses up the whole box, which is why red, the fill colour, must not
        // show.
        fillAndOutlineRoundedRect (g, { 5, 5, 1, 1 }, juce::Colours::red, juce::Colours::blue, 4.0f, 1.0f);
    }
    // The inner rectangle of a 1 x 1 box is empty: no fill colour anywhere.
    EXPECT_EQ (PixelProbe::countExactly (image, 1.0f, image.getBounds(), juce::Colours::red), 0);

    image.clear (image.getBounds());
    {
        juce::Graphics g (image);
        drawRoundedRectOutlineColoured (g, { 1, 1, 10, 10 }, juce::Colours::blue, 4.0f, 1.0f);
    }
    // The rectangle covers pixels 1 to 10. Blue on row 1 and nothing on row 0 or column 11 shows
    // that the line is drawn inside the edge and not centred on it.
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 6, 1), 0xff0000ffu);
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 6, 0), 0u);
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 11, 6), 0u);

    juce::TextButton button;
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0x40ff0000));
    button.setEnabled (false);
    // Disabling sets the alpha to one half instead of multiplying it: 0x40 becomes 0x80, where a
    // product would give 0x20.
    EXPECT_EQ (buttonTextColour (button).getAlpha(), 0x80);
    EXPECT_EQ (chooseStateColour (true, false, juce::Colours::red, juce::Colours::blue).getARGB(), 0x80ff0000u);
    EXPECT_EQ (translucentIf (juce::Colours::red, true).getAlpha(), juce::Colours::red.withAlpha (0.15f).getAlpha());
}

TEST (BuiltInIcons, TablesHoldEveryIconAndNothingElse)
{
    for (int i = 0; i < numBuiltInIcons; ++i)
    {
        auto icon = createBuiltInIcon (i);
        ASSERT_NE (icon, nullptr) << i;
        EXPECT_FALSE (icon->getDrawableBounds().isEmpty()) << i;
    }

    // Indices past the end and below zero give null, so callers can pass an unchecked index and
    // test the result.
    EXPECT_EQ (createBuiltInIcon (29), nullptr);
    EXPECT_EQ (createBuiltInIcon (-1), nullptr);
    EXPECT_EQ (createBuiltInIcon (17)->getDrawableBounds(), createBuiltInIcon (18)->getDrawableBounds());

    for (auto id : { WidgetIconId::imgAnim, WidgetIconId::imgKnob, WidgetIconId::imgSlider, WidgetIconId::enumDisplay,
                     WidgetIconId::imgMixer, WidgetIconId::imgSwitch, WidgetIconId::imgButton, WidgetIconId::include })
        EXPECT_NE (createWidgetIconDrawable ((int) id), nullptr) << id;

    EXPECT_EQ (createWidgetIconDrawable (12345), nullptr);

    // The svg element has to be the root of the text. One nested in another document, text that
    // does not parse and a null pointer all give null.
    EXPECT_EQ (createDrawableFromSvgText ("<html><svg/></html>"), nullptr);
    EXPECT_EQ (createDrawableFromSvgText ("not xml at all"), nullptr);
    EXPECT_EQ (createDrawableFromSvgText (nullptr), nullptr);

    DefaultLookAndFeel lf;
    EXPECT_FALSE (lf.getTickShape (10.0f).isEmpty());
    EXPECT_NE (lf.getDefaultFolderImage(), nullptr);
    EXPECT_NE (lf.getDefaultDocumentFileImage(), nullptr);
    // The caller owns the button that JUCE's factory method returns, hence the unique_ptr.
    std::unique_ptr<juce::Button> goUp (lf.createFileBrowserGoUpButton());
    ASSERT_NE (goUp, nullptr);
    EXPECT_FALSE (goUp->getWantsKeyboardFocus());
}

TEST (DefaultSliderLAF, ThumbsAreNarrowAndSitOnTheirPositions)
{
    DefaultLookAndFeel lf;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);

    // A single thumb is placed by pos, while the two-value style uses min and max; the values a
    // style does not use are 0 here.
    struct Case { juce::Slider::SliderStyle style; float pos, min, max; std::vector<int> inked, clear; };
    // The listed columns are the first and last of each thumb and their outer neighbours: position
    // 50 gives columns 46 to 53, a minimum of 30 gives 23 to 30 and a maximum of 70 gives 70 to
    // 77.
    const Case cases[] = {
        // One 8-pixel thumb starting 4 pixels left of the position.
        { juce::Slider::LinearHorizontal, 50.0f, 0.0f, 0.0f, { 46, 53 }, { 45, 54, 20 } },
        // Two thumbs: one ending at the minimum, one starting at the maximum.
        { juce::Slider::TwoValueHorizontal, 0.0f, 30.0f, 70.0f, { 23, 30, 70, 77 }, { 22, 31, 50, 69, 78 } },
    };

    for (const auto& c : cases)
    {
        auto image = PixelProbe::makeImage (100, 20, 1.0f);
        {
            juce::Graphics g (image);
            lf.drawLinearSliderThumb (g, 0, 0, 100, 20, c.pos, c.min, c.max, c.style, slider);
        }

        for (int x : c.inked)
            EXPECT_GT (image.getPixelAt (x, 10).getAlpha(), 0x40) << x;
        for (int x : c.clear)
            EXPECT_EQ (image.getPixelAt (x, 10).getAlpha(), 0) << x;
    }
}

TEST (DefaultLookAndFeel, FileRowsShowSizeAndTimeOnlyForFilesInWideRows)
{
    DefaultLookAndFeel lf;
    juce::TimeSliceThread thread ("file rows");
    // The list exists because drawFileBrowserRow needs a component to refer to; its thread is not
    // started and no directory is set.
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);

    struct Case { int width; bool directory; bool columns; };
    // The columns need a row wider than 450 pixels, so 450 and 451 sit on either side of the
    // limit. A directory lacks them even at 600.
    const Case cases[] = { { 450, false, false }, { 451, false, true }, { 600, true, false } };

    for (const auto& c : cases)
    {
        auto image = PixelProbe::makeImage (c.width, 20, 1.0f);
        {
            juce::Graphics g (image);
            lf.drawFileBrowserRow (g, c.width, 20, {}, "Hall", nullptr, "12 KB", "1 Jan 2026",
                                   c.directory, false, 0, list);
        }

        // Size and time begin at 70 percent of the width, for 451 pixels at 316, well to the right
        // of the name area probed below, which ends at 92.
        const int sizeX = juce::roundToInt ((float) c.width * 0.7f);
        const juce::Rectangle<int> columns (sizeX, 0, c.width - sizeX, 20);
        EXPECT_GT (PixelProbe::countDifferent (image, 1.0f, { 32, 0, 60, 20 }, {}), 20) << c.width;   // the name
        EXPECT_GT (PixelProbe::countDifferent (image, 1.0f, { 2, 2, 28, 16 }, {}), 20) << c.width;    // the icon
        EXPECT_EQ (PixelProbe::countDifferent (image, 1.0f, columns, {}) > 0, c.columns) << c.width;
    }

    // Scroll-bar arrows exist for the four directions only.
    juce::ScrollBar bar (true);
    // Runs one step past both ends of the range 0 to 3, where nothing may be drawn.
    for (int direction = -1; direction <= 4; ++direction)
    {
        auto image = PixelProbe::makeImage (13, 13, 1.0f);
        {
            juce::Graphics g (image);
            lf.drawScrollbarButton (g, bar, 13, 13, direction, true, false, false);
        }
        const bool drawn = PixelProbe::countDifferent (image, 1.0f, image.getBounds(), {}) > 0;
        EXPECT_EQ (drawn, direction >= 0 && direction <= 3) << direction;
    }
}
