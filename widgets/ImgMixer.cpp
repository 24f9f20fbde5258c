/*
 * Turns mouse positions over a row of bars into parameter values. The master slider lies over the
 * bars and takes the mouse first; the mixer listens to it and reads its value as the height to
 * paint. setBarValue writes that value to a parameter and leaves the picture alone, while
 * updateFromParameter sets the frames of the bars and displays. Bar, display and parameter are
 * linked by index alone, so the rows have to keep the parameters' order. At most one parameter has
 * an open gesture at a time, held in gestureParameter.
 */
#include "widgets/ImgMixer.h"

#include "skin/BuiltInIcons.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "widgets/SkinWidget.h"

void ImgMixer::Bar::imageStripChanged()
{
    SkinWidget::sizeToFrame (*this, strip);
}

ImgMixer::ImgMixer (const juce::ValueTree& element, Skin& skin)
{
    setName (element["name"].toString());

    masterSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    masterSlider.setRange (0.0, 1.0, 0.0);
    masterSlider.setValue (0.0, juce::dontSendNotification);
    masterSlider.setSliderStyle (juce::Slider::LinearVertical);
    // Alt and the command key belong to the mixer (copying, stopping the paint); the slider would
    // otherwise take them as its switch to relative dragging, and the painted value must always be
    // the height under the mouse.
    masterSlider.setVelocityModeParameters (1.0, 1, 0.0, false);
    masterSlider.setLookAndFeel (&sliderLookAndFeel);
    // The toolkit runs a component's own mouse handler before those of its listeners, so the
    // slider already holds the value for the new height when the mixer's handlers read it.
    masterSlider.addMouseListener (this, false);
    addChildComponent (masterSlider);

    // The state starts as read-only so that this first call really shows the master slider:
    // starting from "editable" while the slider is still hidden would leave it hidden, and mouse
    // painting would then write nothing.
    setReadOnly (false);

    setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));

    const auto backgroundName = element["background"].toString();

    if (! setBackground (skin.getImage (backgroundName)))
    {
        skin.noteImageProblem (backgroundName, background, 1);
        setSize (readSizeAttribute (element, "w"), readSizeAttribute (element, "h"));
    }

    const auto newThumb = readSizeAttribute (element, "thumb");
    if (newThumb != thumb)
    {
        thumb = newThumb;
        // The slider works out its track ends from the thumb radius and keeps them, so it must be
        // made to lay itself out again.
        masterSlider.sendLookAndFeelChange();
    }

    if (element.hasProperty ("borderGaps"))
    {
        const auto gaps = readBoolAttribute (element, "borderGaps");
        if (gaps != borderGaps)
        {
            borderGaps = gaps;
            layoutBars();
        }
    }

    if (element.hasProperty ("readOnly"))
        setReadOnly (readBoolAttribute (element, "readOnly"));

    loadImageStrip (element, skin, "slider");
    loadImageStrip (element, skin, "display");

    bindListFromXml (element.getChildWithName ("parameters"), skin.getContext());

    // Binding comes first because the number of parameters decides how many bars there are; bar 0
    // shows parameter 0, and so on.
    for (int i = 0; i < getNumParameters(); ++i)
        addBar();

    updateSize();
    layoutBars();
    // The bars were added after the slider and would lie above it, taking the mouse events that it
    // needs.
    masterSlider.toFront (false);

    // The bars did not exist while the parameters were being bound, so their first frames are set
    // now.
    for (int i = 0; i < getNumParameters(); ++i)
        updateFromParameter (getParameter (i));

    if ((bars.isEmpty() || ! barStrip.hasImage()) && ! background.isValid())
        showPlaceholder (this, createWidgetIconDrawable ((int) WidgetIconId::imgMixer), 100, 100);

    createContainer (element, *this);
}

ImgMixer::~ImgMixer()
{
    // A mixer destroyed in the middle of a drag still has a gesture open, and the parameter would
    // otherwise never see its end.
    if (gestureParameter != nullptr)
        gestureParameter->endGesture();

    masterSlider.removeMouseListener (this);
    masterSlider.setLookAndFeel (nullptr);
}

void ImgMixer::setReadOnly (bool readOnly)
{
    if (readOnly == readOnlyState)
        return;

    readOnlyState = readOnly;
    masterSlider.setVisible (! readOnly);
    // The second flag covers the children, so the mouse passes through a read-only mixer and its
    // bars to whatever lies behind.
    setInterceptsMouseClicks (! readOnly, ! readOnly);
}

