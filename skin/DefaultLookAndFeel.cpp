/*
 * Gives buttons, labels, text fields and combo boxes their flat look and keeps their colours in
 * step with the shared theme. Construction parses the icons, subscribes to the theme, builds the
 * arrow shapes and then runs applyTheme, which copies theme slots into colour ids; a theme change
 * runs the same copy again. Labels, editors and combo boxes look their colours up by id, so a
 * single component can override one, while toggle buttons read the theme directly. A list of live
 * looks, shared by all instances, decides which one is the toolkit's default as looks come and go.
 */
#include "skin/DefaultLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include "skin/BuiltInIcons.h"
#include "skin/DrawingHelpers.h"
#include "skin/EmbeddedFonts.h"
#include "skin/SvgIcons.h"

namespace
{
constexpr float cornerSize = 4.0f;
// Negative so that it cannot be a real slot. It must be tested before the slot is used as an
// index, because -1 cast to size_t becomes a huge number.
constexpr int transparentSlot = -1;

// Every colour id the theme drives and the slot it takes (transparentSlot: transparent black).
struct ThemedColour { int colourId; int slot; };

// A new row here is enough to make a colour id follow the theme. A value set by hand on the look
// for one of these ids lasts only until the next applyTheme.
const ThemedColour themedColours[] = {
    { buttonOutlineColourId, themeButtonOutline },
    { buttonOutlineOnColourId, themeButtonOutline },
    { windowBackgroundColourId, themeWindowBackground },
    { windowFrameColourId, themeWindowFrame },
    { activityIconColourId, themeAccent },
    { textEditorTextColourId, themeText },
    { textEditorBackgroundColourId, themeFieldBackground },
    { textEditorReadOnlyBackgroundColourId, transparentSlot },
    { juce::Label::textColourId, themeText },
    { juce::Label::outlineColourId, transparentSlot },
    { juce::Label::backgroundColourId, transparentSlot },
    { juce::TextEditor::backgroundColourId, themeFieldBackground },
    { juce::TextEditor::textColourId, themeText },
    { juce::TextEditor::outlineColourId, themeFieldOutline },
    { juce::TextEditor::highlightColourId, themeHighlight },
    { juce::CaretComponent::caretColourId, themeText },
    { juce::ComboBox::backgroundColourId, themeFieldBackground },
    { juce::ComboBox::outlineColourId, themeFieldOutline },
    // The combo box's own text and caret follow the field's text, so Dark fields stay legible.
    { juce::ComboBox::textColourId, themeText },
    { juce::ComboBox::arrowColourId, themeText },
    { checkBoxOutlineColourId, themeFieldOutline },
    { checkBoxFillColourId, themeFieldBackground },
    { juce::TextButton::buttonColourId, themeButtonFace },
    { juce::TextButton::buttonOnColourId, themeHighlight },
    { juce::TextButton::textColourOnId, themeAccent },
    { juce::TextButton::textColourOffId, themeAccent },
    { juce::PopupMenu::backgroundColourId, themeWindowBackground },
    { juce::PopupMenu::highlightedBackgroundColourId, themeHighlight },
    { juce::PopupMenu::textColourId, themeText },
    { displayTextColourId, themeText },
    { juce::ScrollBar::thumbColourId, themeScrollThumb },
    { juce::TooltipWindow::backgroundColourId, themeText },
    { juce::TooltipWindow::textColourId, themeFieldBackground },
    { juce::TooltipWindow::outlineColourId, themeFieldOutline },
};

// The live look-and-feels, oldest first. One of them is the toolkit's default while any lives:
// the toolkit resolves every font through its default look-and-feel, and only ours sends a
// family this system lacks to the embedded faces instead of to an empty face.
juce::Array<DefaultLookAndFeel*>& liveLooks()
{
    // Built on the first call, so it exists before the first look registers itself. The pointers
    // do not own the looks; each destructor takes its own entry out.
    static juce::Array<DefaultLookAndFeel*> looks;
    return looks;
}

// Enabled: alpha 1; disabled: alpha 0.5 (the alpha is replaced).
juce::Colour dimmed (juce::Colour c, bool enabled) { return c.withAlpha (enabled ? 1.0f : 0.5f); }

// Disabled: alpha halved.
juce::Colour faded (juce::Colour c, bool enabled) { return enabled ? c : c.withMultipliedAlpha (0.5f); }

// The transparency test has to come before dimmed, which replaces the alpha: transparent black on
// an enabled component would otherwise come out as opaque black. For the same reason a
// half-transparent colour is painted fully opaque while the component is enabled.
void fillRoundedIfVisible (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, bool enabled)
{
    if (! colour.isTransparent())
        fillRoundedRectColoured (g, r, dimmed (colour, enabled), cornerSize);
}

void outlineRoundedIfVisible (juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour, bool enabled)
{
    if (! colour.isTransparent())
        drawRoundedRectOutlineColoured (g, r, dimmed (colour, enabled), cornerSize, 1.0f);
}

} // namespace

