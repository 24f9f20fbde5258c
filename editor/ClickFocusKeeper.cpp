#include "editor/ClickFocusKeeper.h"

#include "windows/FrontWindow.h"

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

juce::Component* ClickFocusKeeper::keyTargetOf (juce::Component* pressed) const
{
    // The toolkit gave the focus before the listeners hear of the press.
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent(); focused != nullptr && owner.isParentOf (focused))
        return focused;

    for (auto* c = pressed; c != nullptr && c != &owner; c = c->getParentComponent())
        if (c->getWantsKeyboardFocus() && c->isEnabled())
            return c;

    return nullptr;
}

void ClickFocusKeeper::mouseDown (const juce::MouseEvent& event)
{
    auto* target = keyTargetOf (event.originalComponent);

    if (target == clicked.getComponent())
        return;

    release();

    if (target != nullptr)
        hold (target);
}

void ClickFocusKeeper::hold (juce::Component* component)
{
    clicked = component;
    component->addKeyListener (this);

    if (auto* field = dynamic_cast<juce::TextEditor*> (component))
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
    // is then no longer held.
    juce::WeakReference<ClickFocusKeeper> self (this);
    juce::MessageManager::callAsync ([self]
    {
        if (auto* keeper = self.get())
            keeper->restoreClickedComponent();
    });
}

void ClickFocusKeeper::restoreClickedComponent()
{
    auto* held = clicked.getComponent();
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (held == nullptr || focused == held || held->hasKeyboardFocus (true))
        return;

    // A dialog over the component owns the keys now; the click's claim ends with it.
    if (auto* layer = FrontWindow::find (&owner); layer != nullptr && layer->isBehindKeyOwner (held))
    {
        release();
        return;
    }

    if (! held->isShowing() || ! held->getWantsKeyboardFocus() || ! held->isEnabled())
        return;

    // Only the window's own focus return is undone: it hands the keys to the component that held
    // them when the window lost the focus. A window without the focus has no keys to move, and
    // taking them would take the focus from another window.
    auto* peer = owner.getPeer();

    if (focused == nullptr || ! owner.isParentOf (focused) || peer == nullptr || peer->getLastFocusedSubcomponent() != focused)
        return;

    held->grabKeyboardFocus();
}

bool ClickFocusKeeper::keyPressed (const juce::KeyPress&, juce::Component*)
{
    // The user goes on from here with the keys; where they take the focus is theirs.
    release();
    return false;
}

void ClickFocusKeeper::textEditorFocusLost (juce::TextEditor& field)
{
    if (&field == clicked.getComponent() && ! field.hasKeyboardFocus (false))
        release();
}

void ClickFocusKeeper::release()
{
    if (auto* held = clicked.getComponent())
    {
        held->removeKeyListener (this);

        if (auto* field = dynamic_cast<juce::TextEditor*> (held))
            field->removeListener (this);
    }

    clicked = nullptr;
}
