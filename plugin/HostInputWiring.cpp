/*
 * Puts stereo in place of a mono main input while processing runs, for hosts whose name starts
 * with Ardour, and remembers the layout to restore.
 */
#include "plugin/HostInputWiring.h"

#include <utility>

void HostInputWiring::hostNamed (const juce::String& hostName)
{
    passesDeclaredChannels.store (hostName.startsWithIgnoreCase ("Ardour"));
}

HostInputWiring::Layout HostInputWiring::processingStarts (const Layout& hostLayout)
{
    const bool oneInputWired = hostLayout.inputBuses.size() > 0 && hostLayout.getMainInputChannels() == 1;
    const bool widen = oneInputWired && passesDeclaredChannels.load();
    firstInputOnly.store (widen);
    if (! widen)
        return hostLayout;

    // Filled only when widening, so that otherwise there is nothing to restore.
    widenedHostLayout = hostLayout;
    auto declared = hostLayout;
    declared.getChannelSet (true, 0) = juce::AudioChannelSet::stereo();
    return declared;
}

std::optional<HostInputWiring::Layout> HostInputWiring::processingStops()
{
    // Emptied as it is returned: a second stop restores nothing.
    return std::exchange (widenedHostLayout, std::nullopt);
}
