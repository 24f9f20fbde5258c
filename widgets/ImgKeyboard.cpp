/*
 * Draws a MIDI keyboard from skin art in which a key's look depends on its own state and on that
 * of its neighbours. Mouse callbacks and the timer's polling of the keyboard state both go through
 * setKeyPressed, which stores the flag and lets the keys near that note choose a new frame. The
 * toolkit then draws each key through the overrides here, and keys without art fall back to its
 * own drawing and layout. The shadows of the black keys come last, over the finished keys.
 */
#include "widgets/ImgKeyboard.h"

#include "core/parameters/MidiNotes.h"
#include "core/parameters/ParameterManager.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"

// Turns the pressed flags around the key into a binary number that picks the frame. With left 1
// and right 2, note 60 reads 62, 61, 59: if 62 and 59 are down, the bits are 101, frame 5. True
// means the change lies within the key's reach and it needs a repaint, even if the frame came out
// the same.
bool ImgKeyboard::Key::updateFrame (int changedNote, const std::array<Key, 128>& allKeys)
{
    if (! strip.hasImage())
        return false;

    if (changedNote < note - left || changedNote > note + right)
        return false;

    // Neighbours beyond either end of the MIDI range count as released, so the outermost keys need
    // no special case.
    auto isPressed = [&allKeys] (int n) { return n >= 0 && n < 128 && allKeys[(size_t) n].pressed; };

    // The farthest key below is bit 0, the farthest key above the highest bit.
    int bits = 0;
    for (int k = right; k >= 1; --k)
        bits = bits * 2 + (isPressed (note + k) ? 1 : 0);
    for (int k = 1; k <= left; ++k)
        bits = bits * 2 + (isPressed (note - k) ? 1 : 0);

    // The second half of the strip repeats the neighbour patterns for the key itself held down: of
    // 16 frames, pattern 5 is frame 5 released and frame 13 pressed.
    if (pressed)
        bits += pressedOffset;

    setCurrentFrame (bits);
    return true;
}

ImgKeyboard::ImgKeyboard (juce::MidiKeyboardState& s, Orientation keyboardOrientation, const juce::String& name)
    : juce::MidiKeyboardComponent (s, keyboardOrientation), state (s)
{
    setName (name);

    for (int i = 0; i < 128; ++i)
        keys[(size_t) i].note = i;

    // The skin's art is the whole look: no fill, shadow or separator lines of the toolkit's own.
    setColour (whiteNoteColourId, juce::Colour (0x00ffffff));
    setColour (shadowColourId, juce::Colour (0x00ffffff));
    setColour (keySeparatorLineColourId, juce::Colour (0x00ffffff));
}

std::unique_ptr<juce::Component> ImgKeyboard::createFromSkin (const juce::ValueTree& element, Skin& skin)
{
    auto* manager = skin.getContext();
    if (manager == nullptr)
        return {};

    // The toolkit's keyboard keeps a reference to this state, so the state must outlive the
    // component.
    auto keyboard = std::make_unique<ImgKeyboard> (manager->getKeyboardState(), horizontalKeyboard, juce::String());
    keyboard->setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
    keyboard->setSize (readSizeAttribute (element, "w"), readSizeAttribute (element, "h"));

    const auto first = juce::jlimit (0, 127, element.hasProperty ("firstKey") ? readIntAttribute (element, "firstKey") : 0);
    const auto last = juce::jlimit (0, 127, element.hasProperty ("lastKey") ? readIntAttribute (element, "lastKey") : 127);
    keyboard->setAvailableRange (first, last);

    // A strip has at most as many frames as rows, far fewer than 2^15, so more neighbours than 15 on
    // a side could never pick another frame; the limit keeps the frame number inside an int.
    const auto neighbours = [&element] (const char* side) { return juce::jlimit (0, 15, readIntAttribute (element, side)); };
    const auto left = neighbours ("left");
    const auto right = neighbours ("right");

    // Children are matched to notes by order alone: with firstKey 36 the third child is note 38.
    // Leaving one out shifts all those after it.
    for (int k = 0; k < element.getNumChildren() && first + k < 128; ++k)
    {
        const auto child = element.getChild (k);
        auto& key = keyboard->keys[(size_t) (first + k)];
        key.x = readCoordinateAttribute (child, "x");
        key.y = readCoordinateAttribute (child, "y");
        key.loadFromSkin (child, skin);
        key.left = left;
        key.right = right;
        // Must follow loadFromSkin, as the frame count is 0 until the strip is loaded.
        key.pressedOffset = key.getNumFrames() / 2;
    }

    const auto white = findFirstWhiteKey (keyboard->getRangeStart(), keyboard->getRangeEnd());
    const auto black = findFirstBlackKey (keyboard->getRangeStart(), keyboard->getRangeEnd());
    // Takes the black keys' length from the art, so that the toolkit's hit test agrees with the
    // picture: a black frame of 60 rows against a white one of 100 gives 0.6.
    if (keyboard->hasArt (white) && keyboard->hasArt (black) && keyboard->getKey (white).getImageStrip().frameHeight > 0)
        keyboard->setBlackNoteLengthProportion ((float) keyboard->getKey (black).getImageStrip().frameHeight
                                                / (float) keyboard->getKey (white).getImageStrip().frameHeight);

    keyboard->shadowStrip = ImageStrip::fromSkin (element, skin, "blackKeyShadow");
    keyboard->shadowOffset = { readCoordinateAttribute (element, "blackKeyShadowOfsX"),
                               readCoordinateAttribute (element, "blackKeyShadowOfsY") };
    return keyboard;
}