bool ImgMixer::setBackground (const juce::Image& image)
{
    if (image != background)
    {
        background = image;
        if (background.isValid())
            updateSize();
        repaint();
    }

    return background.isValid();
}

void ImgMixer::setImageStrip (const juce::String& attributeName, const ImageStrip& strip)
{
    if (attributeName == "slider")
    {
        if (! barStrip.setImage (strip))
            return;

        for (auto* bar : bars)
            bar->setImageStrip (barStrip);
    }
    else if (attributeName == "display")
    {
        if (! displayStrip.setImage (strip))
            return;

        updateDisplays();
    }
    else
    {
        return;
    }

    updateSize();
    layoutBars();
}

void ImgMixer::addBar()
{
    auto* bar = bars.add (new Bar());
    bar->setImageStrip (barStrip);
    addAndMakeVisible (bar);

    if (hasDisplay)
        addDisplay();
}

void ImgMixer::addDisplay()
{
    auto* display = displays.add (new Bar());
    display->setImageStrip (displayStrip);
    addAndMakeVisible (display);
}

void ImgMixer::updateDisplays()
{
    hasDisplay = displayStrip.hasImage();

    if (! hasDisplay)
    {
        displays.clear (true);
        return;
    }

    // Only the shortfall is added. The loop after it also reaches the displays that existed before
    // and still hold the former strip.
    while (displays.size() < getNumParameters())
        addDisplay();

    for (auto* display : displays)
        display->setImageStrip (displayStrip);
}

// The current size takes part in the maximum, so the mixer grows to fit its images but does not
// shrink for smaller ones. With 8 parameters, bars 20 wide, displays 24 wide and a background of
// 180, the width becomes 192, from 8 times 24, unless it is already larger.
void ImgMixer::updateSize()
{
    const auto n = getNumParameters();
    const auto width = juce::jmax (getWidth(), background.isValid() ? background.getWidth() : 0,
                                   n * juce::jmax (barStrip.frameWidth, displayStrip.frameWidth));
    const auto height = juce::jmax (getHeight(), background.isValid() ? background.getHeight() : 0,
                                    barStrip.frameHeight + displayStrip.frameHeight);

    if (width >= 1 && height >= 1)
    {
        setSize (width, height);
        // The toolkit calls this itself only when the size changes; a new strip can alter the
        // slider's height while the mixer keeps its size.
        resized();
    }
}

// Spreads each row over the full width with equal gaps. Four bars 20 wide in a width of 200 leave
// 120 free: without border gaps that makes 3 gaps of 40 and positions 0, 60, 120, 180; with them
// it makes 5 gaps of 24 and positions 24, 68, 112, 156. The running position stays fractional and
// is rounded only when a bar is placed, so rounding errors do not add up along the row.
void ImgMixer::layoutBars()
{
    auto spread = [this] (juce::OwnedArray<Bar>& row, int stripWidth, int y) {
        const auto k = row.size();
        if (k < 2)
            return;

        const auto gaps = borderGaps ? 1 : 0;
        const auto gap = (double) (getWidth() - k * stripWidth) / (double) (k + 2 * gaps - 1);
        auto x = borderGaps ? gap : 0.0;

        for (auto* item : row)
        {
            item->setTopLeftPosition (juce::roundToInt (x), y);
            x += gap + stripWidth;
        }
    };

    spread (bars, barStrip.frameWidth, 0);

    if (hasDisplay)
        spread (displays, displayStrip.frameWidth, getHeight() - displayStrip.frameHeight);
}

void ImgMixer::resized()
{
    // With a bar strip the slider covers just the bar area, so that the value range spans the
    // height of a bar and not the displays below.
    masterSlider.setBounds (0, 0, getWidth(), barStrip.hasImage() ? barStrip.frameHeight : getHeight());
    layoutBars();
}

void ImgMixer::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImageAt (background, 0, 0);
}

void ImgMixer::updateFromParameter (Parameter* parameter)
{
    // The search goes on after a match, so a parameter bound to several bars updates all of them.
    for (int i = 0; i < getNumParameters(); ++i)
        if (getParameter (i) == parameter)
            updateBarFrame (i, parameter->getNormalisedValue());
}

