/*
 * Keeps a stack of floating items inside one owner component, the last entry being the front one.
 * placeAt works out a position and hands the item to addItem, which pushes it, parents it to the
 * owner and starts the watchers. Closing runs the other way: the entry leaves the stack first,
 * then closeItem hides it and tells its callback. The hider turns presses, hiding and deletion
 * into closes, while the key watch keeps keyboard input away from whatever lies behind the key
 * owner. Both work from the same stack, so updateKeyWatch has to follow a change to it.
 */
#include "windows/FrontWindow.h"

#include <cmath>

namespace
{
bool hasBit (int flags, int bit) noexcept { return (flags & bit) != 0; }
} // namespace

//==================================================================================================
FrontWindow::Cover::Cover()
{
    // The veil takes the clicks itself, so controls behind a modal item do not get them.
    setInterceptsMouseClicks (true, false);
}

void FrontWindow::Cover::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white.withAlpha (0.25f));
}

// Keeps the veil over the whole owner when the owner is resized while a modal item is open.
void FrontWindow::Cover::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

//==================================================================================================
FrontWindow::Hider::~Hider()
{
    // AsyncUpdater expects no update to be pending when it is destroyed.
    cancelPendingUpdate();
}

void FrontWindow::Hider::mouseDown (const juce::MouseEvent& event)
{
    auto* pressed = event.originalComponent;

    // The pressed component is passed on as the cause, which lets a callback tell, for instance,
    // that the press landed on the button that opened the popup. With a modal item on top this
    // test fails as well, but closeTransientItems then finds no popup on top and does nothing.
    if (! frontWindow.isInsideTransientItem (pressed))
        frontWindow.closeTransientItems (pressed);
}

void FrontWindow::Hider::handleAsyncUpdate()
{
    // Deferred, so that the press which opened a popup is not seen as a press outside it.
    if (auto* ownerComponent = frontWindow.getOwner(); ownerComponent != nullptr && ! watchingMouse)
    {
        // With true the owner also reports presses on its nested children, not just on its own
        // bare surface.
        ownerComponent->addMouseListener (this, true);
        watchingMouse = true;
    }
}

// Undoes both stages: a registration still waiting in the message queue and one already made.
// Without the cancel, a popup closed at once would leave the hider listening with nothing to
// close.
void FrontWindow::Hider::stopMouseWatching()
{
    cancelPendingUpdate();

    if (watchingMouse)
    {
        if (auto* ownerComponent = frontWindow.getOwner())
            ownerComponent->removeMouseListener (this);

        watchingMouse = false;
    }
}

void FrontWindow::Hider::componentBeingDeleted (juce::Component& component)
{
    if (&component == frontWindow.getOwner())
    {
        // Runs while the owner can still be reached, so closeItem can detach the items from it and
        // their callbacks are still told.
        frontWindow.closeAll();
        component.removeComponentListener (this);
        watchingMouse = false;   // the owner's listener list goes with it
    }
    else if (frontWindow.contains (&component))
    {
        frontWindow.close (&component);
    }
}

// An item that hides itself counts as closed. closeItem removes this listener before it hides an
// item, so the layer's own closing does not come back through here. Hiding the owner closes the
// popups on top but leaves dialogs and panels on the stack.
void FrontWindow::Hider::componentVisibilityChanged (juce::Component& component)
{
    if (component.isVisible())
        return;

    if (&component == frontWindow.getOwner())
        frontWindow.closeTransientItems (nullptr);
    else if (frontWindow.contains (&component))
        frontWindow.close (&component);
}

// Moving the owner to another parent, or out of its window, closes the popups on top; a change in
// an item's own hierarchy is ignored.
void FrontWindow::Hider::componentParentHierarchyChanged (juce::Component& component)
{
    if (&component == frontWindow.getOwner())
        frontWindow.closeTransientItems (nullptr);
}

//==================================================================================================
FrontWindow::KeyWatch::~KeyWatch()
{
    stop();
}

