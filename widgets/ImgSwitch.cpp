/*
 * Shows a stepped value as a frame of a strip and, for the linear styles, maps the mouse onto the
 * part of the picture in which the lever moves. Two derived mappings are stored: the track, from
 * the style, thumb size, borders and strip size, and the frame range, from imgFrames and the
 * strip's length. A new strip rebuilds both. Value changes from the user pass through valueChanged
 * to the frame and the parameter, while those from the parameter are set silently and refresh the
 * frame directly.
 */
#include "widgets/ImgSwitch.h"

#include "core/parameters/IntParameter.h"
#include "skin/BuiltInIcons.h"
#include "skin/SkinAttributes.h"
#include "widgets/SkinWidget.h"

#include <cmath>

ImgSwitch::ImgSwitch (const juce::ValueTree& element, Skin& skin)
    : SkinSlider (element["name"].toString())
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setRange (0.0, 1.0, 0.0);
    juce::Slider::setValue (0.0, juce::dontSendNotification);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setLookAndFeel (&lookAndFeel);

    // The switch's own attributes come before the strip, so that the strip's arrival lays out the
    // track and the frame range with all of them at once.
    if (element.hasProperty ("style"))
        setStyle (parseStyle (element["style"].toString()));

    noDrag = readBoolAttribute (element, "noDrag");
    imgHasExtraFrame = readBoolAttribute (element, "imgHasExtraFrame");
    thumbSize = readSizeAttribute (element, "thumb");

    if (element.hasProperty ("imgFrames"))
        imgFrames = parseRange (element["imgFrames"].toString());

    // "border" after "style": which border starts the track depends on the style.
    if (element.hasProperty ("border"))
    {
        // The two ends of the track, limited like every other position.
        const auto parts = splitListText (element["border"].toString());
        const auto border = [] (const juce::String& text) {
            return juce::jlimit (-SkinLimits::maxExtent, SkinLimits::maxExtent, parseIntText (text));
        };
        setBorders (border (parts[0]), border (parts[1]));
    }

    SkinWidget::buildStripWidget (*this, *this, *this, *this, *this, element, skin,
                                  (SkinWidget::PlaceholderIcon) WidgetIconId::imgSwitch, 60, 60);
    updateTrackMapping();
}

ImgSwitch::~ImgSwitch()
{
    setLookAndFeel (nullptr);
}

int ImgSwitch::parseStyle (const juce::String& text)
{
    if (text == "Vertical")   return vertical;
    if (text == "Horizontal") return horizontal;
    return rotary;
}

void ImgSwitch::setStyle (int newStyle)
{
    style = newStyle;

    // The style number is the index, so the order must stay rotary, vertical, horizontal. A number
    // outside the table leaves the slider's style as it was.
    static constexpr juce::Slider::SliderStyle sliderStyles[] = {
        juce::Slider::RotaryVerticalDrag, juce::Slider::LinearVertical, juce::Slider::LinearHorizontal
    };

    if (newStyle >= 0 && newStyle < 3)
        setSliderStyle (sliderStyles[newStyle]);

    repaint();
}

void ImgSwitch::setBorders (int first, int second)
{
    // A vertical track starts at the bottom, so the second (lower) border is its start.
    const auto start = style == horizontal ? first : second;
    const auto end = style == horizontal ? second : first;
    // Start and end are kept in the left and right fields for both directions, so
    // updateTrackMapping can read them without asking for the style. Borders 4 and 10 on a
    // vertical switch give start 10 and end 4.
    const juce::BorderSize<int> borders (0, start, 0, end);

    if (borders == trackBorders)
        return;

    trackBorders = borders;
    updateTrackMapping();
}

void ImgSwitch::updateTrackMapping()
{
    // There is no length to divide by yet. imageStripChanged calls this again, which is how
    // borders and thumb size read before the strip take effect.
    if (! strip.hasImage())
        return;

    // The lever's centre can get no closer to a border than half a thumb. A vertical strip 100
    // high with thumb 20, start border 5 and end border 15 has its track from 0.15 to 0.75, and a
    // scale of 1 / 0.6.
    const auto half = thumbSize / 2;
    const auto size = (double) (style == horizontal ? strip.frameWidth : strip.frameHeight);
    const auto start = (half + trackBorders.getLeft()) / size;
    const auto end = (size - trackBorders.getRight() - half) / size;

    // Borders and a thumb that leave no track would invert or collapse the mapping; the whole
    // switch is the track then.
    if (end > start)
    {
        trackStart = start;
        trackScale = 1.0 / (end - start);
    }
    else
    {
        trackStart = 0.0;
        trackScale = 1.0;
    }

    sendLookAndFeelChange();
}