void ImgMixer::updateBarFrame (int index, float value)
{
    // The array gives null for an index outside it, which makes an update for a bar that does not
    // exist do nothing.
    if (auto* bar = bars[index])
    {
        bar->setFrameFromValue (value);

        if (hasDisplay)
            if (auto* display = displays[index])
                display->setFrameFromValue (value);
    }
}

void ImgMixer::setBarValue (int index, float value)
{
    auto* parameter = getParameter (index);
    if (parameter == nullptr)
        return;

    // Painting on within one bar keeps its gesture open. Moving to another parameter ends the
    // former gesture before the next begins, so a sideways drag gives each parameter passed its
    // own begin and end.
    if (parameter != gestureParameter)
    {
        if (gestureParameter != nullptr)
            gestureParameter->endGesture();

        gestureParameter = parameter;
        gestureParameter->beginGesture();
    }

    parameter->setNormalisedValue (value, true);
}

int ImgMixer::getCurrentFrame() const
{
    return bars.isEmpty() ? 0 : bars[0]->getCurrentFrame();
}

int ImgMixer::getNumFrames() const
{
    return bars.isEmpty() ? 0 : bars[0]->getNumFrames();
}

// Changes only the pictures: all bars and displays show the frame's proportion, and the parameters
// keep their values.
bool ImgMixer::setCurrentFrame (int frame)
{
    if (bars.isEmpty())
        return false;

    const auto p = barStrip.frameToProportion (frame);
    for (int i = 0; i < bars.size(); ++i)
        updateBarFrame (i, p);

    return true;
}

// Divides the width into equal cells, whatever the gaps between the bars. With 4 bars in a width
// of 200, x = 130 gives 2.6 and so bar 2; x = 230, beyond the right edge, gives 4 and is limited
// to bar 3.
int ImgMixer::barAt (int x) const
{
    const auto n = getNumParameters();
    const auto bar = getWidth() > 0 ? (int) ((float) (n * x) / (float) getWidth()) : 0;
    return juce::jlimit (0, juce::jmax (0, n - 1), bar);
}

void ImgMixer::mouseDown (const juce::MouseEvent& event)
{
    if (SkinWidget::isEditorGesture (event))
        return;

    painting = true;
    if (getNumParameters() == 0)
        return;

    // The event may come from the slider, so its position is converted to the mixer's coordinates
    // before a bar is looked up.
    const auto e = event.getEventRelativeTo (this);
    currentBar = barAt (e.x);

    // With Alt the pressed bar's own value is picked up, so the press leaves that bar as it is and
    // the drag carries the value to the others.
    if (e.mods.isAltDown())
    {
        auto* parameter = getParameter (currentBar);
        paintValue = parameter != nullptr ? parameter->getNormalisedValue() : 0.0f;
    }
    else
    {
        paintValue = (float) masterSlider.getValue();
    }

    setBarValue (currentBar, paintValue);
}

void ImgMixer::mouseDrag (const juce::MouseEvent& event)
{
    if (SkinWidget::isEditorGesture (event) || getNumParameters() == 0)
        return;

    // The toolkit's command-key test: Ctrl on this platform.
    if (event.mods.isCommandDown())
    {
        // Stays off until the next press, so letting go of the key during the drag does not resume
        // painting.
        painting = false;
        if (currentBar != -1)
            setBarValue (currentBar, (float) masterSlider.getValue());
    }

    if (! painting)
        return;

    const auto e = event.getEventRelativeTo (this);
    const auto target = barAt (e.x);

    // While Alt is held the stored value is kept; without it the value follows the height again.
    if (! e.mods.isAltDown())
        paintValue = (float) masterSlider.getValue();

    // A fast drag can jump over bars between two events, so each bar from the last one to the
    // target is written, both ends included. Going from bar 2 to bar 5 writes 2, 3, 4 and 5;
    // staying on one bar writes it once.
    const auto step = target >= currentBar ? 1 : -1;
    for (int bar = currentBar;; bar += step)
    {
        setBarValue (bar, paintValue);
        if (bar == target)
            break;
    }

    currentBar = target;
}

void ImgMixer::mouseUp (const juce::MouseEvent&)
{
    currentBar = -1;

    // Gestures of bars painted earlier ended when the painting moved on, so only the last one is
    // left to close.
    if (gestureParameter != nullptr)
    {
        gestureParameter->endGesture();
        gestureParameter = nullptr;
    }
}
