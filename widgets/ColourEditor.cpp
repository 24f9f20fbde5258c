/*
 * Holds one colour and keeps a hex text field, a pop-up selector and the registered listeners in
 * step with it. Return or loss of focus sends the typed text through parseText, and the selector
 * reports through changeListenerCallback; both lead to setColour, which stores the colour, tells
 * the listeners and rewrites the text. Escape goes straight to updateText and so drops what was
 * typed.
 */
#include "widgets/ColourEditor.h"

#include "skin/SkinAttributes.h"

// The base class accepts both cases and cuts to length; upper case is applied to what it lets
// through.
juce::String ColourEditor::ValueFilter::filterNewText (juce::TextEditor& editor, const juce::String& newInput)
{
    return juce::TextEditor::LengthAndCharacterRestriction::filterNewText (editor, newInput).toUpperCase();
}

ColourEditor::ColourEditor (const juce::String& name) : juce::Component (name)
{
    textEditor.addListener (this);
    textEditor.setSelectAllWhenFocused (true);
    // The true hands the filter over to the text editor, which deletes it.
    textEditor.setInputFilter (new ValueFilter(), true);
    textEditor.setTextToShowWhenEmpty ("AARRBBGG", juce::Colour (0xff808080));
    selectorButton.addListener (this);
    addAndMakeVisible (textEditor);
    addAndMakeVisible (selectorButton);
    setSize (100, 20);
}

ColourEditor::~ColourEditor()
{
    textEditor.removeListener (this);
    selectorButton.removeListener (this);
}

std::unique_ptr<juce::Component> ColourEditor::createFromSkin (const juce::ValueTree& element, Skin&)
{
    auto editor = std::make_unique<ColourEditor> (element["name"].toString());
    editor->setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
    return editor;
}

void ColourEditor::setColour (juce::Colour newColour)
{
    // Listeners hear of real changes only, but the text is rewritten in either case, so a partial
    // entry is completed even when it means the same colour.
    if (newColour != colour)
    {
        colour = newColour;

        // Counting down, with an index-checked read, lets a listener remove itself during the
        // callback.
        for (int i = listeners.size(); --i >= 0;)
            if (auto* l = listeners[i])
                l->colourChanged (this);
    }

    updateText();
}

juce::String ColourEditor::getColourText() const
{
    if (colour.getARGB() == 0)
        return {};

    // The conversion drops leading zeros: 0x00ff8000 gives "ff8000", which is padded to
    // "00FF8000".
    return juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

void ColourEditor::updateText()
{
    // The false suppresses the text editor's change message.
    textEditor.setText (getColourText(), false);
}

void ColourEditor::parseText()
{
    // Missing digits are filled on the right: "FF" becomes "FF000000", opaque black, and an empty
    // field becomes transparent black.
    setColour (juce::Colour::fromString (textEditor.getText().paddedRight ('0', 8)));
}

void ColourEditor::resized()
{
    const auto b = getLocalBounds();
    // At width 100 the button takes the last 20 pixels and the text 79, leaving a gap of one. The
    // text gets width 0 when fewer than two pixels remain.
    const auto m = juce::jmin (b.getWidth(), 20);
    selectorButton.setBounds (b.getX() + b.getWidth() - m, b.getY(), m, b.getHeight());
    textEditor.setBounds (b.getX(), b.getY(), b.getWidth() - m < 2 ? 0 : b.getWidth() - m - 1, b.getHeight());
}

void ColourEditor::buttonClicked (juce::Button*)
{
    auto selector = std::make_unique<juce::ColourSelector> (juce::ColourSelector::showAlphaChannel
                                                                | juce::ColourSelector::showColourAtTop
                                                                | juce::ColourSelector::showSliders
                                                                | juce::ColourSelector::showColourspace,
                                                            4, 7);
    selector->setName ("background");
    // Any colour with alpha 0 starts as opaque grey, since picking a hue at zero alpha would show
    // nothing.
    selector->setCurrentColour (colour.getAlpha() == 0 ? juce::Colour (0xff808080) : colour, juce::sendNotification);
    selector->addChangeListener (this);
    selector->setColour (juce::ColourSelector::backgroundColourId, juce::Colours::transparentBlack);
    selector->setSize (300, 400);

    // The editor takes the start colour at once (grey when it held a transparent one), as any
    // later change in the selector.
    setColour (selector->getCurrentColour());

    // Inside the editor's own window: a plug-in editor opens no desktop window of its own.
    auto* top = getTopLevelComponent();
    juce::CallOutBox::launchAsynchronously (std::move (selector), top->getLocalArea (this, getLocalBounds()), top);
}

void ColourEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (source))
        setColour (selector->getCurrentColour());
}
