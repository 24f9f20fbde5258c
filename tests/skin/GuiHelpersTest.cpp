/*
 * Checks the small GUI helpers and widgets: naming and text utilities, the separator line, the
 * recolourable icon, the wrapping label, the styled text editor, and the toolkit widgets built
 * from skin elements. Drawing is checked by painting a component into an image at scale 1 and then
 * probing single pixels or counting those that differ from a background. Where a test needs a
 * look-and-feel, it is declared before the component that uses it and detached again at the end,
 * because components do not own it.
 */
#include <gtest/gtest.h>

#include "skin/BuiltInIcons.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/EmbeddedFonts.h"
#include "skin/GuiHelpers.h"
#include "skin/HorizontalLine.h"
#include "skin/Icon.h"
#include "skin/MultiLineText.h"
#include "skin/SkinAttributes.h"
#include "skin/StandardComponents.h"
#include "skin/TextEditorEx.h"
#include "tests/skin/PixelProbe.h"

TEST (GuiHelpers, UniqueNamesNumberTheFirstFreeCopy)
{
    struct Case { juce::StringArray names; const char* base; const char* expected; };
    // Names compare with case, so "my group" does not occupy "My Group". The lowest free number
    // wins: with (1) and (3) taken the result is (2), not (4). An empty base follows the same rule
    // and gives just the suffix.
    const Case cases[] = {
        { {}, "My Group", "My Group" },
        { { "my group" }, "My Group", "My Group" },
        { { "My Group" }, "My Group", "My Group (1)" },
        { { "My Group", "My Group (1)", "My Group (3)" }, "My Group", "My Group (2)" },
        { { "" }, "", " (1)" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (makeUniqueName (c.names, c.base), c.expected) << c.base;
}

TEST (GuiHelpers, UuidTextReadsTheFiveDigitGroupsWhateverTheSeparators)
{
    const juce::String canonical = "0f8fad5b-d9cb-469f-a165-70867728950e";
    const juce::Uuid expected (canonical);

    EXPECT_EQ (uuidFromText (canonical), expected);
    EXPECT_EQ (uuidFromText ("0f8fad5b_d9cb_469f_a165_70867728950e"), expected);
    // Text after the fifth group is ignored, so an id can be read from the front of a longer
    // string.
    EXPECT_EQ (uuidFromText ("0f8fad5b d9cb 469f a165 70867728950e trailing"), expected);
    // Text without digits gives the null id, which callers can test for.
    EXPECT_TRUE (uuidFromText ("").isNull());

    const juce::Font font = EmbeddedFonts::defaultFont();
    EXPECT_EQ (getMaxTextWidth (font, {}), 0);
    // The widest entry decides, whatever its place in the list, and its width is rounded up so
    // that the text still fits in whole pixels.
    EXPECT_EQ (getMaxTextWidth (font, { "a", "much longer text", "mid" }),
               (int) std::ceil (font.getStringWidthFloat ("much longer text")));
}

TEST (GuiHelpers, HorizontalLineKeepsItsHeightToItsMarginsAndDrawsTheSeparatorColour)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    theme->setTheme ("Light");

    HorizontalLine line;
    EXPECT_EQ (line.getPreferredHeight(), 11);
    line.fitHeight (80);
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 80, 11));
    // The order is top, left, bottom, right. The height becomes 2 + 1 + 3 = 6, one pixel being the
    // line itself, and the component is resized at once without another fitHeight call.
    line.setMargins ({ 2, 4, 3, 6 });
    EXPECT_EQ (line.getBounds(), juce::Rectangle<int> (0, 0, 80, 6));
    // A width of 0 is ignored and the earlier 80 stays.
    line.fitHeight (0);
    EXPECT_EQ (line.getWidth(), 80);

    const auto image = PixelProbe::paint (line, 1.0f);
    // With margins of 4 left and 6 right in a width of 80, the line covers x = 4 to 73 on row 2.
    // The probes take both end pixels, the first pixel outside each end, and the row above.
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 4, 2), theme->colours[themeSeparator].getARGB());
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 73, 2), theme->colours[themeSeparator].getARGB());
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 74, 2), 0u);
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 3, 2), 0u);
    EXPECT_EQ (PixelProbe::at (image, 1.0f, 10, 1), 0u);
}

TEST (GuiHelpers, IconsFollowTheirColourAndCopyTheirDrawable)
{
    Icon icon (createBuiltInIcon (24), juce::Colours::red);     // a filled square
    icon.setSize (32, 32);
    EXPECT_EQ (PixelProbe::at (PixelProbe::paint (icon, 1.0f), 1.0f, 16, 16), 0xffff0000u);

    icon.setColour (juce::Colours::blue);
    EXPECT_EQ (PixelProbe::at (PixelProbe::paint (icon, 1.0f), 1.0f, 16, 16), 0xff0000ffu);

    // The replacement must show in the icon's current blue, not in the colour it was created with.
    auto other = createBuiltInIcon (24);
    icon.setDrawable (other.get());
    // Destroyed before the next paint, so the icon has to be drawing from its own copy.
    other.reset();
    EXPECT_EQ (PixelProbe::at (PixelProbe::paint (icon, 1.0f), 1.0f, 16, 16), 0xff0000ffu);

    // Clearing the drawable keeps the colour, ready for the next drawable.
    icon.setDrawable (nullptr);
    EXPECT_EQ (icon.getDrawable(), nullptr);
    EXPECT_EQ (icon.getColour(), juce::Colours::blue);
}