//==============================================================================
DefaultLookAndFeel::DefaultLookAndFeel()
{
    // The icons come before applyTheme below, which recolours the combo arrow.
    folderIcon = createDrawableFromSvgText (LookAndFeelIconText::folder);
    documentIcon = createDrawableFromSvgText (LookAndFeelIconText::document);
    comboArrowIcon = createDrawableFromSvgText (LookAndFeelIconText::comboCaret);

    // Paired with removeListener in the destructor. The theme is shared and can outlive this look,
    // so a registration left behind would call a destroyed object.
    theme->addListener (this);

    // Fitted text is shortened or wrapped, never squeezed sideways.
    juce::Font::setDefaultMinimumHorizontalScaleFactor (1.0f);

    // These colours are fixed: none of the ids is in themedColours, so a theme change leaves them
    // as set here.
    setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::black);
    setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xffeb6e2a));
    setColour (frameBackgroundColourId, juce::Colour());
    setColour (frameBorderColourId, juce::Colours::black);
    setColour (frameTextColourId, juce::Colours::white);
    setColour (juce::DrawableButton::backgroundColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::DrawableButton::backgroundOnColourId, juce::Colour (0xfff0f0f0));
    setColour (juce::DrawableButton::textColourId, juce::Colours::black);
    setColour (aboutWindowBackgroundColourId, juce::Colours::black);
    setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0xffff6c00).brighter (0.6f));
    setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, juce::Colour (0xffff6c00));

    // An upward arrow around the centre (6.5, 6.5): the shaft runs from x 4 to 9, the head from
    // 1.75 to 11.25 with its tip at y 1.6. The other three are copies turned clockwise about that
    // centre, so a quarter turn moves the tip from (6.5, 1.6) to (11.4, 6.5), pointing right.
    arrowUp.startNewSubPath (4.0f, 11.0f);
    arrowUp.lineTo (4.0f, 8.0f);
    arrowUp.lineTo (1.75f, 8.0f);
    arrowUp.lineTo (6.5f, 1.6f);
    arrowUp.lineTo (11.25f, 8.0f);
    arrowUp.lineTo (9.0f, 8.0f);
    arrowUp.lineTo (9.0f, 11.0f);
    arrowUp.closeSubPath();

    const auto quarterTurn = juce::MathConstants<float>::halfPi;
    arrowRight = arrowUp;
    arrowRight.applyTransform (juce::AffineTransform::rotation (quarterTurn, 6.5f, 6.5f));
    arrowDown = arrowUp;
    arrowDown.applyTransform (juce::AffineTransform::rotation (2.0f * quarterTurn, 6.5f, 6.5f));
    arrowLeft = arrowUp;
    arrowLeft.applyTransform (juce::AffineTransform::rotation (3.0f * quarterTurn, 6.5f, 6.5f));

    // A virtual call inside a constructor runs this class's version. A derived look that overrides
    // applyTheme has to call it again from its own constructor to get its colours at start.
    applyTheme();

    liveLooks().add (this);

    // Only the first live look takes over as default; later ones just queue up in the list.
    if (liveLooks().size() == 1)
    {
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        // Faces looked up before (possibly empty ones) are looked up again through this one.
        juce::Typeface::clearTypefaceCache();
    }
}

