#include "editor/ClickFocusKeeper.h"

ClickFocusKeeper::ClickFocusKeeper (juce::Component& ownerToWatch) : owner (ownerToWatch)
{
    owner.addMouseListener (this, true);
}

ClickFocusKeeper::~ClickFocusKeeper()
{
    release();
    owner.removeMouseListener (this);

    if (listening)
        juce::Desktop::getInstance().removeFocusChangeListener (this);
}

void ClickFocusKeeper::mouseDown (const juce::MouseEvent&)
{
    // The toolkit gave the focus before the listeners hear of the press.
    auto* field = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());

    if (field == clicked.getComponent())
        return;

    release();

    if (field == nullptr || ! owner.isParentOf (field))
        return;

    clicked = field;
    field->addListener (this);

    // Registered with the desktop of the moment: a plug-in's toolkit may have made a new one since
    // this object was built.
    if (! listening)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        listening = true;
    }
}

void ClickFocusKeeper::globalFocusChanged (juce::Component*)
{
    // Decided one message later: a field that lost the focus in the ordinary way (Return, Tab, a
    // click elsewhere, a closed browser) hears of it by a message posted after this notice, and
    // is then no longer held here.
    juce::WeakReference<ClickFocusKeeper> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (auto* keeper = self.get())
            keeper->restoreClickedField();
    });
}

void ClickFocusKeeper::restoreClickedField()
{
    auto* field = clicked.getComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (field == nullptr || focused == field || ! field->isShowing() || ! field->getWantsKeyboardFocus())
        return;

    if (focused == nullptr || owner.isParentOf (focused))
        field->grabKeyboardFocus();
}

void ClickFocusKeeper::textEditorFocusLost (juce::TextEditor& field)
{
    if (&field == clicked.getComponent() && ! field.hasKeyboardFocus (false))
        release();
}

void ClickFocusKeeper::release()
{
    if (auto* field = clicked.getComponent())
        field->removeListener (this);
    clicked = nullptr;
}