TEST (GuiHelpers, MultiLineTextGrowsAsItNarrows)
{
    DefaultLookAndFeel lf;
    MultiLineText text ("The reverb model could not be loaded because its package is damaged.");
    text.setLookAndFeel (&lf);
    text.setFont (juce::Font (15.0f));

    text.updateHeight (0);
    EXPECT_EQ (text.getHeight(), 0);        // no width yet: nothing happens

    text.updateHeight (600);
    const int oneLine = text.getHeight();
    text.updateHeight (150);
    const int wrapped = text.getHeight();
    EXPECT_GT (oneLine, 10);
    // Wrapped text must need about two lines or more. The slack of 10 leaves room for height that
    // does not repeat with each line: if one line gives 20, the wrapped height must exceed 30.
    EXPECT_GT (wrapped, 2 * oneLine - 10);
    EXPECT_EQ (text.getWidth(), 150);

    // No updateHeight call follows: setText itself fits the height again at the current width of
    // 150.
    text.setText ("Short", juce::dontSendNotification);
    EXPECT_LE (text.getHeight(), oneLine);

    text.setColour (juce::Label::textColourId, juce::Colours::black);
    text.setText ("Wrapped text that needs at least two lines here", juce::dontSendNotification);
    const auto image = PixelProbe::paint (text, 1.0f);
    // Looks only at the lower half, so the second line must really be painted and not merely have
    // space kept for it.
    const auto lower = juce::Rectangle<int> (0, text.getHeight() / 2, 150, text.getHeight() / 2);
    EXPECT_GT (PixelProbe::countDifferent (image, 1.0f, lower, juce::Colours::transparentBlack), 20);
    text.setLookAndFeel (nullptr);
}

TEST (GuiHelpers, TextEditorExSwitchesReadOnlyStyleAndDimsWhenDisabled)
{
    DefaultLookAndFeel lf;
    TextEditorEx editor;
    editor.setLookAndFeel (&lf);

    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), lf.findColour (textEditorBackgroundColourId));
    // One call changes four things together: editing, the caret, keyboard focus and the background
    // colour.
    editor.setReadOnlyStyle (true);
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_FALSE (editor.isCaretVisible());
    EXPECT_FALSE (editor.getWantsKeyboardFocus());
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId),
               lf.findColour (textEditorReadOnlyBackgroundColourId));

    // Changes the size only; the typeface must stay that of the default font.
    editor.setFontHeight (20.0f);
    EXPECT_EQ (editor.getFont().getHeight(), 20.0f);
    EXPECT_EQ (editor.getFont().getTypefaceName(), EmbeddedFonts::defaultFont().getTypefaceName());

    editor.setEnabled (false);
    // 0x80 is half of the opaque 0xff, rounded up.
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId).getAlpha(), 0x80);
    editor.setLookAndFeel (nullptr);
}

TEST (StandardComponents, SkinElementsBuildThePlainToolkitWidgets)
{
    // Attribute values are stored as strings, as they would arrive from a document, so the builder
    // has to parse numbers, flags and colours itself.
    const auto element = [] (const char* type, std::initializer_list<std::pair<const char*, const char*>> attributes)
    {
        juce::ValueTree e (type);
        e.setProperty ("name", "w1", nullptr);
        for (const auto& a : attributes)
            e.setProperty (a.first, a.second, nullptr);
        return e;
    };

    std::unique_ptr<juce::Component> c (createStandardComponent (element ("Label", { { "x", "5" }, { "y", "6" },
                                                                                   { "text", "Hi" }, { "justification", "centred" },
                                                                                   { "txtCol", "FFFF0000" }, { "bold", "yes" } })));
    auto* label = dynamic_cast<juce::Label*> (c.get());
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getName(), "w1");
    // No "w" or "h" was given, so both sizes are 0 while the position is still applied.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (5, 6, 0, 0));
    EXPECT_EQ (label->getText(), "Hi");
    EXPECT_EQ (label->getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colours::red);
    EXPECT_TRUE (label->getFont().isBold());

    // Sizes that make no sense are brought into range: -20 becomes 0, and "1e30" is read as the
    // integer 1, since reading stops at the letter. Both "yes" and "1" count as true. The reset
    // deletes the label, so the pointer to it must not be used from here on.
    c.reset (createStandardComponent (element ("TextEditor", { { "w", "-20" }, { "h", "1e30" }, { "readOnly", "yes" },
                                                                { "multiline", "1" }, { "text", "abc" } })));
    auto* editor = dynamic_cast<juce::TextEditor*> (c.get());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 0, 1));
    EXPECT_TRUE (editor->isReadOnly());
    EXPECT_TRUE (editor->isMultiLine());
    EXPECT_EQ (editor->getText(), "abc");

    c.reset (createStandardComponent (element ("TextButton", { { "w", "80" }, { "h", "24" }, { "text", "OK" } })));
    auto* button = dynamic_cast<juce::TextButton*> (c.get());
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "OK");
    EXPECT_FALSE (button->getWantsKeyboardFocus());
    EXPECT_FALSE (button->getClickingTogglesState());

    for (auto* type : { "ComboBox", "ListBox", "Table", "TreeView" })
    {
        // The x value does not fit in 32 bits. It must end at the upper limit and not wrap to some
        // other number; the missing y becomes 0.
        c.reset (createStandardComponent (element (type, { { "x", "99999999999" }, { "w", "30" }, { "h", "40" } })));
        ASSERT_NE (c, nullptr) << type;
        EXPECT_EQ (c->getBounds(), juce::Rectangle<int> (SkinLimits::maxExtent, 0, 30, 40)) << type;
    }

    // An unknown element type gives null and no placeholder widget, so callers must check the
    // result.
    EXPECT_EQ (createStandardComponent (element ("Knob", {})), nullptr);
}