// May be called repeatedly: updateKeyWatch does so after each stack change while there is a key
// owner, and the flag keeps the registration single.
void FrontWindow::KeyWatch::start()
{
    if (! listening)
    {
        juce::Desktop::getInstance().addFocusChangeListener (this);
        listening = true;
    }
}

void FrontWindow::KeyWatch::stop()
{
    // Guarded components may have been deleted meanwhile; their safe pointers are then null and
    // are skipped.
    for (auto& component : guarded)
        if (auto* c = component.getComponent())
            c->removeKeyListener (this);

    guarded.clear();

    if (listening)
    {
        juce::Desktop::getInstance().removeFocusChangeListener (this);
        listening = false;
    }
}

// Components stay guarded until stop(), even if they later come to the front; keyPressed therefore
// checks the position again for each key.
void FrontWindow::KeyWatch::guard (juce::Component* component)
{
    if (component == nullptr)
        return;

    // keepKeysInFront passes the same component again and again, so known ones are filtered out to
    // keep the list from growing.
    for (auto& known : guarded)
        if (known.getComponent() == component)
            return;

    component->addKeyListener (this);
    guarded.add (component);
}

// The argument is not used, since keepKeysInFront reads the current focus itself. When that call
// moves the focus, the change leads back here once more, finds the keys in front and ends there.
void FrontWindow::KeyWatch::globalFocusChanged (juce::Component*)
{
    frontWindow.keepKeysInFront();
}

bool FrontWindow::KeyWatch::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    // Returning false lets the key take its normal course, as when the guarded component is no
    // longer behind anything.
    if (! frontWindow.isBehindKeyOwner (origin))
        return false;

    // The key goes where it belongs, and nothing behind the item acts on it.
    frontWindow.keepKeysInFront();

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused != nullptr && focused != origin && ! frontWindow.isBehindKeyOwner (focused))
        if (auto* peer = focused->getPeer())
            peer->handleKeyPress (key);

    return true;
}

//==================================================================================================
FrontWindow::FrontWindow (juce::Component* ownerComponent) : owner (ownerComponent)
{
    // The hider is a member and already built when this body runs, so it can be registered here.
    if (ownerComponent != nullptr)
        ownerComponent->addComponentListener (&hider);
}

// Detaches the layer without closing anything: items are not hidden and callbacks are not called.
// The key watch stops first, so that no focus change acts on a layer being taken apart.
FrontWindow::~FrontWindow()
{
    keyWatch.stop();
    hider.stopMouseWatching();

    if (auto* ownerComponent = owner.getComponent())
        ownerComponent->removeComponentListener (&hider);

    for (auto& item : items)
        if (auto* component = item.component.getComponent())
            component->removeComponentListener (&hider);

    items.clear();
}

// The cast goes sideways from Component to the mix-in, so a layer is found only where the
// component object itself also derives from FrontWindow.
FrontWindow* FrontWindow::find (juce::Component* component)
{
    for (auto* c = component; c != nullptr; c = c->getParentComponent())
        if (auto* layer = dynamic_cast<FrontWindow*> (c))
            return layer;

    return nullptr;
}

void FrontWindow::show (juce::Component* ownerSide, juce::Component* item, int mode)
{
    if (auto* layer = find (ownerSide))
        layer->showItem (ownerSide, item, mode);
}

// Centre on centre: in an owner of 800 x 600 an item of 300 x 200 lands at 400 - 150 = 250 and 300
// - 100 = 200.
void FrontWindow::showItem (juce::Component* callbackSource, juce::Component* item, int mode)
{
    placeAt (callbackSource, item, nullptr, juce::Justification::centred, juce::Justification::centred,
             {}, mode);
}

void FrontWindow::showAt (juce::Component* ownerSide, juce::Component* item, juce::Component* anchor,
                          int itemJustification, int anchorJustification, juce::Point<int> offset,
                          int mode)
{
    if (auto* layer = find (ownerSide))
        layer->placeAt (ownerSide, item, anchor, itemJustification, anchorJustification, offset, mode);
}