DefaultLookAndFeel::~DefaultLookAndFeel()
{
    // Removed before the successor is chosen, so that getFirst cannot return the look being
    // destroyed.
    liveLooks().removeFirstMatchingValue (this);

    // Nothing changes when another look is the default. With A, B and C alive and A the default,
    // destroying B leaves A in place, while destroying A promotes B, the oldest survivor.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
    {
        // With no look left, nullptr hands the role back to the toolkit's own look. The cache is
        // cleared afterwards so that faces are looked up again through the new default.
        juce::LookAndFeel::setDefaultLookAndFeel (liveLooks().isEmpty() ? nullptr : liveLooks().getFirst());
        juce::Typeface::clearTypefaceCache();
    }

    theme->removeListener (this);
}

void DefaultLookAndFeel::themeChanged()
{
    // Goes through the virtual method, so a derived look's override runs on each theme change.
    applyTheme();
}

void DefaultLookAndFeel::applyTheme()
{
    for (const auto& entry : themedColours)
        setColour (entry.colourId, entry.slot == transparentSlot ? juce::Colour() : theme->colours[(size_t) entry.slot]);

    // Stays black in every theme, so it is set here and not through the table, which can only name
    // theme slots or transparency.
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);

    if (comboArrowIcon != nullptr)
    {
        // replaceColour finds parts by their exact present colour, so the last colour applied must
        // be remembered. Going from black to white and then to grey, the second change has to
        // search for white; searching for black again would find nothing. The member starts as
        // black, the colour searched for the first time.
        comboArrowIcon->replaceColour (comboArrowColour, theme->colours[themeText]);
        comboArrowColour = theme->colours[themeText];
    }
}

//==============================================================================
juce::Font DefaultLookAndFeel::getDefaultFont() { return EmbeddedFonts::defaultFont(); }
juce::Font DefaultLookAndFeel::getBoldFont()    { return EmbeddedFonts::boldFont(); }
juce::Font DefaultLookAndFeel::getPlainFont()   { return EmbeddedFonts::defaultFont(); }

// Measuring and drawing of text buttons both go through these two factors, so an override changes
// them together. The indent factor also places the circle of toggle buttons and widens tabs.
float DefaultLookAndFeel::getButtonFontHeightFactor() { return 0.8f; }
float DefaultLookAndFeel::getButtonTextIndentFactor() { return 0.5f; }

juce::Font DefaultLookAndFeel::getWindowTitleFont()
{
    return EmbeddedFonts::boldFont().withHeight (15.0f);
}

juce::Typeface::Ptr DefaultLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    return EmbeddedFonts::typefaceFor (font);
}

//==============================================================================
juce::Font DefaultLookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // An outline takes one pixel at the top and one at the bottom. A 22-pixel button with an
    // outline gets 0.8 * 20 = 16-pixel text, one without gets 17.6.
    const int inset = findOwnColour (button, buttonOutlineColourId).isTransparent() ? 0 : 2;
    return EmbeddedFonts::buttonFont().withHeight (getButtonFontHeightFactor() * (float) (buttonHeight - inset));
}

void DefaultLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                               const juce::Colour& backgroundColour, bool, bool down)
{
    // A pressed button is darkened first, then dimmed sets the alpha. A transparent background
    // skips the fill, but the focus outline call below still runs, after the fill so that it lies
    // on top.
    if (! backgroundColour.isTransparent())
        fillRoundedRectColoured (g, button.getLocalBounds(),
                                 dimmed (darkerIf (backgroundColour, down), button.isEnabled()), cornerSize);

    drawButtonFocusOutline (g, button);
}

void DefaultLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const int height = button.getHeight();
    const int indent = (int) (getButtonTextIndentFactor() * (float) height);
    // A button 100 wide and 20 high has an indent of 10 and leaves 80 pixels for the text. The
    // lower limit of 0 covers buttons narrower than both indents together.
    const juce::Rectangle<int> area (indent, 0, juce::jmax (0, button.getWidth() - 2 * indent), height);

    const auto font = getTextButtonFont (button, height);
    g.setColour (dimmed (buttonTextColour (button), button.isEnabled()));
    g.setFont (font);
    g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}

