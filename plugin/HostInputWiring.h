#pragma once

#include <atomic>
#include <optional>

#include <juce_audio_processors/juce_audio_processors.h>

/**
    What the host really passes on the main input, where that differs from the arrangement it set.

    Some hosts (Ardour 7 among them) keep passing every channel of the bus the plug-in declared
    (two here), whatever input arrangement they asked for: on a mono track they ask for a mono
    input and then pass the track on the first channel and silence on the second. The toolkit's
    VST3 layer takes buffers that contradict the arrangement in force for a host error and hands
    the plug-in a blank input. So the mono input such a host asks for is accepted like any other
    request, and only while processing runs the declared stereo input is in force (the toolkit
    then takes both channels the host passes) with the first channel taken as the mono input, fed
    to both sides as a host that passes one channel gets it. Every other host keeps the layouts as
    they are.

    The layout the host set last is the one in force whenever processing starts: the toolkit
    applies each request it accepts, whatever the order of the requests, and the host's name (told
    only when its edit controller connects) is read only when processing starts, well after.
*/
class HostInputWiring
{
public:
    using Layout = juce::AudioProcessor::BusesLayout;

    /** Host thread, when the host introduces itself. */
    void hostNamed (const juce::String& hostName);

    /** Host thread, as processing starts, with the layout the host set last: decides the wiring
        until the next start and returns the layout to process with (the same one, unless this
        host passes the declared channels on a mono input). */
    Layout processingStarts (const Layout& hostLayout);

    /** Host thread, once processing has stopped (or before it starts again): the layout the host
        set, where processing ran with another one; it is to be in force again, so that the
        host's next request and the next start find what the host asked for. */
    std::optional<Layout> processingStops();

    /** Audio thread. True while only the first channel of the main input carries the signal. */
    bool onlyFirstInputIsWired() const noexcept { return firstInputOnly.load (std::memory_order_relaxed); }

private:
    std::atomic<bool> passesDeclaredChannels { false };
    std::atomic<bool> firstInputOnly { false };
    std::optional<Layout> widenedHostLayout; // host thread only
};
