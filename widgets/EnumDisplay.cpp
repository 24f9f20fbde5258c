/*
 * Shows an enum parameter as a strip frame or as text and turns clicks, wheel steps, picker tiles
 * and slider drags into new values. Clicks, wheel and tiles meet in setSelectedIndex, which wraps
 * the write in a gesture and notifies listeners; the slider writes through its own binding to the
 * same parameter and notifies through the display. Parameter changes return through
 * updateFromParameter and cause a repaint. The display owns the picker and the slider, and both
 * refer back to it, so they must not outlive it. A picker is not deleted while a press on it or
 * outside it is still being delivered.
 */
#include "widgets/EnumDisplay.h"

#include "core/parameters/EnumParameter.h"
#include "skin/BuiltInIcons.h"
#include "skin/DrawingHelpers.h"
#include "skin/EmbeddedFonts.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/SkinFont.h"
#include "skin/SkinAttributes.h"
#include "widgets/SkinWidget.h"
#include "widgets/SliderRangeGuard.h"

#include <cmath>

namespace
{
    /** Pixels at the scale of the editor the component lies in, not at another instance's. */
    int scaled (const juce::Component& inEditor, float pixels)
    {
        return juce::roundToInt (pixels * ScaledGUI::getScaleFor (&inEditor));
    }

    /** A plain left press: the left button without shift or the right button. */
    bool isPlainLeftPress (const juce::MouseEvent& e)
    {
        return e.mods.isLeftButtonDown() && ! SkinWidget::isEditorGesture (e);
    }
}

//==================================================================================================
EnumPickerTile::EnumPickerTile (const juce::Image& frame, int m) : margin (m)
{
    // All three button states use the same frame; hovering lightens it with a 20 percent white
    // overlay.
    button.setImages (false, false, true,
                      frame, 1.0f, juce::Colours::transparentBlack,
                      frame, 1.0f, juce::Colours::white.withAlpha (0.2f),
                      frame, 1.0f, juce::Colours::transparentBlack);
    button.setBounds (margin, margin, frame.getWidth(), frame.getHeight());
    addAndMakeVisible (button);
    setSize (frame.getWidth() + 2 * margin, frame.getHeight() + 2 * margin);
}

void EnumPickerTile::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff000000));
    // The line is as thick as the margin, so it fills exactly the ring left around the button.
    g.drawRect (getLocalBounds(), margin);
}

//==================================================================================================
EnumPicker::EnumPicker (EnumDisplay& d, const ImageStrip& s, int tileMargin, int tilesInRow, bool values)
    : display (d), strip (s), showValues (values)
{
    // Null when the display has no enum parameter; the picker then shows tiles without a selection
    // or labels.
    enumParameter = dynamic_cast<EnumParameter*> (display.getParameter (0));

    const auto count = strip.hasImage() ? strip.numFrames : 0;
    // With no tilesInRow all frames go in one row. At least one column is kept because the row
    // count below divides by it.
    const auto columns = juce::jmax (1, tilesInRow > 0 ? tilesInRow : count);
    int x = 5, y = 5, inRow = 0;

    for (int i = 0; i < count; ++i)
    {
        auto* tile = tiles.add (new EnumPickerTile (strip.getFrameImage (i), tileMargin));
        tile->setTopLeftPosition (x, y);
        addAndMakeVisible (tile);
        // A press normally lands on the button inside the tile, so nested components must be
        // listened to as well. The events reach the picker's own mouse methods with the tile or
        // its button as eventComponent.
        tile->addMouseListener (this, true);

        if (++inRow < columns)
        {
            x += tile->getWidth() + 4;
        }
        else
        {
            x = 5;
            y += tile->getHeight() + 4;
            inRow = 0;
        }
    }

    // An out-of-range index yields null here, so a value without a frame of its own gets no
    // outline.
    if (enumParameter != nullptr)
        if (auto* tile = tiles[enumParameter->getIntValue()])
            selectedBounds = tile->getBounds();

    const auto w = tiles.isEmpty() ? 0 : tiles[0]->getWidth();
    const auto h = tiles.isEmpty() ? 0 : tiles[0]->getHeight();
    // Rounded up: 7 tiles in 3 columns need (7 + 2) / 3 = 3 rows. With tiles 42 wide the columns
    // start at 5, 51 and 97, and the width is 3 * 46 + 6 = 144, which leaves 5 pixels on the
    // right.
    const auto rows = (count + columns - 1) / columns;
    setSize (columns * (w + 4) + 6, rows * (h + 4) + 6 + (showValues ? scaled (display, 24.0f) : 0));
}

