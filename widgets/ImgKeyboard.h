#pragma once

#include "widgets/ImageStrip.h"
#include "widgets/ImageStripComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

class Skin;

/**
    A piano keyboard drawn from skin images over the toolkit's keyboard: every key of the range may
    have its own strip and position, and a key's frame follows its own pressed state and that of
    its neighbours (so a pressed key can shade the keys beside it). An optional strip of shadows is
    drawn over the black keys. It plays and shows the notes of the parameter manager's keyboard
    state and binds no parameter. Message thread.
*/
class ImgKeyboard : public juce::MidiKeyboardComponent
{
public:
    /** One key's art; the keyboard draws it. */
    class Key : public ImageStripComponent
    {
    public:
        /** Chooses the frame from the pressed keys around this one; true when a change of that
            note concerns this key (which then needs repainting). */
        bool updateFrame (int changedNote, const std::array<Key, 128>& allKeys);

        int note = 0;
        bool pressed = false;
        int left = 0;
        int right = 0;
        int pressedOffset = 0;
        int x = 0;
        int y = 0;
    };

    ImgKeyboard (juce::MidiKeyboardState& state, Orientation orientation, const juce::String& name);

    /** Element "ImgKeyboard": "x", "y", "w", "h", "firstKey", "lastKey", "left", "right", one
        child per key from the first of the range ("x", "y", "img"), "blackKeyShadow",
        "blackKeyShadowOfsX", "blackKeyShadowOfsY". Null without a parameter context, which owns
        the keyboard state. */
    static std::unique_ptr<juce::Component> createFromSkin (const juce::ValueTree& element, Skin& skin);

    void setKeyPressed (int note, bool isPressed);
    void updateKeyFrames (int changedNote);

    const Key& getKey (int note) const { return keys[(size_t) juce::jlimit (0, 127, note)]; }
    juce::MidiKeyboardState& getState() noexcept { return state; }

    juce::Range<float> getKeyPosition (int midiNoteNumber, float keyWidth) const override;
    void drawWhiteNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour lineColour, juce::Colour textColour) override;
    void drawBlackNote (int note, juce::Graphics& g, juce::Rectangle<float> area, bool isDown, bool isOver,
                        juce::Colour noteFillColour) override;
    bool mouseDownOnKey (int note, const juce::MouseEvent& e) override;
    bool mouseDraggedToKey (int note, const juce::MouseEvent& e) override;
    void mouseUpOnKey (int note, const juce::MouseEvent& e) override;
    void timerCallback() override;
    void paintOverChildren (juce::Graphics& g) override;

private:
    bool hasArt (int note) const { return note >= 0 && note < 128 && keys[(size_t) note].getImageStrip().hasImage(); }

    std::array<Key, 128> keys;
    juce::MidiKeyboardState& state;
    int heldNote = -1;
    ImageStrip shadowStrip;
    juce::Point<int> shadowOffset;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgKeyboard)
};