// Works in the owner's coordinates: take the anchor's point, step back by the item's share of its
// own size, add the offset, clamp, then convert for the item's transform. An item already shown in
// this mode is still moved, although addItem then leaves its place in the stack and its callback
// alone.
void FrontWindow::placeAt (juce::Component* callbackSource, juce::Component* item,
                           juce::Component* anchor, int itemJustification, int anchorJustification,
                           juce::Point<int> offset, int mode)
{
    auto* ownerComponent = owner.getComponent();

    if (item == nullptr || ownerComponent == nullptr)
        return;

    if (anchor == nullptr)
        anchor = ownerComponent;

    // The anchor may sit at any depth, so its bounds are converted into the owner's coordinates
    // first.
    const auto anchorArea = ownerComponent->getLocalArea (anchor, anchor->getLocalBounds());

    // The item's own uniform scale, so that its size and position are reckoned as the owner sees it.
    const auto& transform = item->getTransform();
    // The determinant is the factor by which the transform changes area, so its root is the scale
    // of a uniform transform, rotated or not: a scale of 1.5 gives 2.25, and the root gives 1.5
    // back.
    const auto determinant = (double) transform.mat00 * transform.mat11
                           - (double) transform.mat01 * transform.mat10;
    auto scale = std::sqrt (std::abs (determinant));

    // Written as a negated comparison so that NaN is caught along with zero. The scale is a
    // divisor further down.
    if (! (scale > 0.0) || ! std::isfinite (scale))
        scale = 1.0;

    const auto sw = (int) std::lround (item->getWidth() * scale);
    const auto sh = (int) std::lround (item->getHeight() * scale);

    int px = anchorArea.getX();
    int py = anchorArea.getY();

    // Each axis is tested on its own, as a combined value such as centred carries one bit for
    // each. With neither bit set the left or top edge stands.
    if (hasBit (anchorJustification, juce::Justification::horizontallyCentred))
        px += anchorArea.getWidth() / 2;
    else if (hasBit (anchorJustification, juce::Justification::right))
        px += anchorArea.getWidth();

    if (hasBit (anchorJustification, juce::Justification::verticallyCentred))
        py += anchorArea.getHeight() / 2;
    else if (hasBit (anchorJustification, juce::Justification::bottom))
        py += anchorArea.getHeight();

    if (hasBit (itemJustification, juce::Justification::horizontallyCentred))
        px -= sw / 2;
    else if (hasBit (itemJustification, juce::Justification::right))
        px -= sw;

    if (hasBit (itemJustification, juce::Justification::verticallyCentred))
        py -= sh / 2;
    else if (hasBit (itemJustification, juce::Justification::bottom))
        py -= sh;

    px += offset.x;
    py += offset.y;

    // An item larger than the owner sticks to the owner's left or top edge.
    const auto area = ownerComponent->getLocalBounds();
    // jmax keeps the limit from falling below the owner's edge. In an owner 400 wide, an item of
    // 150 may start at 250 at most; an item of 500 gets 0.
    const auto maxX = area.getX() + juce::jmax (0, area.getWidth() - sw);
    const auto maxY = area.getY() + juce::jmax (0, area.getHeight() - sh);
    px = px < area.getX() ? area.getX() : juce::jmin (px, maxX);
    py = py < area.getY() ? area.getY() : juce::jmin (py, maxY);

    // The transform also scales the position, so it is divided out beforehand: with scale 1.5, an
    // intended x of 250 is set as 166 and appears at about 249.
    item->setTopLeftPosition ((int) (px / scale), (int) (py / scale));

    // A source that is null or no Callback gives a null callback, and the item then closes without
    // telling anyone.
    addItem (item, mode, dynamic_cast<Callback*> (callbackSource));
}