EnumPicker::~EnumPicker()
{
    // outsidePresses is a member, so it must be unregistered before it goes. The safe pointer
    // covers a top level that was deleted first.
    if (auto* top = watchedTopLevel.getComponent())
        top->removeMouseListener (&outsidePresses);
}

void EnumPicker::showOver (juce::Component& anchor)
{
    auto* top = anchor.getTopLevelComponent();
    if (top == &anchor)
    {
        // A display without an editor around it has nowhere to float the picker but itself.
        anchor.addAndMakeVisible (this);
        setCentrePosition (anchor.getLocalBounds().getCentre());
    }
    else
    {
        top->addAndMakeVisible (this);
        const auto centre = top->getLocalPoint (&anchor, anchor.getLocalBounds().getCentre());
        auto area = juce::Rectangle<int> (getWidth(), getHeight()).withCentre (centre);
        // Moves the picker inside the top level, and shrinks it if it is larger than that.
        setBounds (area.constrainedWithin (top->getLocalBounds()));
    }

    // The false raises the picker without taking the keyboard focus.
    toFront (false);
    watchedTopLevel = top;
    // The true includes all nested components; without it, presses on other widgets would not be
    // heard.
    top->addMouseListener (&outsidePresses, true);
}

void EnumPicker::OutsidePresses::mouseDown (const juce::MouseEvent& e)
{
    // Presses inside the picker choose; a press on the display itself replaces the picker there
    // (and is the press that opened it, which reaches this listener too).
    auto* pressed = e.eventComponent;
    if (pressed == &picker || picker.isParentOf (pressed) || pressed == &picker.display
        || picker.display.isParentOf (pressed))
        return;

    // Deleting the picker inside the toolkit's delivery of this press is unsafe; close afterwards,
    // unless it was replaced or closed meanwhile.
    juce::Component::SafePointer<EnumDisplay> safeDisplay (&picker.display);
    juce::Component::SafePointer<juce::Component> safePicker (&picker);
    juce::MessageManager::callAsync ([safeDisplay, safePicker] {
        if (auto* d = safeDisplay.getComponent())
            if (safePicker != nullptr && d->getPicker() == safePicker.getComponent())
                d->pickerClosed();
    });
}

// Looks up the component itself first, then its parent, which finds the tile when c is its button.
// A failed cast gives null, which the array never holds, so the result is -1.
int EnumPicker::getTileIndex (juce::Component* c) const
{
    if (c == nullptr)
        return -1;

    const auto index = tiles.indexOf (dynamic_cast<EnumPickerTile*> (c));
    return index >= 0 ? index : tiles.indexOf (dynamic_cast<EnumPickerTile*> (c->getParentComponent()));
}

void EnumPicker::setHighlightedTile (int index)
{
    if (index == highlightedIndex)
        return;

    highlightedIndex = index;

    // Index -1 finds no tile and clears the anchor. Otherwise the anchor is the middle of the
    // tile's lower edge, from which paintOverChildren hangs the label.
    if (auto* tile = tiles[index])
        highlightAnchor = { tile->getX() + tile->getWidth() / 2, tile->getBottom() };
    else
        highlightAnchor = {};

    repaint();
}

void EnumPicker::mouseEnter (const juce::MouseEvent& e)
{
    const auto index = getTileIndex (e.eventComponent);
    if (index >= 0)
        setHighlightedTile (index);
}

