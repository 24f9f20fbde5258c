#pragma once

#include <atomic>
#include <optional>
#include <thread>

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/state/HostValueTeller.h"

namespace Steinberg::Vst
{
class EditController;
}

/** The identifier of the host parameter that serves a host slot: the slot's number, the stable
    identity hosts bind automation to. */
inline juce::String hostParameterIdOfSlot (int slot)
{
    return juce::String (slot);
}

/**
    The host behaviour answered: a host writes a value between the steps of a stepped parameter
    (an on/off, enumerated or integer one) and keeps the value it wrote, showing and automating
    it, until it is told the step the parameter took. This is the plug-in's one way of telling it.

    It tells through the edit controller of the toolkit's VST3 layer, as an edit: the controller
    takes the value first (a host reads the value back from it, and may check an edit against
    it), then the host hears the edit. On two threads only: the host's own, at once (a VST3 host
    calls the controller on its UI thread and usually connects it there, so the thread that
    connected the controller is taken for the host's), and the plug-in's message thread, where
    the toolkit itself tells a host of changes. A value written on any other thread (a host
    thread of its own, or the audio thread, where nothing may be told from inside the host's
    process call) waits for whichever of the two comes first: the plug-in object leaves it to the
    message thread. Before an edit controller connects (and for a host parameter whose identity
    the controller does not list at its place) the message thread tells the host parameter's
    listeners instead, as the toolkit does for any change.

    The controller is found among the processor's listeners, where the toolkit puts it on
    connection and takes it away on termination.
*/
class SteppedValueReadBack : public HostValueTeller
{
public:
    /** The processor whose host parameters the controller lists; it outlives this. */
    explicit SteppedValueReadBack (const juce::AudioProcessor& processor) : hostProcessor (processor) {}

    /** Host thread, for every listener the processor gains: true when it is the toolkit's edit
        controller, which is then the one told, and the calling thread the host's. */
    bool controllerListens (juce::AudioProcessorListener* listener);

    /** Host thread, for every listener the processor loses: true when it was the controller,
        which is then no longer told. */
    bool controllerLeaves (juce::AudioProcessorListener* listener);

    /** The host's thread (with a controller) or the message thread. Never called on the audio thread. */
    bool isHostThread() const override;
    /** False, telling nothing, on the host's thread when the controller cannot tell the slot
        (the message thread then tells it). */
    bool tellHost (int slot, float value) override;

    /** Any thread but an audio thread: the value the edit controller holds for the slot's host
        parameter (the host's last write, or the last value told to it), when a controller is
        connected and lists that parameter. */
    std::optional<float> controllerValueOf (int slot) const;

    /** Host thread: the toolkit's edit controller while it listens, or null. */
    Steinberg::Vst::EditController* getController() const noexcept { return controller.load(); }

private:
    bool tellController (Steinberg::Vst::EditController& editController, int slot, float value);

    const juce::AudioProcessor& hostProcessor;
    std::atomic<Steinberg::Vst::EditController*> controller { nullptr };
    std::atomic<std::thread::id> hostThread {};
};
