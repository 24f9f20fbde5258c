/*
 * Moves a thumb picture along a slider and keeps it in step with one parameter. The type of the
 * parameter, seen in parameterAdded, sets the discrete flag, and the flag then decides whether
 * values and frames are whole steps or normalised positions. A user's change runs through
 * valueChanged to the parameter; a change from the parameter sets the slider silently, so it is
 * not written back. Style and thumb must be known before the size is set, because the picture
 * gives the thickness and the style says which side that is.
 */
#include "widgets/ImgSlider.h"

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "skin/BuiltInIcons.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "widgets/SkinWidget.h"
#include "widgets/SliderRangeGuard.h"

#include <cmath>

// Takes the picture's extent along the direction of travel: a picture 12 wide and 30 high gives 15
// on a vertical fader and 6 on a horizontal one.
int ImgSlider::LF::getSliderThumbRadius (juce::Slider&)
{
    return (owner.style == horizontal ? owner.thumb.getWidth() : owner.thumb.getHeight()) / 2;
}

void ImgSlider::LF::drawLinearSliderThumb (juce::Graphics& g, int x, int y, int, int, float sliderPos, float, float,
                                           juce::Slider::SliderStyle sliderStyle, juce::Slider& slider)
{
    // The slider position is the centre of the thumb, so the picture is drawn half its length
    // earlier: position 100 with radius 15 starts at 85.
    const auto radius = getSliderThumbRadius (slider);

    if (sliderStyle == juce::Slider::LinearHorizontal)
        g.drawImageAt (owner.thumb, (int) sliderPos - radius, y);
    else if (sliderStyle == juce::Slider::LinearVertical)
        g.drawImageAt (owner.thumb, x, (int) sliderPos - radius);
}

ImgSlider::ImgSlider (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element["name"].toString())
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setStyle (vertical);
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);
    // With "dragOnly" a press does not make the thumb jump to the mouse.
    setSliderSnapsToMousePosition (! readBoolAttribute (element, "dragOnly"));
    const auto thumbName = element["thumb"].toString();
    setThumbImage (skin.getImage (thumbName));

    if (! thumb.isValid())
        skin.noteImageProblem (thumbName, thumb, 1);

    if (element.hasProperty ("style"))
        setStyle (parseStyle (element["style"].toString()));

    setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));

    // The attribute gives the length of travel and the picture the other dimension, which is 0
    // when the picture is missing.
    if (style == horizontal)
        setSize (readSizeAttribute (element, "w"), thumb.getHeight());
    else
        setSize (thumb.getWidth(), readSizeAttribute (element, "h"));

    if (getWidth() <= 0 || getHeight() <= 0)
    {
        // Only the missing dimension becomes 60; a given one stays.
        setSize (getWidth() > 0 ? getWidth() : 60, getHeight() > 0 ? getHeight() : 60);
        showPlaceholder (this, createWidgetIconDrawable ((int) WidgetIconId::imgSlider), 60, 60);
    }

    bindFromXml (element, skin.getContext());
    setLookAndFeel (&lookAndFeel);
    createContainer (element, *this);
}

ImgSlider::~ImgSlider()
{
    // The look and feel is a member and is destroyed before the slider base class, so the slider
    // must let go of it first.
    setLookAndFeel (nullptr);
}

int ImgSlider::parseStyle (const juce::String& text)
{
    return text == "Horizontal" ? horizontal : vertical;
}

void ImgSlider::setStyle (int newStyle)
{
    style = newStyle;

    // A number that is neither style is stored, but the slider keeps its former direction.
    if (newStyle == horizontal)
        setSliderStyle (juce::Slider::LinearHorizontal);
    else if (newStyle == vertical)
        setSliderStyle (juce::Slider::LinearVertical);

    repaint();
}

void ImgSlider::setThumbImage (const juce::Image& image)
{
    if (image == thumb)
        return;

    thumb = image;
    // The thumb radius may have changed, and the slider has to work out its track ends again.
    sendLookAndFeelChange();
    repaint();
}

// A discrete fader has one frame per value, so 2 to 5 gives 4. A continuous one has one frame per
// pixel of its length, and at least one.
int ImgSlider::getNumFrames() const
{
    if (discrete)
        return (int) (getMaximum() - getMinimum() + 1);

    const auto length = style == horizontal ? getWidth() : getHeight();
    return length < 2 ? 1 : length;
}

int ImgSlider::getCurrentFrame() const
{
    // Discrete frames are the parameter's values themselves, here and in setCurrentFrame.
    if (discrete)
        return (int) getValue();

    const auto length = getMaximum() - getMinimum();
    if (length <= 0.0)
        return 0;

    // A continuous fader 101 pixels long has frames 0 to 100, so the value 0.25 is frame 25;
    // setCurrentFrame turns 25 back into 0.25.
    return (int) std::round ((getNumFrames() - 1) * (getValue() - getMinimum()) / length);
}

bool ImgSlider::setCurrentFrame (int frame)
{
    if (discrete)
    {
        juce::Slider::setValue (frame, juce::sendNotificationAsync);
        return true;
    }

    const auto n = getNumFrames();
    // A single frame would divide by zero and stands for the minimum.
    const auto q = n > 1 ? (float) frame / (float) (n - 1) : 0.0f;
    juce::Slider::setValue (getMinimum() + q * (getMaximum() - getMinimum()), juce::sendNotificationAsync);
    return true;
}

double ImgSlider::proportionOfLengthToValue (double proportion)
{
    return SliderRangeGuard::proportionToValue (*this, proportion);
}

double ImgSlider::valueToProportionOfLength (double value)
{
    return SliderRangeGuard::valueToProportion (*this, value);
}

void ImgSlider::paint (juce::Graphics& g)
{
    if (thumb.isValid())
        juce::Slider::paint (g);
}






void ImgSlider::valueChanged()
{
    auto* parameter = getParameter (0);
    if (parameter == nullptr)
        return;

    // The slider's value is in the unit chosen by parameterAdded, so the matching setter must be
    // used: a step of 3 passed as a normalised value would mean something else.
    if (discrete)
        parameter->setIntValue ((int) getValue(), true);
    else
        parameter->setNormalisedValue ((float) getValue(), true);

    notifyListeners();
}

bool ImgSlider::canControl (Parameter* parameter)
{
    return dynamic_cast<FloatParameter*> (parameter) != nullptr || dynamic_cast<IntParameter*> (parameter) != nullptr
        || dynamic_cast<BoolParameter*> (parameter) != nullptr;
}

void ImgSlider::parameterAdded (Parameter* parameter)
{
    if (auto* p = dynamic_cast<IntParameter*> (parameter))
    {
        // The interval of 1 makes the slider snap to whole numbers, so the conversion to int in
        // valueChanged loses nothing.
        setRange (p->getMinimum(), p->getMaximum(), 1.0);
        discrete = true;
    }
    else if (dynamic_cast<BoolParameter*> (parameter) != nullptr)
    {
        setRange (0.0, 1.0, 1.0);
        discrete = true;
    }
    else
    {
        // Normalised values rely on the slider still having the range of 0 to 1 set in the
        // constructor.
        discrete = false;
    }
}

void ImgSlider::updateFromParameter (Parameter* parameter)
{
    if (discrete)
        juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
    else
        juce::Slider::setValue (parameter->getNormalisedValue(), juce::dontSendNotification);
}
