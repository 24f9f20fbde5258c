/*
 * Lays a number out in fixed text columns and turns mouse movement over a column into steps of
 * that column's size. setRangeAndDecimals decides the columns, updateSize measures them in pixels,
 * and stepAt uses those edges to find the step for a press. User edits and parameter updates both
 * end in setValue, which clamps, tells others if asked to, and rebuilds the text that paint draws.
 * The range must be set before the value, since setValue clamps against it and fills its columns.
 */
#include "widgets/NumericDisplay.h"

#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/NumberText.h"
#include "skin/DrawingHelpers.h"
#include "skin/Skin.h"
#include "skin/SkinFont.h"
#include "skin/SkinAttributes.h"

#include <cmath>

namespace
{
    /** Digits after the "." of a number's text; 0 without one. */
    int decimalsOfText (const juce::String& text)
    {
        // For "0.25" the point is at index 1, so 4 - 1 - 1 gives 2.
        const auto point = text.indexOfChar ('.');
        return point < 0 ? 0 : text.length() - point - 1;
    }

    /** Digits of the whole part of a non-negative number; 1 below 1. */
    int wholeDigits (double x)
    {
        // The logarithm is negative for fractions and infinite for 0, so both skip it; 250 gives
        // floor (2.39) + 1 = 3.
        return x < 1.0 ? 1 : (int) std::floor (std::log10 (x)) + 1;
    }

    /** Digits before the point of the magnitude rounded to six significant digits (halves up), so
        that 99.99995 counts as 100. The tiny factor keeps a decimal half that binary fractions
        store just below it from rounding down. */
    int integerDigitsOf (double magnitude)
    {
        if (! std::isfinite (magnitude) || magnitude < 1.0)
            return 1;

        const auto x = magnitude * (1.0 + 1e-12);
        // The unit is the place of the sixth significant digit. For 99.99995 it is 10^(2 - 6) =
        // 0.0001; the quotient 999999.5 rounds to 1000000, which scales back to 100 and so takes 3
        // digits.
        const auto unit = std::pow (10.0, wholeDigits (x) - 6);
        return wholeDigits (std::floor (x / unit + 0.5) * unit);
    }

    int widthOf (const juce::Font& font, const juce::String& s)
    {
        return font.getStringWidth (s);
    }
}

NumericDisplay::NumericDisplay (const juce::ValueTree& element, Skin& skin)
{
    setName (element.isValid() ? element["name"].toString() : juce::String());
    setColour (textColourId, juce::Colour (0xff000000));
    setColour (backgroundColourId, juce::Colour (0x00000000));
    setColour (shadowColourId, juce::Colour (0x00000000));
    setColour (boxFillColourId, juce::Colour (0x00000000));
    setColour (boxOutlineColourId, juce::Colour (0x00000000));
    font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 13.0f, juce::Font::plain);

    if (element.isValid() && element.hasType ("NumericDisplay"))
    {
        setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));

        const auto fontElement = element.getChildWithName ("font");
        if (fontElement.isValid())
            setFont (readSkinFont (fontElement, skin));

        const struct { const char* attribute; int id; } colours[] = {
            { "txtCol", (int) textColourId }, { "bkgCol", (int) backgroundColourId }, { "shdCol", (int) shadowColourId },
        };
        for (const auto& c : colours)
            if (element.hasProperty (c.attribute))
                setColour (c.id, readColourAttribute (element, c.attribute));

        continuous = readBoolAttribute (element, "continous");

        // Without a bound parameter the range comes from the element, and the text with more
        // decimals sets the precision: "0" and "1.50" give 2 decimals.
        if (! bindFromXml (element, skin.getContext()) || getNumParameters() == 0)
        {
            const auto minText = element["min"].toString();
            const auto maxText = element["max"].toString();
            setRangeAndDecimals (juce::jmax (decimalsOfText (minText), decimalsOfText (maxText)),
                                 NumberText::leadingNumber (minText), NumberText::leadingNumber (maxText));
            // Needed even if the value already equals the minimum, because setValue also builds
            // the first text.
            setValue (minimum, false);
        }
    }

    createContainer (element, *this);
}

NumericDisplay::~NumericDisplay() = default;