void FrontWindow::addItem (juce::Component* item, int mode, Callback* callback)
{
    if (isShown (item, mode))
        return;

    // Must come before the push, or the new popup would be closed with the old ones, and before
    // the async update is triggered, as closing a popup cancels a pending one.
    if (mode == transientMode)
        closeTransientItems (nullptr);

    // Read after the popups are closed, because their callbacks run outside code that may have
    // taken the owner away.
    auto* ownerComponent = owner.getComponent();

    if (item == nullptr || ownerComponent == nullptr)
        return;

    items.add ({ item, mode, callback });

    // One cover serves all modal items, so a second dialog takes it over from the first.
    if (isModal (mode))
    {
        ownerComponent->addAndMakeVisible (cover);
        cover.setBounds (ownerComponent->getLocalBounds());
    }

    ownerComponent->addAndMakeVisible (item);
    item->toFront (false);

    // toBehind works between siblings, so the item has to be a child of the owner by now.
    if (isModal (mode))
        cover.toBehind (item);
    // A component without a look and feel of its own finds it through its parents, so the item is
    // told once it has been given one.
    item->sendLookAndFeelChange();
    item->addComponentListener (&hider);

    if (mode == transientMode)
        hider.triggerAsyncUpdate();

    updateKeyWatch();
}

// Searches from the top. With a panel, a dialog and a popup that wants no focus on the stack, the
// result is 1, the dialog. Entries whose component has been deleted are passed over.
int FrontWindow::indexOfKeyOwner() const
{
    for (int i = items.size(); --i >= 0;)
    {
        const auto& item = items.getReference (i);

        // A popup that takes keys (one that wants the keyboard focus) owns them while it is
        // shown, as a modal item does; other popups leave them where they are.
        if (auto* component = item.component.getComponent())
            if (isModal (item.mode) || (item.mode == transientMode && component->getWantsKeyboardFocus()))
                return i;
    }

    return -1;
}

juce::Component* FrontWindow::getKeyOwner() const
{
    const auto index = indexOfKeyOwner();
    return index >= 0 ? items.getReference (index).component.getComponent() : nullptr;
}

// With panel, dialog and popup stacked and the dialog owning the keys, a field in the panel is
// behind and a button in the popup is not. Components outside the owner are never behind, so the
// focus elsewhere is left alone.
bool FrontWindow::isBehindKeyOwner (const juce::Component* component) const
{
    auto* ownerComponent = owner.getComponent();
    const auto index = indexOfKeyOwner();

    if (component == nullptr || ownerComponent == nullptr || index < 0)
        return false;

    if (component != ownerComponent && ! ownerComponent->isParentOf (component))
        return false;

    // The key owner and what is shown above it (a popup of the dialog) are in front.
    for (int i = index; i < items.size(); ++i)
        if (auto* item = items.getReference (i).component.getComponent())
            if (item == component || item->isParentOf (component))
                return false;

    return true;
}

void FrontWindow::keepKeysInFront()
{
    auto* front = getKeyOwner();

    if (front == nullptr || ! front->isShowing())
        return;

    // The component the window gives the keys back to when it gets the input focus again.
    if (auto* peer = front->getPeer())
        if (auto* last = peer->getLastFocusedSubcomponent(); isBehindKeyOwner (last))
            keyWatch.guard (last);

    // Without the input focus the window holds no keys to move, and taking them would take the
    // focus from another window.
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    // Also ends here when nothing has the focus, since a null component is not behind.
    if (! isBehindKeyOwner (focused))
        return;

    keyWatch.guard (focused);
    front->grabKeyboardFocus();

    // An item that takes no keys (a picture with a close button) leaves them with nobody.
    if (auto* still = juce::Component::getCurrentlyFocusedComponent(); isBehindKeyOwner (still))
        still->giveAwayKeyboardFocus();
}

// Brings the watch in line with the stack. When a dialog closes above another modal item, the keys
// pass to that one; when no key owner is left, the guarded components get theirs back.
void FrontWindow::updateKeyWatch()
{
    if (getKeyOwner() != nullptr)
    {
        keyWatch.start();
        keepKeysInFront();
    }
    else
    {
        keyWatch.stop();
    }
}

int FrontWindow::indexOf (const juce::Component* component) const
{
    for (int i = items.size(); --i >= 0;)
        if (items.getReference (i).component.getComponent() == component)
            return i;

    return -1;
}

