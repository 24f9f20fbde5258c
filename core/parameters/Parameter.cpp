/*
 * Holds the configuration of a parameter and carries its notices to two listener lists. A setter
 * calls notifyValueChanged(), which runs the synchronous listeners on the spot and raises a
 * pending flag for the asynchronous ones. deliverLater() then wakes the message thread, where
 * handleAsyncUpdate() clears the flags and calls the second list. Notices are flags, not a queue,
 * so repeated changes before a delivery merge into one.
 */
#include "core/parameters/Parameter.h"

#include "core/parameters/AudioThread.h"
#include "core/parameters/DisplayText.h"
#include "core/parameters/MessageThreadDrain.h"

ParameterValue::ParameterValue (int indexToUse, const juce::String& textToUse)
    : index (indexToUse), text (textToUse)
{
}

const ParameterValue& ParameterValue::empty()
{
    // Built once on the first call and kept until the program ends, so returned references stay
    // valid.
    static const ParameterValue none;
    return none;
}

Parameter::Parameter() = default;

Parameter::Parameter (int indexToUse, const juce::String& nameToUse)
    : name (nameToUse), index (indexToUse)
{
}

// The drain is not copied either: a clone posts its notices until a manager gives it one.
Parameter::Parameter (const Parameter& source, int newIndex, const juce::String& newName)
    : juce::AsyncUpdater(),
      name (newName),
      unit (source.unit),
      formatter (source.formatter),
      index (newIndex),
      isAutomatable (source.isAutomatable),
      isMeta (source.isMeta),
      affectsLatency (source.affectsLatency),
      valueFormat (source.valueFormat)
{
}

Parameter& Parameter::operator= (const Parameter& source)
{
    if (this != &source)
    {
        name = source.name;
        unit = source.unit;
        formatter = source.formatter;
        index = source.index;
        isAutomatable = source.isAutomatable;
        isMeta = source.isMeta;
        affectsLatency = source.affectsLatency;
        valueFormat = source.valueFormat;
    }
    return *this;
}

Parameter::~Parameter()
{
    // The base class expects no update to be pending when it is destroyed.
    cancelPendingUpdate();
}

void Parameter::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void Parameter::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void Parameter::addAsyncListener (Listener* listener)
{
    if (listener != nullptr && asyncListeners.addIfNotAlreadyThere (listener))
        asyncListenerCount.store (asyncListeners.size());
}

void Parameter::removeAsyncListener (Listener* listener)
{
    asyncListeners.removeFirstMatchingValue (listener);
    asyncListenerCount.store (asyncListeners.size());
}

void Parameter::beginGesture()
{
    // The exchange lets one of two racing threads through, so listeners get a single begin.
    if (gestureActive.exchange (1) == 1)
        return;

    callListeners (listeners, *this, Event::gestureBegin);
    // Raised before deliverLater(), so a delivery that starts at once on the message thread finds
    // it.
    pendingGestureBegin.exchange (1);
    deliverLater();
}

void Parameter::endGesture()
{
    if (gestureActive.exchange (0) != 1)
        return;

    callListeners (listeners, *this, Event::gestureEnd);
    pendingGestureEnd.exchange (1);
    deliverLater();
}

void Parameter::notifyValueChanged()
{
    callListeners (listeners, *this, Event::changed);

    if (asyncListenerCount.load() > 0)
    {
        pendingChanged.exchange (1);
        deliverLater();
    }
}

void Parameter::deliverLater() noexcept
{
    // A post locks the toolkit's message queue and writes to a socket: not on the audio thread,
    // whose flags the drain finds instead.
    if (drain != nullptr && AudioThread::isCurrent())
        drain->raise();
    else
        triggerAsyncUpdate();
}

void Parameter::handleAsyncUpdate()
{
    // The flag is cleared before the calls, so a change made by a listener raises it again and
    // gets its own delivery.
    if (pendingChanged.exchange (0) == 1)
        callListeners (asyncListeners, *this, Event::changed);
    if (pendingGestureBegin.exchange (0) == 1)
        callListeners (asyncListeners, *this, Event::gestureBegin);
    if (pendingGestureEnd.exchange (0) == 1)
        callListeners (asyncListeners, *this, Event::gestureEnd);
}

void Parameter::callListeners (juce::Array<Listener*>& list, Parameter& parameter, Event event)
{
    // Walks from the last listener to the first and re-reads the size before every call, so a
    // listener may remove itself (or others) without the walk reading past the end.
    for (int k = list.size(); k > 0; --k)
    {
        // With three listeners, if the last removes itself and another, k drops to 2 and is cut to
        // the new size 1, so the remaining one is still called.
        k = juce::jmin (k, list.size());
        if (k == 0)
            break;

        auto* listener = list.getUnchecked (k - 1);
        switch (event)
        {
            case Event::changed:      listener->parameterChanged (parameter); break;
            case Event::gestureBegin: listener->parameterGestureBegin (parameter); break;
            case Event::gestureEnd:   listener->parameterGestureEnd (parameter); break;
        }
    }
}

juce::String Parameter::getTextWithUnit() const
{
    return getText() + unit;
}

juce::String Parameter::getDisplayText() const
{
    return formatDisplayText (*this);
}