// For -12.5 to 100 with 1 decimal this gives 3 integer digits, topPlace 2, 4 digits in total and
// the template "8888.8", whose first 8 fills the sign column. The value and its text stay as they
// were until the next setValue.
void NumericDisplay::setRangeAndDecimals (int numDecimals, double a, double b)
{
    minimum = juce::jmin (a, b);
    maximum = juce::jmax (a, b);
    // A skin's "min" or "max" may carry any number of digits; a display shows at most maxDecimals.
    decimals = juce::jlimit (0, maxDecimals, numDecimals);
    // The larger magnitude decides, as a negative minimum may need more digits than the maximum:
    // -1000 to 10 needs 4.
    integerDigits = integerDigitsOf (juce::jmax (std::abs (minimum), std::abs (maximum)));
    topPlace = integerDigits - 1;
    totalDigits = integerDigits + decimals;

    templateText = juce::String::repeatedString ("8", minimum < 0.0 ? integerDigits + 1 : integerDigits);
    if (decimals > 0)
        templateText << "." << juce::String::repeatedString ("8", decimals);

    updateSize();
}

void NumericDisplay::setFont (const juce::Font& newFont)
{
    if (newFont == font)
        return;

    font = newFont;
    updateSize();
}

// Stores the right edges of the sign, the integer digits and the point, which stepAt compares with
// the mouse position. It must run after a change of font or digit counts, or a press would pick
// the wrong column.
void NumericDisplay::updateSize()
{
    signWidth = minimum < 0.0 ? widthOf (font, "-") : 0;
    integerEnd = signWidth + widthOf (font, juce::String::repeatedString ("9", integerDigits));
    pointEnd = integerEnd + widthOf (font, ".");
    const auto width = decimals > 0 ? pointEnd + widthOf (font, juce::String::repeatedString ("9", decimals)) : integerEnd;
    setSize (juce::jmin (width, SkinLimits::maxExtent), juce::jmin ((int) std::ceil (font.getHeight()), SkinLimits::maxExtent));
    repaint();
}

void NumericDisplay::setValue (double newValue, bool notify)
{
    newValue = newValue < minimum ? minimum : juce::jmin (newValue, maximum);

    if (newValue != value)
    {
        // Stored before anyone is told, so a callback that calls getValue gets the new number.
        value = newValue;

        if (notify)
        {
            // The qualified name is needed because this class's own setValue hides the inherited
            // one.
            ParameterController::setValue ((float) value);
            notifyListeners();

            // Runs backward, and operator[] gives null past the end, so a listener may remove
            // itself while it is told.
            for (int i = listeners.size(); --i >= 0;)
                if (auto* l = listeners[i])
                    l->numericDisplayValueChanged (*this);
        }
    }

    repaint();

    // Counts in units of the last decimal, so 3.14159 with 2 decimals becomes 314. This runs for
    // an unchanged value too, since the columns may have changed.
    auto n = std::round (std::abs (value) * std::pow (10.0, decimals));
    text = minimum < 0.0 ? (value < 0.0 ? "-" : " ") : "";
    auto started = false;

    for (int i = 0; i < totalDigits; ++i)
    {
        const auto place = std::pow (10.0, totalDigits - 1 - i);
        // The clamp keeps a digit to one character; a second one would shift the columns after it.
        const auto digit = juce::jlimit (0, 9, (int) std::floor (n / place));

        if (decimals > 0 && i == integerDigits)
            text << ".";

        // Leading zeros become spaces up to the units column, so zero still shows a 0. With 3
        // integer digits and 2 decimals, 314 becomes two spaces followed by 3.14.
        started = started || i == integerDigits - 1 || digit > 0;
        text << (digit > 0 || started ? juce::String (digit) : juce::String (" "));
        n -= digit * place;
    }
}

// With 3 integer digits and 2 decimals, columns 0 to 4 give steps of 100, 10, 1, 0.1 and 0.01. A
// press on the sign counts as the highest digit, one on the point as the first decimal.
double NumericDisplay::stepAt (int x) const
{
    int column;

    // Column topPlace makes the exponent 0, so the step is 1 wherever the press lands.
    if (continuous)
        column = topPlace;
    else if (x < signWidth)
        column = 0;
    else if (x < integerEnd)
        column = integerDigits * (x - signWidth) / juce::jmax (1, integerEnd - signWidth);
    else if (x < pointEnd)
        column = integerDigits;
    else
        column = integerDigits + decimals * (x - pointEnd) / juce::jmax (1, getWidth() - pointEnd);

    return std::pow (10.0, topPlace - column);
}

void NumericDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    dragging = true;
    beginGesture();
    notifyListeners();
    // Start value and step are fixed for the whole drag, so crossing into another column does not
    // change the step.
    dragStartValue = value;
    dragStep = stepAt (e.getMouseDownX());
}

void NumericDisplay::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || ! isEnabled())
        return;

    // Integer division drops the rest: 25 pixels up give 2 steps, 9 give none. Counting from the
    // start value lets a move back restore it.
    const auto steps = -(e.getDistanceFromDragStartY() / 10);
    // With decimals shown, the trip through text removes binary noise: 0.1 plus 2 steps of 0.1 is
    // 0.30000000000000004 and becomes 0.3.
    const auto newValue = juce::String (dragStartValue + steps * dragStep, decimals).getDoubleValue();
    setValue (newValue, true);
}

void NumericDisplay::mouseUp (const juce::MouseEvent&)
{
    finishDrag();
}

void NumericDisplay::finishDrag()
{
    // Ends the host gesture whenever one was begun, even when the display was disabled meanwhile:
    // a gesture left open keeps the host from writing automation.
    if (! dragging)
        return;

    dragging = false;
    endGesture();
    notifyListeners();
}

void NumericDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // A turn during a drag is ignored, since its endGesture would come in the middle of the drag's
    // own gesture.
    if (e.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f)
        return;

    beginGesture();
    setValue (wheel.deltaY > 0.0f ? value + 1.0 : value - 1.0, true);
    endGesture();
    notifyListeners();
}

void NumericDisplay::enablementChanged()
{
    // A mouseUp that follows finds dragging already false, so the gesture is not ended twice.
    if (! isEnabled())
        finishDrag();

    repaint();
}

void NumericDisplay::colourChanged()
{
    repaint();
}

void NumericDisplay::paint (juce::Graphics& g)
{
    g.setFont (font);
    const auto bounds = getLocalBounds();
    const auto alpha = isEnabled() ? 1.0f : 0.5f;

    const auto fill = findColour (boxFillColourId);
    if (! fill.isTransparent())
        fillRoundedRectColoured (g, bounds, fill.withAlpha (alpha), 4.0f);

    const auto outline = findColour (boxOutlineColourId);
    if (! outline.isTransparent())
        drawRoundedRectOutlineColoured (g, bounds, outline.withAlpha (alpha), 4.0f, 1.0f);

    // Template and text have equally many characters and the same justification, so in a
    // monospaced font each digit covers its "8". The template must be drawn first to lie behind.
    const auto shadow = findColour (shadowColourId);
    if (! shadow.isTransparent())
    {
        g.setColour (shadow);
        g.drawText (templateText, bounds, juce::Justification (justification), false);
    }

    g.setColour (findColour (textColourId));
    g.drawText (text, bounds, juce::Justification (justification), false);
}

// Accepts the two types from which parameterAdded can take a range.
bool NumericDisplay::canControl (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void NumericDisplay::parameterAdded (Parameter* parameter)
{
    if (auto* f = dynamic_cast<FloatParameter*> (parameter))
    {
        int numDecimals = 0;
        // A format without a case here is shown as a whole number.
        switch (f->valueFormat)
        {
            case valueFormatDecimalNoSign1: numDecimals = 1; break;
            case valueFormatDecimalNoSign2: numDecimals = 2; break;
            case valueFormatDecimal1:       numDecimals = 1; break;
            case valueFormatDecimal2:       numDecimals = 2; break;
            case valueFormatDecimal3:       numDecimals = 3; break;
            default:                        numDecimals = 0; break;
        }
        setRangeAndDecimals (numDecimals, f->getMinimum(), f->getMaximum());
    }
    else if (auto* i = dynamic_cast<IntParameter*> (parameter))
    {
        setRangeAndDecimals (0, i->getMinimum(), i->getMaximum());
    }
}

void NumericDisplay::updateFromParameter (Parameter* parameter)
{
    // No notification, so a value that came from the parameter is not written back to it.
    setValue (parameter->getValue(), false);
}
