#pragma once

#include "core/content/PresetChangeDetector.h"

#include <functional>

/**
    Shows the modified marker in front of a slot's name exactly while the slot's values differ
    from the item as it was loaded, and takes it away when they are the item's again. The base
    class marks the first change for good; this one suits a slot the user edits by moving things
    about, where putting a value back undoes the edit.

    What was loaded is the owner's to know: it answers the comparison. Loads bracket the slot with
    suspend() and reset() as for the base class; a load that lays the user's edits over the item
    calls updateNow() once they are applied. A change counts as a modification at once (so a load
    of the same item is not skipped), and the comparison that may take it back runs on the message
    thread.
*/
class ComparingChangeDetector : public PresetChangeDetector
{
public:
    /** Message thread, during start-up. differsFromLoaded is called on the message thread or on a
        loading thread and answers whether the slot's values are not the loaded item's. */
    ComparingChangeDetector (const PresetSlot& slot, ParameterManager& manager, std::function<bool()> differsFromLoaded);
    /** Message thread. No comparison runs once it has started. */
    ~ComparingChangeDetector() override;

    /** Any thread: counts the change unless the parameter is padlocked or a load is running, and
        posts a comparison. */
    void parameterChanged (Parameter& parameter) override;

    /** The thread of a load, or the message thread: compares now; the slot then counts as
        modified, and its name carries the marker, exactly when the values differ. */
    void updateNow();

private:
    /** Message thread: compares, unless a load is applying values (its end decides then). */
    void handleAsyncUpdate() override;

    std::function<bool()> differsFromLoaded;

    JUCE_DECLARE_NON_COPYABLE (ComparingChangeDetector)
};