int DefaultLookAndFeel::getTextButtonWidthToFitText (juce::TextButton& button, int buttonHeight)
{
    // Must use the same font and indents as drawButtonText, or fitted buttons would cut their
    // text. Both indents are truncated as one sum here: at height 25 this adds 25 pixels while
    // drawing uses 12 on each side, so rounding can only leave room to spare.
    const auto font = getTextButtonFont (button, buttonHeight);
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText()))
         + (int) (getButtonTextIndentFactor() * (float) buttonHeight * 2.0f);
}

void DefaultLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto height = (float) button.getHeight();
    const auto diameter = 0.8f * height;
    const auto alpha = button.isEnabled() ? 1.0f : 0.5f;
    // At height 20 the circle is 16 wide and sits at x 10, y 2.
    const juce::Rectangle<float> circle (getButtonTextIndentFactor() * height, (height - diameter) / 2.0f,
                                         diameter, diameter);

    g.setColour (theme->colours[themeSeparator].withAlpha (alpha));
    // Pulled in by half the line width, so the one-pixel stroke stays inside the circle's bounds;
    // the fill below starts at the stroke's inner edge.
    g.drawEllipse (circle.reduced (0.5f), 1.0f);
    g.setColour (theme->colours[themeFieldBackground].withAlpha (alpha));
    g.fillEllipse (circle.reduced (1.0f));

    if (button.getToggleState())
    {
        g.setColour (theme->colours[themeText].withAlpha (alpha));
        // A quarter of the diameter off each side leaves a dot half as wide as the circle, 8
        // pixels in a circle of 16.
        g.fillEllipse (circle.reduced (diameter / 4.0f));
    }

    // Continuing with height 20, the shift is 24 and the indent 10, so the label starts at x 34, 8
    // pixels after the circle ends at 26.
    const int shift = (int) (1.5f * diameter);
    const int indent = (int) (getButtonTextIndentFactor() * height);
    auto area = button.getLocalBounds().withTrimmedLeft (juce::jmin (shift, button.getWidth()));
    area = area.withTrimmedLeft (juce::jmin (indent, area.getWidth())).withTrimmedRight (juce::jmin (indent, area.getWidth()));

    const auto font = EmbeddedFonts::buttonFont().withHeight (getButtonFontHeightFactor() * height);
    drawButtonLabel (g, button, area, font, juce::Justification::centredLeft);
}

void DefaultLookAndFeel::drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button,
                                             bool highlighted, bool down)
{
    const auto colour = findOwnColour (button, button.getToggleState() ? juce::DrawableButton::backgroundOnColourId
                                                                       : juce::DrawableButton::backgroundColourId);
    // Only the background is painted, since the button holds its drawable as a child component
    // that paints itself. Pressed and disabled states look as they do on other buttons because the
    // same method draws them.
    drawButtonBackground (g, button, colour, highlighted, down);
}

void DefaultLookAndFeel::drawImageButton (juce::Graphics& g, juce::Image* image, int imageX, int imageY,
                                          int imageW, int imageH, const juce::Colour& overlayColour,
                                          float imageOpacity, juce::ImageButton& button)
{
    // The toolkit fades a disabled image to 0.3 of its opacity, too faint on our panels.
    const auto opacity = button.isEnabled() ? imageOpacity : imageOpacity * 1.4f;
    // A disabled image passed in at full opacity ends up at 1.4 * 0.3 = 0.42.
    LookAndFeel_V3::drawImageButton (g, image, imageX, imageY, imageW, imageH, overlayColour, opacity, button);
}

juce::Path DefaultLookAndFeel::getTickShape (float)
{
    // Parsed once and returned by value, so a caller can transform its copy. The requested height
    // is ignored, which leaves fitting the shape to the caller.
    static const juce::Path tick = juce::Drawable::parseSVGPath (LookAndFeelIconText::tickPathData);
    return tick;
}