void EnumPicker::mouseExit (const juce::MouseEvent& e)
{
    // Moving between a tile's border and its button gives an exit and then an enter, so the
    // highlight is cleared and set again.
    if (getTileIndex (e.eventComponent) >= 0)
        setHighlightedTile (-1);
}

void EnumPicker::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the gaps between tiles give -1 and leave the picker open.
    const auto index = getTileIndex (e.eventComponent);
    if (index < 0)
        return;

    // The display closes the picker here: nothing of it may be touched afterwards.
    display.setSelectedIndex (index, true);
}

void EnumPicker::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff3b3b3b));
    g.setColour (juce::Colour (0xff000000));
    g.drawRect (getLocalBounds(), 1);
}

// Drawn after the tiles because the selection outline reaches over their edges and the label may
// cover the row below.
void EnumPicker::paintOverChildren (juce::Graphics& g)
{
    if (! selectedBounds.isEmpty())
        drawRoundedRectOutlineColoured (g, selectedBounds.expanded (1), juce::Colour (0xffff8000), 1.5f, 2.0f);

    if (! showValues || enumParameter == nullptr || highlightedIndex < 0)
        return;

    const auto labelHeight = scaled (display, 18.0f);
    const auto font = juce::Font (EmbeddedFonts::getDefaultTypeface()).withHeight ((float) labelHeight * 0.8f);
    // An index past the last item reads as an empty string, so a strip with more frames than items
    // gives an empty label there.
    const auto text = enumParameter->getItems()[highlightedIndex];
    const auto textWidth = font.getStringWidth (text);
    const auto pad = scaled (display, 5.0f);
    const auto labelWidth = juce::jmax (0, textWidth + 2 * pad);
    // The label is centred under the tile, then pushed inside a five-pixel border. In a picker 144
    // wide at scale 1, a text of 60 makes a label of 70: under a tile centred at 26, left is -9
    // and becomes 5; under one centred at 118, left is 83, 83 + 70 passes 139, and left becomes
    // 69.
    auto left = highlightAnchor.x - (textWidth / 2 + pad);

    if (left < 5)
        left = 5;
    else if (left + labelWidth >= getWidth() - 5)
        left = getWidth() - 5 - labelWidth;

    const auto ax = (float) highlightAnchor.x;
    const auto ay = (float) highlightAnchor.y;
    juce::Path triangle;
    // The tip sits half a pixel below the tile and the base reaches half a pixel into the label,
    // so the two white shapes join without a seam.
    triangle.addTriangle (ax, ay + 0.5f, ax - 3.5f, ay + 6.5f, ax + 3.5f, ay + 6.5f);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (triangle);
    g.fillRoundedRectangle ((float) left, ay + 6.0f, (float) labelWidth, (float) labelHeight, 1.0f);

    g.setColour (juce::Colour (0xff000000));
    g.setFont (font);
    g.drawText (text, juce::Rectangle<int> (left + 5, highlightAnchor.y + 6, juce::jmax (0, labelWidth - 10), labelHeight),
                juce::Justification::centred, true);
}

//==================================================================================================
EnumDisplay::FrontSlider::FrontSlider (EnumDisplay& o) : owner (o)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    setWantsKeyboardFocus (false);
    // Takes the display's first parameter, so the display must be bound before the slider is made.
    addParameter (owner.getParameter (0), false);
}

// The press, drag and release handlers apply the same test, so an editor gesture does not move the
// slider.
void EnumDisplay::FrontSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseDown (e);
}

void EnumDisplay::FrontSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseDrag (e);
}

void EnumDisplay::FrontSlider::mouseUp (const juce::MouseEvent& e)
{
    if (! SkinWidget::isEditorGesture (e))
        juce::Slider::mouseUp (e);
}