bool FrontWindow::isShown (const juce::Component* component, int mode) const
{
    for (auto& item : items)
        if (item.component.getComponent() == component && item.mode == mode)
            return true;

    return false;
}

// The null test matters: an entry whose component was deleted holds null and would otherwise match
// a null argument.
bool FrontWindow::contains (const juce::Component* component) const
{
    return component != nullptr && indexOf (component) >= 0;
}

bool FrontWindow::isInsideTransientItem (juce::Component* pressed) const
{
    for (int i = items.size(); --i >= 0;)
    {
        const auto& item = items.getReference (i);

        // Only the unbroken run of popups on top counts, the same run that closeTransientItems
        // closes.
        if (item.mode != transientMode)
            return false;

        if (auto* component = item.component.getComponent())
            if (pressed == component || component->isParentOf (pressed))
                return true;
    }

    return false;
}

// The result is true even when the item was itself one of the popups closed in the first step.
bool FrontWindow::close (juce::Component* component)
{
    if (! contains (component))
        return false;

    closeTransientItems (nullptr);

    // Looked up again, because closing the popups may have removed the item or shifted its index,
    // through their callbacks too.
    const auto index = indexOf (component);

    if (index >= 0)
    {
        // A copy, since removing the entry would invalidate a reference into the array.
        const auto item = items.getReference (index);
        items.remove (index);
        closeItem (item, nullptr);
        putCoverBehindTopmostModalItem();
    }

    updateKeyWatch();
    return true;
}

bool FrontWindow::close (juce::Component* anyUnderOwner, juce::Component* item)
{
    if (auto* layer = find (anyUnderOwner))
        return layer->close (item);

    return false;
}

void FrontWindow::closeTransientItems (juce::Component* cause)
{
    bool closed = false;

    while (! items.isEmpty() && items.getLast().mode == transientMode)
    {
        // Removed before the callback runs, so that a callback which opens or closes items sees
        // the stack without this one.
        const auto item = items.removeAndReturn (items.size() - 1);
        closeItem (item, cause);
        hider.stopMouseWatching();
        closed = true;
    }

    // A popup that took the keys gives them up with it.
    if (closed)
        updateKeyWatch();
}

void FrontWindow::closeAll()
{
    // The stack is tested afresh each time, so items that a callback adds are closed too.
    while (! items.isEmpty())
        closeItem (items.removeAndReturn (items.size() - 1), nullptr);

    hider.stopMouseWatching();
    keyWatch.stop();
}

void FrontWindow::closeItem (const Item& item, juce::Component* cause)
{
    // The cover goes with any modal item; close() puts it back if another one is still open.
    if (isModal (item.mode))
        if (auto* parent = cover.getParentComponent())
            parent->removeChildComponent (&cover);

    if (auto* component = item.component.getComponent())
    {
        // Comes before hiding, otherwise the hider would take the change of visibility for a new
        // request to close.
        component->removeComponentListener (&hider);
        component->setVisible (false);

        // An item that has meanwhile been given another parent is left there.
        if (auto* parent = component->getParentComponent(); parent != nullptr && parent == owner.getComponent())
            parent->removeChildComponent (component);

        // Must stay last, as the callback may delete the item. A component that is already gone
        // gets no callback.
        if (item.callback != nullptr)
            item.callback->frontWindowItemClosed (component, cause);
    }
}

void FrontWindow::putCoverBehindTopmostModalItem()
{
    // Another modal item may still be open: it keeps its veil, directly behind it.
    auto* ownerComponent = owner.getComponent();

    if (ownerComponent == nullptr)
        return;

    for (int i = items.size(); --i >= 0;)
    {
        const auto& item = items.getReference (i);
        auto* component = item.component.getComponent();

        // An item no longer in the owner cannot have the cover placed behind it, so the search
        // goes on further down.
        if (! isModal (item.mode) || component == nullptr || component->getParentComponent() != ownerComponent)
            continue;

        ownerComponent->addAndMakeVisible (cover);
        cover.setBounds (ownerComponent->getLocalBounds());
        cover.toBehind (component);
        return;
    }
}