void ImgSwitch::updateFrameRange()
{
    const auto n = strip.numFrames;

    // Equal ends select the whole strip.
    if (imgFrames.getStart() == imgFrames.getEnd())
    {
        frameRange = { 0, juce::jmax (0, n - 1) };
    }
    else
    {
        // The given frames count from 1 and include both ends, while the stored ones count from 0:
        // 3 to 6 becomes 2 to 5. Both are limited to the strip, so 8 to 20 with 10 frames becomes
        // 7 to 9, and an empty strip gives 0 to 0.
        const auto first = imgFrames.getStart();
        const auto start = first <= 0 ? 0 : juce::jmax (0, juce::jmin (first - 1, n - 1));
        const auto end = juce::jmax (start, juce::jmin (juce::jmax (0, juce::jmax (first, imgFrames.getEnd()) - 1), n - 1));
        frameRange = { start, end };
    }

    updateFrame();
}

double ImgSwitch::proportionOfRange (double value) const
{
    const auto range = getRange();
    return range.getLength() > 0.0 ? (value - range.getStart()) / range.getLength() : 0.0;
}

int ImgSwitch::valueToFrame (double value) const
{
    const auto p = proportionOfRange (getRange().clipValue (value));
    // With frames 2 to 5, the value 2 in a range of 0 to 3 moves two thirds of the way and shows
    // frame 4.
    return frameRange.getStart() + (int) std::round (p * (frameRange.getEnd() - frameRange.getStart()));
}

void ImgSwitch::updateFrame()
{
    const auto n = strip.numFrames;
    int frame;

    // The linear styles spread the value over the strip without regard to the frame range. If
    // there is an extra frame, it is the last one and is reserved for the disabled state: of 5
    // frames, values use 0 to 3 and a disabled switch shows 4. The rotary style does not look at
    // the enabled state.
    if (style == rotary || (style != vertical && style != horizontal))
        frame = valueToFrame (getValue());
    else if (isEnabled() || ! imgHasExtraFrame)
        frame = (int) std::round (proportionOfRange (getValue()) * (imgHasExtraFrame ? n - 2 : n - 1));
    else
        frame = n - 1;

    setCurrentFrame (frame);
}

double ImgSwitch::proportionOfLengthToValue (double proportion)
{
    const auto range = getRange();
    // On a track from 0.15 to 0.75, the position 0.45 is its middle and gives 2 in a range of 0 to
    // 4. A position before the track, such as 0.05, falls below the range and is clipped to its
    // start.
    const auto value = range.getStart() + (proportion - trackStart) * trackScale * range.getLength();
    return range.clipValue (value);
}

double ImgSwitch::valueToProportionOfLength (double value)
{
    // The inverse of the mapping above: 2 in a range of 0 to 4 gives 0.5 times 0.6 plus 0.15,
    // which is 0.45. The two must change together, or the lever would not stay under the mouse.
    return proportionOfRange (value) / trackScale + trackStart;
}

void ImgSwitch::paint (juce::Graphics& g)
{
    drawCurrentFrame (g);
}

void ImgSwitch::enablementChanged()
{
    // Without the extra frame the picture does not depend on the enabled state.
    if (imgHasExtraFrame)
    {
        updateFrame();
        repaint();
    }
}

void ImgSwitch::mouseDrag (const juce::MouseEvent& e)
{
    // A lever with "noDrag" still jumps to a click; only dragging it is off.
    if (noDrag && (style == vertical || style == horizontal))
        return;

    SkinSlider::mouseDrag (e);
}




void ImgSwitch::valueChanged()
{
    updateFrame();

    if (auto* parameter = getParameter (0))
    {
        // The interval of 1 set in parameterAdded keeps the slider on whole numbers, so the
        // conversion drops no fraction.
        parameter->setIntValue ((int) getValue(), true);
        notifyListeners();
    }
}

void ImgSwitch::imageStripChanged()
{
    if (strip.hasImage())
        setSize (strip.frameWidth, strip.frameHeight);

    updateTrackMapping();
    updateFrameRange();
    // The new strip may leave the frame number unchanged while its picture differs, so the repaint
    // does not wait for a frame change.
    repaint();
}

bool ImgSwitch::canControl (Parameter* parameter)
{
    return dynamic_cast<IntParameter*> (parameter) != nullptr;
}

void ImgSwitch::parameterAdded (Parameter* parameter)
{
    if (auto* p = dynamic_cast<IntParameter*> (parameter))
        setRange (p->getMinimum(), p->getMaximum(), 1.0);
}

void ImgSwitch::updateFromParameter (Parameter* parameter)
{
    juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
    // The silent set does not reach valueChanged, so the frame is updated here.
    updateFrame();
}

void ImgSwitch::currentFrameChanged()
{
    repaint();
}