void EnumDisplay::FrontSlider::parentHierarchyChanged()
{
    // This also runs when the slider is taken out of its parent, where there are no bounds to
    // copy.
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void EnumDisplay::FrontSlider::parentSizeChanged()
{
    parentHierarchyChanged();
}

double EnumDisplay::FrontSlider::proportionOfLengthToValue (double proportion)
{
    return SliderRangeGuard::proportionToValue (*this, proportion);
}

double EnumDisplay::FrontSlider::valueToProportionOfLength (double value)
{
    return SliderRangeGuard::valueToProportion (*this, value);
}

void EnumDisplay::FrontSlider::startedDragging()
{
    // The toolkit calls this before the drag's value changes and stoppedDragging after them, so a
    // whole drag forms one gesture.
    beginGesture();
}

void EnumDisplay::FrontSlider::stoppedDragging()
{
    endGesture();
}

void EnumDisplay::FrontSlider::valueChanged()
{
    // The range steps by 1, so the cast loses nothing. Listeners are registered with the display,
    // not with the slider, hence the call on the owner.
    setIntValue ((int) getValue());
    owner.notifyListeners();
}

void EnumDisplay::FrontSlider::parameterAdded (Parameter* parameter)
{
    // The interval of 1 makes every slider position a whole item.
    if (auto* p = dynamic_cast<IntParameter*> (parameter))
        setRange (p->getMinimum(), p->getMaximum(), 1.0);
}

void EnumDisplay::FrontSlider::updateFromParameter (Parameter* parameter)
{
    // Without a notification valueChanged is not called, so a value coming from the parameter is
    // neither written back nor reported as a user's edit.
    juce::Slider::setValue (parameter->getIntValue(), juce::dontSendNotification);
}

//==================================================================================================
EnumDisplay::EnumDisplay (const juce::String& name)
{
    setName (name);
    setDefaults();
}

EnumDisplay::EnumDisplay (const juce::ValueTree& element, Skin& skin)
{
    setName (element["name"].toString());
    // Defaults come first so that the skin's attributes below can override them.
    setDefaults();
    setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
    loadFromSkin (element, skin);

    if (element.hasProperty ("mode"))
        mode = parseMode (element["mode"].toString());

    // Must come before the items are read: enumParameter is set by parameterAdded, and both the
    // text size and the picker strip depend on it.
    bindFromXml (element, skin.getContext());
    createContainer (element, *this);

    shadow = element["shadow"].toString();
    if (element.hasProperty ("justification"))
        justification = parseJustification (element["justification"].toString());

    const auto fontElement = element.getChildWithName ("font");
    if (fontElement.isValid())
        font = readSkinFont (fontElement, skin);

    const struct { const char* attribute; int id; } colours[] = {
        { "txtCol", (int) textColourId }, { "bkgCol", (int) backgroundColourId }, { "shdCol", (int) shadowColourId },
    };
    for (const auto& c : colours)
        if (element.hasProperty (c.attribute))
            setColour (c.id, readColourAttribute (element, c.attribute));

    const auto items = enumParameter != nullptr ? enumParameter->getItems() : juce::StringArray();

    // Without a strip the display is made as wide as its widest possible text, so the size need
    // not change with the value: items of 31.2 and 48.6 give 49. The shadow text counts too, and
    // the font must have been read by now.
    if (! strip.hasImage() && enumParameter != nullptr)
    {
        auto width = shadow.isNotEmpty() ? std::ceil (font.getStringWidthFloat (shadow)) : 0.0f;
        for (const auto& item : items)
            width = juce::jmax (width, std::ceil (font.getStringWidthFloat (item)));
        setSize ((int) width, (int) std::ceil (font.getHeight()));
    }

    // Reached with no size when neither a strip nor any item text supplied one; the placeholder
    // keeps the widget visible.
    if (getWidth() <= 0 || getHeight() <= 0)
        showPlaceholder (this, createWidgetIconDrawable ((int) WidgetIconId::enumDisplay), 60, 60);

    if (mode == comboBox)
    {
        showValues = ! readBoolAttribute (element, "hideValues");
        tilesInRow = readIntAttribute (element, "tilesInRow");

        // An explicit picker image wins. A text display gets a strip drawn from its items; a
        // display with its own strip needs none, since showPicker falls back to that one.
        if (element.hasProperty ("pickerImg"))
            pickerStrip = ImageStrip::fromSkin (element, skin, "pickerImg");
        else if (! strip.hasImage() && ! items.isEmpty())
            drawPickerStripFromItems();
    }

    if (mode == verticalSlider)
    {
        // Made after bindFromXml because its constructor reads the display's parameter.
        frontSlider = std::make_unique<FrontSlider> (*this);
        addAndMakeVisible (*frontSlider);
    }
}

EnumDisplay::~EnumDisplay()
{
    // The picker refers to this display and perhaps to pickerStrip, which is declared later and
    // would be destroyed earlier. Resetting both here ends them while all they refer to still
    // exists.
    picker.reset();
    frontSlider.reset();
}

// Background and shadow start transparent, and paint skips transparent colours, so by default just
// the value is drawn.
void EnumDisplay::setDefaults()
{
    font = juce::Font (juce::Font::getDefaultMonospacedFontName(), 15.0f, juce::Font::plain);
    setColour (backgroundColourId, juce::Colour (0x00000000));
    setColour (textColourId, juce::Colour (0xffffffff));
    setColour (shadowColourId, juce::Colour (0x00000000));
}

// Stacks one row per item into a single image, which setImage then divides into as many frames:
// three items at height 18 make an image 54 high with the second row at y = 18. Needs a bound enum
// parameter with at least one item, which the constructor checks.
void EnumDisplay::drawPickerStripFromItems()
{
    const auto items = enumParameter->getItems();
    const auto rowHeight = juce::jmax (1, getHeight());
    juce::Image image (juce::Image::ARGB, juce::jmax (1, getWidth() + (int) font.getHeight()), items.size() * rowHeight, true);
    juce::Graphics g (image);
    // Made opaque so that the tiles stay readable; the default transparent background turns into
    // solid black.
    g.fillAll (findColour (backgroundColourId).withAlpha (1.0f));
    g.setColour (findColour (textColourId));
    g.setFont (font);

    for (int i = 0; i < items.size(); ++i)
        g.drawText (items[i], juce::Rectangle<int> (0, i * rowHeight, image.getWidth(), rowHeight),
                    juce::Justification (justification), false);

    pickerStrip.setImage (image, items.size());
}

int EnumDisplay::parseMode (const juce::String& text)
{
    if (text == "CyclicButton")   return cyclicButton;
    if (text == "VerticalSlider") return verticalSlider;
    return comboBox;
}

// The listeners run before the picker is closed, so getPicker can still return it during their
// callbacks.
void EnumDisplay::setSelectedIndex (int index, bool closePicker)
{
    beginGesture();
    setIntValue (index);
    endGesture();
    notifyListeners();

    if (closePicker && picker != nullptr)
    {
        // The choice usually comes from a press inside the picker, which the toolkit is still
        // delivering: take it off the screen now and delete it once that delivery is over.
        auto* old = picker.release();
        if (auto* parent = old->getParentComponent())
            parent->removeChildComponent (old);
        // The member is already empty, so a picker opened before this runs is not affected. Until
        // then the old picker still hears outside presses, but they do nothing because getPicker
        // no longer returns it.
        juce::MessageManager::callAsync ([old] { delete old; });
    }
}

void EnumDisplay::showPicker()
{
    picker.reset();
    // The picker keeps a reference to the chosen strip, so this must bind to a member and not to a
    // temporary. Tile numbers are passed on as item indices, so the frames must follow the order
    // of the items.
    const auto& tiles = pickerStrip.hasImage() ? pickerStrip : strip;

    // Without frames there is nothing to pick from (and no column count to lay tiles out by).
    if (! tiles.hasImage() || tiles.numFrames <= 0)
        return;

    picker = std::make_unique<EnumPicker> (*this, tiles, tileMargin, tilesInRow, showValues);
    picker->showOver (*this);
}

void EnumDisplay::pickerClosed()
{
    picker.reset();
}

// With an enum parameter bound, its value is the frame; the base class's own frame counts only
// without one.
int EnumDisplay::getCurrentFrame() const
{
    return enumParameter != nullptr ? enumParameter->getIntValue() : ImageStripComponent::getCurrentFrame();
}

bool EnumDisplay::setCurrentFrame (int frame)
{
    if (enumParameter == nullptr)
        return ImageStripComponent::setCurrentFrame (frame);

    // Writes the parameter directly, without the gesture and the listener call of
    // setSelectedIndex, and returns true even if the value stays the same.
    enumParameter->setIntValue (frame, true);
    return true;
}

int EnumDisplay::getNumFrames() const
{
    return enumParameter != nullptr ? enumParameter->getNumItems() : ImageStripComponent::getNumFrames();
}

void EnumDisplay::mouseDown (const juce::MouseEvent& e)
{
    if (! isPlainLeftPress (e))
        return;

    if (mode == cyclicButton)
    {
        // The remainder wraps the last item to the first: with 4 items, index 3 gives 4 % 4 = 0.
        // The count check also prevents a division by zero.
        if (enumParameter != nullptr && enumParameter->getNumItems() > 0)
            setSelectedIndex ((enumParameter->getIntValue() + 1) % enumParameter->getNumItems(), false);
    }
    else if (mode == comboBox)
    {
        showPicker();
    }
}

void EnumDisplay::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The wheel is ignored during a press or drag and while the picker is open, whose selection
    // outline is fixed when it is built. A deltaY of zero is a purely horizontal movement.
    if (e.mods.isAnyMouseButtonDown() || picker != nullptr || enumParameter == nullptr || wheel.deltaY == 0.0f)
        return;

    const auto index = enumParameter->getIntValue();
    // Wheel up goes to the previous item. Unlike the cyclic click this does not wrap: at index 0
    // it asks for -1 and leaves the limiting to the parameter.
    setSelectedIndex (wheel.deltaY > 0.0f ? index - 1 : index + 1, false);
}

