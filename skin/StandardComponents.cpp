/*
 * Builds a plain toolkit widget from one skin element. The element's type name picks the branch:
 * labels, text buttons and text editors go to their own maker functions, the others are made in
 * place. Each branch names and sizes its widget, and the position is set once at the end for
 * whichever was made. A unique_ptr holds the widget until the raw pointer is handed to the caller.
 */
#include "skin/StandardComponents.h"

#include "skin/SkinAttributes.h"

namespace
{
void applySize (juce::Component& c, const juce::ValueTree& e)
{
    c.setSize (readSizeAttribute (e, "w"), readSizeAttribute (e, "h"));
}

juce::String text (const juce::ValueTree& e, const char* name)
{
    return e.getProperty (name).toString();
}

std::unique_ptr<juce::Component> makeLabel (const juce::ValueTree& e, const juce::String& name)
{
    auto label = std::make_unique<juce::Label> (name, text (e, "text"));
    applySize (*label, e);

    // Justification and colours are set only when their attribute is there, so an absent one keeps
    // the label's default instead of what the reader gives for a missing value.
    if (e.hasProperty ("justification"))
        label->setJustificationType (juce::Justification (parseJustification (text (e, "justification"))));
    if (e.hasProperty ("txtCol"))
        label->setColour (juce::Label::textColourId, readColourAttribute (e, "txtCol"));
    if (e.hasProperty ("bkgCol"))
        label->setColour (juce::Label::backgroundColourId, readColourAttribute (e, "bkgCol"));

    // getFont gives a copy, so the style changes reach the label only through setFont.
    auto font = label->getFont();
    font.setBold (readBoolAttribute (e, "bold"));
    font.setUnderline (readBoolAttribute (e, "underline"));
    font.setItalic (readBoolAttribute (e, "italic"));
    label->setFont (font);
    return label;
}

std::unique_ptr<juce::Component> makeTextButton (const juce::ValueTree& e, const juce::String& name)
{
    auto button = std::make_unique<juce::TextButton> (name);
    applySize (*button, e);
    // A TextButton starts with its name as its text, so this runs even without a "text" attribute:
    // the button is then blank instead of showing its name.
    button->setButtonText (text (e, "text"));
    button->setClickingTogglesState (readBoolAttribute (e, "toggleState"));
    button->setWantsKeyboardFocus (readBoolAttribute (e, "keyboardFocus"));
    return button;
}

std::unique_ptr<juce::Component> makeTextEditor (const juce::ValueTree& e, const juce::String& name)
{
    auto editor = std::make_unique<juce::TextEditor> (name, 0);
    applySize (*editor, e);
    // The false keeps the initial text from sending a change message.
    editor->setText (text (e, "text"), false);
    editor->setTextToShowWhenEmpty (text (e, "placeholder"), juce::Colours::grey);

    if (readBoolAttribute (e, "readOnly"))
    {
        editor->setReadOnly (true);
        editor->setCaretVisible (false);
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::lightgrey);
    }

    if (readBoolAttribute (e, "multiline"))
    {
        // Line breaks are accepted, but long lines are not wrapped.
        editor->setMultiLine (true, false);
        editor->setReturnKeyStartsNewLine (true);
    }

    // A length of 0 means no limit and an empty character list allows every character; a negative
    // inputLen such as -5 becomes 0, so it sets no limit either.
    editor->setInputRestrictions (juce::jmax (0, readIntAttribute (e, "inputLen")), text (e, "inputChars"));
    editor->setSelectAllWhenFocused (readBoolAttribute (e, "selectAll"));
    return editor;
}
} // namespace

juce::Component* createStandardComponent (const juce::ValueTree& element)
{
    const auto type = element.getType().toString();
    const auto name = text (element, "name");
    std::unique_ptr<juce::Component> component;

    if (type == "ComboBox")
    {
        component = std::make_unique<juce::ComboBox> (name);
        applySize (*component, element);
    }
    else if (type == "Label")
    {
        component = makeLabel (element, name);
    }
    else if (type == "ListBox")
    {
        // There is no model yet, so the list shows no rows until one is set.
        component = std::make_unique<juce::ListBox> (name, nullptr);
        applySize (*component, element);
    }
    else if (type == "Table")
    {
        component = std::make_unique<juce::TableListBox> (name, nullptr);
        applySize (*component, element);
    }
    else if (type == "TextButton")
    {
        component = makeTextButton (element, name);
    }
    else if (type == "TextEditor")
    {
        component = makeTextEditor (element, name);
    }
    else if (type == "TreeView")
    {
        component = std::make_unique<juce::TreeView> (name);
        applySize (*component, element);
        component->setColour (juce::TreeView::backgroundColourId, juce::Colours::white);
    }

    if (component == nullptr)
        return nullptr;

    component->setTopLeftPosition (readCoordinateAttribute (element, "x"), readCoordinateAttribute (element, "y"));
    return component.release();
}
