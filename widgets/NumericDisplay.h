#pragma once

#include "skin/ColourIds.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "widgets/AnimatedComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Skin;

/**
    A segment-style digit readout that is also an editor: the number sits in fixed digit columns
    (optional sign column, integer digits, optional point and decimals), unlit "8"s may be drawn
    behind it, and dragging vertically on a digit changes the value by that digit's place value;
    the wheel steps by one. Shows a float or integer parameter in its range and decimals, or
    without a parameter the range of its element. Message thread.
*/
class NumericDisplay : public juce::Component,
                       public AnimatedComponent,
                       public ParameterController,
                       public ContainedComponent
{
public:
    enum ColourIds
    {
        backgroundColourId = displayBackgroundColourId,
        textColourId = displayTextColourId,
        shadowColourId = displayShadowColourId,
        boxFillColourId = juce::TextEditor::backgroundColourId,
        boxOutlineColourId = juce::TextEditor::outlineColourId,
    };

    /** Hears of value changes made through the display. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void numericDisplayValueChanged (NumericDisplay& display) = 0;
    };

    /** Element "NumericDisplay": "name", "x", "y", child "font", "txtCol", "bkgCol", "shdCol",
        "continous", "param", "min", "max", optional "Container" child. */
    NumericDisplay (const juce::ValueTree& element, Skin& skin);
    ~NumericDisplay() override;

    /** The most digits after the point a display shows; a double holds no more than about 16
        significant digits, so more would only show noise and cost width. */
    static constexpr int maxDecimals = 10;

    /** Orders a and b into the range, lays out the digit columns (at most maxDecimals decimals)
        and resizes (no wider or higher than a skin size may be). */
    void setRangeAndDecimals (int numDecimals, double a, double b);
    /** Clamps and shows the value; with notify a change is written to the parameter and told. */
    void setValue (double newValue, bool notify);
    void setFont (const juce::Font& newFont);
    void updateSize();

    double getValue() const noexcept { return value; }
    double getMinimum() const noexcept { return minimum; }
    double getMaximum() const noexcept { return maximum; }
    int getDecimals() const noexcept { return decimals; }
    const juce::String& getText() const noexcept { return text; }
    const juce::String& getTemplateText() const noexcept { return templateText; }

    void addListener (Listener* listener) { listeners.addIfNotAlreadyThere (listener); }
    void removeListener (Listener* listener) { listeners.removeFirstMatchingValue (listener); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;

protected:
    bool canControl (Parameter* parameter) override;
    void parameterAdded (Parameter* parameter) override;
    void updateFromParameter (Parameter* parameter) override;

private:
    /** The place value of the digit column under x. */
    double stepAt (int x) const;
    void finishDrag();

    juce::Array<Listener*> listeners;
    juce::Font font;
    int integerDigits = 1;
    int decimals = 0;
    int totalDigits = 1;
    int topPlace = 0;
    double minimum = 0.0;
    double maximum = 100.0;
    double value = 0.0;
    bool continuous = false;
    double dragStartValue = 0.0;
    double dragStep = 1.0;
    bool dragging = false;
    int signWidth = 0;
    int integerEnd = 0;
    int pointEnd = 0;
    juce::String text;
    juce::String templateText;
    int justification = juce::Justification::centredLeft;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumericDisplay)
};