//==============================================================================
juce::Font DefaultLookAndFeel::getLabelFont (juce::Label& label)
{
    // The text height follows the label's height, not the size of the label's own font. The larger
    // of outline and border counts, not their sum: a 24-pixel label with borders of 1 above and
    // below gets 0.8 * 22 = 17.6.
    const int inset = findOwnColour (label, juce::Label::outlineColourId).isTransparent() ? 0 : 2;
    const int border = label.getBorderSize().getTopAndBottom();
    return EmbeddedFonts::labelFont().withHeight (0.8f * (float) (label.getHeight() - juce::jmax (inset, border)));
}

void DefaultLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const bool enabled = label.isEnabled();
    fillRoundedIfVisible (g, label.getLocalBounds(), label.findColour (juce::Label::backgroundColourId), enabled);

    // While the label is edited, its text editor shows the text; drawing it here too would double
    // it.
    if (! label.isBeingEdited())
    {
        // Only the style, such as bold or italic, is taken from the label's own font; the height
        // comes from getLabelFont.
        const auto font = EmbeddedFonts::withStyle (getLabelFont (label), label.getFont().getStyleFlags());
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // An area 22 high with a 17.6-pixel font gives one line. The minimum of 1 still allows a
        // line where the area is lower than the font.
        const int maxLines = juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight()));

        // Text keeps its own alpha, halved when disabled, whereas the background and outline have
        // theirs replaced.
        g.setColour (faded (label.findColour (juce::Label::textColourId), enabled));
        g.setFont (font);
        g.drawFittedText (label.getText(), area, label.getJustificationType(), maxLines,
                          label.getMinimumHorizontalScale());
    }

    outlineRoundedIfVisible (g, label.getLocalBounds(), label.findColour (juce::Label::outlineColourId), enabled);
}

// A plainer drawLabel: one line, no background or outline, no shortening with an ellipsis, and the
// style of the label's own font is not applied.
void DefaultLookAndFeel::drawHardLabel (juce::Graphics& g, juce::Label& label)
{
    g.setColour (faded (label.findColour (juce::Label::textColourId), label.isEnabled()));
    g.setFont (getLabelFont (label));
    g.drawText (label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                label.getJustificationType(), false);
}

void DefaultLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    fillRoundedIfVisible (g, editor.getLocalBounds(), editor.findColour (juce::TextEditor::backgroundColourId),
                          editor.isEnabled());
}

void DefaultLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int, int, juce::TextEditor& editor)
{
    outlineRoundedIfVisible (g, editor.getLocalBounds(), editor.findColour (juce::TextEditor::outlineColourId),
                             editor.isEnabled());
}

void DefaultLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                       juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();
    fillRoundedIfVisible (g, box.getLocalBounds(), box.findColour (juce::ComboBox::backgroundColourId), enabled);
    outlineRoundedIfVisible (g, box.getLocalBounds(), box.findColour (juce::ComboBox::outlineColourId), enabled);

    if (comboArrowIcon != nullptr)
    {
        // The arrow sits in the square at the right end, 7 pixels in from each side. A box of 100
        // by 22 gives an 8 by 8 area at (85, 7); below 14 pixels the size stops at 0 and does not
        // turn negative.
        const juce::Rectangle<float> arrowArea ((float) (width - height + 7), 7.0f,
                                                (float) (juce::jmax (box.getWidth() - (width - height), 14) - 14),
                                                (float) (juce::jmax (box.getHeight(), 14) - 14));
        comboArrowIcon->drawWithin (g, arrowArea, juce::RectanglePlacement::centred, 1.0f);
    }
}

void DefaultLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box, and its right border keeps the text off the arrow square. In
    // a box of 100 by 22 the text ends at x 72 and the square starts at 78. The top and bottom
    // borders also set the text size through getLabelFont: 0.8 * (22 - 5) = 13.6.
    label.setBorderSize ({ 3, 6, 2, box.getHeight() + 6 });
    label.setBounds (box.getLocalBounds());
}
