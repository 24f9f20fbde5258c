/*
 * Keeps the lock state in one atomic and announces changes through JUCE's async updater, so
 * setLocked returns before listeners hear of them. isLocking joins that state with the derived
 * class's appliesTo.
 */
#include "core/parameters/ParameterPadlock.h"

ParameterPadlock::~ParameterPadlock()
{
    // An update still pending must not outlive the object.
    cancelPendingUpdate();
}

void ParameterPadlock::setLocked (int state)
{
    if (locked.exchange (state) != state)
        triggerAsyncUpdate();
}

bool ParameterPadlock::isLocking (int index) const
{
    return locked.load() == 1 && appliesTo (index);
}

void ParameterPadlock::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ParameterPadlock::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void ParameterPadlock::handleAsyncUpdate()
{
    // Last added first, re-reading the size before every call so a listener may remove itself.
    for (int position = listeners.size(); position > 0;)
    {
        // A callback may have removed several listeners, leaving the position past the new end.
        position = juce::jmin (position, listeners.size());
        if (position == 0)
            break;

        --position;
        listeners.getUnchecked (position)->padlockChanged (*this);
    }
}
