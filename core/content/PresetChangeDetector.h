#pragma once

#include "core/content/PresetSlot.h"
#include "core/parameters/Parameter.h"

#include <juce_events/juce_events.h>

#include <atomic>

class ParameterManager;
class StringParameter;

/**
    Notices the first change of a preset slot's parameters after the slot was loaded and shows it by
    putting "*" in front of the slot's preset name.

    The loading code brackets every load with suspend() and reset(), so a load never marks the slot
    and always leaves it clean. Change notices may come from any thread and only touch atomics; the
    name itself is changed on the message thread.
*/
class PresetChangeDetector : public Parameter::Listener,
                             protected juce::AsyncUpdater
{
public:
    static constexpr const char* modifiedMarker = "*";

    /** Message thread, during start-up. Listens synchronously to every parameter of the slot; the
        name parameter is used only when it is a StringParameter. The manager must outlive the
        detector. */
    PresetChangeDetector (const PresetSlot& slot, ParameterManager& manager);
    /** Message thread. Stops listening and drops a mark still on its way. */
    ~PresetChangeDetector() override;

    /** Any thread. Called when a load starts applying values to the slot: changes are ignored until
        reset(). */
    void suspend() noexcept { suspended.exchange (1); }

    /** Any thread. Called when a load has finished: the slot is clean and changes count again. A
        mark that was posted before and has not yet arrived will not be shown. */
    void reset() noexcept;

    /** Any thread. True from the first counted change until the next reset(). */
    bool isModified() const noexcept { return pending.load() == 1; }
    bool isSuspended() const noexcept { return suspended.load() == 1; }

    /** Any thread: counts the change unless the parameter is padlocked or a load is running. */
    void parameterChanged (Parameter& parameter) override;

    /** Any thread. The name without the marker in front (a name without one as it is). */
    static juce::String withoutMarker (const juce::String& name);

protected:
    /** Message thread: puts the marker in front of the name. */
    void handleAsyncUpdate() override;

    /** Any thread: asks for handleAsyncUpdate on the message thread; from an audio thread without
        a message post, through the manager's drain. */
    void noticeLater() noexcept;
    /** Message thread or the destroying thread, first in every destructor: no notice arrives
        after it. */
    void stopNotices();

    /** True while a change is counted and no load is applying values. */
    bool shouldMark() const noexcept { return pending.load() == 1 && suspended.load() == 0; }

    ParameterManager& manager;
    StringParameter* nameParameter = nullptr;
    std::atomic<int> drainedNotice { 0 };
    int drainStep = 0;
    std::atomic<int> pending { 0 };
    std::atomic<int> suspended { 0 };

    JUCE_DECLARE_NON_COPYABLE (PresetChangeDetector)
};