void ImgKeyboard::setKeyPressed (int note, bool isPressed)
{
    // The range check also lets a heldNote of -1 pass through without touching the array.
    if (note >= 0 && note < 128 && keys[(size_t) note].pressed != isPressed)
    {
        keys[(size_t) note].pressed = isPressed;
        updateKeyFrames (note);
    }

    repaint();
}

void ImgKeyboard::updateKeyFrames (int changedNote)
{
    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
        if (keys[(size_t) note].updateFrame (changedNote, keys))
            repaint (getRectangleForKey (note).getSmallestIntegerContainer());
}

// Keys with art lie where the skin puts them, whatever the white key width; the toolkit uses this
// position for finding the key under the mouse as well as for drawing.
juce::Range<float> ImgKeyboard::getKeyPosition (int midiNoteNumber, float whiteKeyWidth) const
{
    if (hasArt (midiNoteNumber))
    {
        const auto& key = keys[(size_t) midiNoteNumber];
        return { (float) key.x, (float) (key.x + key.getImageStrip().frameWidth) };
    }

    return juce::MidiKeyboardComponent::getKeyPosition (midiNoteNumber, whiteKeyWidth);
}

void ImgKeyboard::drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                 juce::Colour lineColour, juce::Colour textColour)
{
    if (! hasArt (note))
        return juce::MidiKeyboardComponent::drawWhiteNote (note, g, area, isDown, isOver, lineColour, textColour);

    auto& key = keys[(size_t) note];
    // Images are drawn with the opacity of the current colour, so an opaque one is set first.
    g.setColour (juce::Colours::white);
    key.getImageStrip().drawFrameAt (g, key.x, key.y, key.getCurrentFrame());
}

void ImgKeyboard::drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                                 juce::Colour noteFillColour)
{
    if (! hasArt (note))
        return juce::MidiKeyboardComponent::drawBlackNote (note, g, area, isDown, isOver, noteFillColour);

    auto& key = keys[(size_t) note];
    g.setColour (juce::Colours::white);
    key.getImageStrip().drawFrameAt (g, key.x, key.y, key.getCurrentFrame());
}

// Shows the press at once instead of at the next timer tick; returning true lets the toolkit go on
// to play the note.
bool ImgKeyboard::mouseDownOnKey (int note, const juce::MouseEvent&)
{
    setKeyPressed (note, true);
    heldNote = note;
    return true;
}

bool ImgKeyboard::mouseDraggedToKey (int note, const juce::MouseEvent&)
{
    // The release has to come first: a drag within one key passes the same note again, and the
    // other order would leave that key shown as up.
    setKeyPressed (heldNote, false);
    setKeyPressed (note, true);
    heldNote = note;
    return true;
}

void ImgKeyboard::mouseUpOnKey (int note, const juce::MouseEvent&)
{
    setKeyPressed (note, false);
    heldNote = -1;
}

void ImgKeyboard::timerCallback()
{
    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        // Catches notes that did not come from the mouse. Only differences are passed on, because
        // setKeyPressed repaints the whole keyboard on each call.
        const auto on = state.isNoteOn (getMidiChannel(), note);
        if (keys[(size_t) note].pressed != on)
            setKeyPressed (note, on);
    }

    juce::MidiKeyboardComponent::timerCallback();
}

void ImgKeyboard::paintOverChildren (juce::Graphics& g)
{
    if (! shadowStrip.hasImage())
        return;

    for (int note = getRangeStart(); note <= getRangeEnd(); ++note)
    {
        if (! isBlackKey (note))
            continue;

        // Each black key has two frames in the shadow strip, released then pressed: index 3 uses
        // frames 6 and 7. A frame past the end of the strip draws nothing.
        const auto frame = 2 * getBlackKeyIndex (note) + (keys[(size_t) note].pressed ? 1 : 0);
        const auto x = (int) getKeyPosition (note, getKeyWidth()).getStart();
        shadowStrip.drawFrameAt (g, x + shadowOffset.x, shadowOffset.y, frame);
    }
}
