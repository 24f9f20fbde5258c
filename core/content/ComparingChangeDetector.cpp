/*
 * Sets the pending flag on each accepted parameter change and posts a comparison, whose answer
 * then settles both the flag and the marker in the name.
 */
#include "core/content/ComparingChangeDetector.h"

#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"

ComparingChangeDetector::ComparingChangeDetector (const PresetSlot& slot, ParameterManager& managerToUse,
                                                  std::function<bool()> differs)
    : PresetChangeDetector (slot, managerToUse), differsFromLoaded (std::move (differs))
{
}

ComparingChangeDetector::~ComparingChangeDetector()
{
    // Before the comparison goes: the base class would stop the notices only after it is gone.
    stopNotices();
}

void ComparingChangeDetector::parameterChanged (Parameter& parameter)
{
    if (manager.isParameterLocked (parameter.index) || isSuspended())
        return;

    pending.exchange (1);
    noticeLater();
}

void ComparingChangeDetector::handleAsyncUpdate()
{
    if (! isSuspended())
        updateNow();
}

void ComparingChangeDetector::updateNow()
{
    // Without a comparison function the slot counts as unmodified.
    const bool differs = differsFromLoaded != nullptr && differsFromLoaded();
    pending.exchange (differs ? 1 : 0);

    if (nameParameter == nullptr)
        return;

    const auto shown = nameParameter->getText();
    // The marker is taken off before it may be added again, so repeated comparisons do not stack
    // markers, and a name that is already right is not written.
    const auto plain = withoutMarker (shown);
    const auto wanted = differs ? modifiedMarker + plain : plain;

    if (wanted != shown)
        nameParameter->setValueFromText (wanted, true);
}