void EnumDisplay::paint (juce::Graphics& g)
{
    // A strip replaces the text display entirely: background, shadow and item text are not drawn.
    if (strip.hasImage())
    {
        drawCurrentFrame (g);
        return;
    }

    const auto background = findColour (backgroundColourId);
    if (! background.isTransparent())
        g.fillAll (background);

    g.setFont (font);
    const auto shadowColour = findColour (shadowColourId);
    if (! shadowColour.isTransparent())
    {
        // The shadow is a fixed text of its own, not a copy of the value. It is drawn first, in
        // the same bounds and justification, so the value lies on top.
        g.setColour (shadowColour);
        g.drawText (shadow, getLocalBounds(), juce::Justification (justification), false);
    }

    if (enumParameter != nullptr)
    {
        g.setColour (findColour (textColourId));
        g.drawText (enumParameter->getDisplayText(), getLocalBounds(), juce::Justification (justification), true);
    }
}

void EnumDisplay::colourChanged()
{
    repaint();
}

bool EnumDisplay::canControl (Parameter* parameter)
{
    // Matches the cast in parameterAdded, which would leave enumParameter null for other types.
    return dynamic_cast<EnumParameter*> (parameter) != nullptr;
}

void EnumDisplay::imageStripChanged()
{
    SkinWidget::sizeToFrame (*this, strip);
}

void EnumDisplay::currentFrameChanged()
{
    repaint();
}

void EnumDisplay::updateFromParameter (Parameter* parameter)
{
    // The base version is named explicitly: this class's override would write the value back to
    // the parameter. The repaint covers text displays, which have no frame to change.
    ImageStripComponent::setCurrentFrame (parameter->getIntValue());
    repaint();
}

void EnumDisplay::parameterAdded (Parameter* parameter)
{
    enumParameter = dynamic_cast<EnumParameter*> (parameter);
}
