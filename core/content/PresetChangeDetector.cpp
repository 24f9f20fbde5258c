#include "core/content/PresetChangeDetector.h"

#include "core/parameters/AudioThread.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"

PresetChangeDetector::PresetChangeDetector (const PresetSlot& slot, ParameterManager& managerToUse)
    : manager (managerToUse)
{
    nameParameter = dynamic_cast<StringParameter*> (manager.getParameter (slot.presetNameParameterId));
    manager.addListenerToRanges (toIndexRanges (slot.parameters), this, true);
    drainStep = manager.getMessageThreadDrain().addStep ([this]
    {
        if (drainedNotice.exchange (0) != 0)
            handleAsyncUpdate();
    });
}

PresetChangeDetector::~PresetChangeDetector()
{
    stopNotices();
}

void PresetChangeDetector::stopNotices()
{
    manager.removeListenerFromAll (this);
    manager.getMessageThreadDrain().removeStep (drainStep);
    cancelPendingUpdate();
}

void PresetChangeDetector::noticeLater() noexcept
{
    if (AudioThread::isCurrent())
    {
        drainedNotice.store (1);
        manager.getMessageThreadDrain().raise();
    }
    else
    {
        triggerAsyncUpdate();
    }
}

void PresetChangeDetector::reset() noexcept
{
    pending.exchange (0);
    suspended.exchange (0);
}

void PresetChangeDetector::parameterChanged (Parameter& parameter)
{
    if (manager.isParameterLocked (parameter.index))
        return;

    if (suspended.load() == 1)
        return;

    if (pending.exchange (1) == 0)
        noticeLater();
}

void PresetChangeDetector::handleAsyncUpdate()
{
    // The notice was posted when the change was counted; a load may have run and reset the slot
    // since, and marking now would show a freshly loaded preset as modified.
    if (nameParameter == nullptr || ! shouldMark())
        return;

    const auto name = nameParameter->getText();

    if (name.startsWith (modifiedMarker))
        return;

    // A load on another thread may have started while the name was read.
    if (shouldMark())
        nameParameter->setValueFromText (modifiedMarker + name, true);
}

juce::String PresetChangeDetector::withoutMarker (const juce::String& name)
{
    return name.startsWith (modifiedMarker) ? name.substring (juce::String (modifiedMarker).length()) : name;
}
