#pragma once

#include <atomic>

#include <juce_audio_processors/juce_audio_processors.h>

/**
    What the host really passes on the main input, where that differs from the arrangement it set.

    Some hosts (Ardour 7 among them) keep passing every channel of the bus the plug-in declared
    (two here), whatever input arrangement they asked for: on a mono track they ask for a mono
    input and then pass the track on the first channel and silence on the second. The toolkit's
    VST3 layer takes buffers that contradict an accepted arrangement for a host error and hands
    the plug-in a blank input, so for such a host a mono input is declined (the two declared
    channels keep arriving) and the first channel is taken as the mono input, fed to both sides
    as a host that passes one channel gets it. Every other host keeps the layouts as they are.
*/
class HostInputWiring
{
public:
    /** Host thread, when the host introduces itself. */
    void hostNamed (const juce::String& hostName);

    /** Any host thread, for every layout the toolkit checks. True when this host must not be
        given the layout although the plug-in could process it. */
    bool declines (const juce::AudioProcessor::BusesLayout& layout) const;

    /** Host thread, before processing starts: the layout requests since the last start decide. */
    void processingStarts();

    /** Audio thread. True while only the first channel of the main input carries the signal. */
    bool onlyFirstInputIsWired() const noexcept { return firstInputOnly.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> passesDeclaredChannels { false };
    mutable std::atomic<bool> monoInputAsked { false };
    mutable std::atomic<bool> stereoInputAsked { false };
    std::atomic<bool> firstInputOnly { false };
};
