#pragma once

#include <atomic>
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
    Tells a VST3 host a value on the host's own thread, as an edit through the edit controller of
    the toolkit's VST3 layer: the controller takes the value first, then the host hears the edit.

    The toolkit tells the host of a change only on its message thread. On Linux, while no editor
    is attached to the host's run loop, that thread is one of the plug-in's own, where an edit
    races the host's own calls on the same parameter and state. A VST3 host calls the controller
    on its UI thread and usually connects it there, so the thread that connected the controller
    is taken for the host's thread; a host that writes on another thread is told from the message
    thread (the plug-in object falls back to it).

    The controller is found among the processor's listeners, where the toolkit puts it on
    connection and takes it away on termination.
*/
class Vst3ControllerTeller : public HostValueTeller
{
public:
    /** The processor whose host parameters the controller lists; it outlives the teller. */
    explicit Vst3ControllerTeller (const juce::AudioProcessor& processor) : hostProcessor (processor) {}

    /** Host thread, for every listener the processor gains: true when it is the toolkit's edit
        controller, which is then the one told, and the calling thread the host's. */
    bool controllerListens (juce::AudioProcessorListener* listener);

    /** Host thread, for every listener the processor loses: true when it was the controller,
        which is then no longer told. */
    bool controllerLeaves (juce::AudioProcessorListener* listener);

    bool isHostThread() const override;
    /** False, telling nothing, when the controller lists no parameter with the identity the
        toolkit gives the slot's host parameter at that parameter's place. */
    bool tellHost (int slot, float value) override;

private:
    const juce::AudioProcessor& hostProcessor;
    std::atomic<Steinberg::Vst::EditController*> controller { nullptr };
    std::atomic<std::thread::id> hostThread {};
};
