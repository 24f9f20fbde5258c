#include "plugin/HostInputWiring.h"

void HostInputWiring::hostNamed (const juce::String& hostName)
{
    passesDeclaredChannels.store (hostName.startsWithIgnoreCase ("Ardour"));
}

bool HostInputWiring::declines (const juce::AudioProcessor::BusesLayout& layout) const
{
    if (! passesDeclaredChannels.load())
        return false;

    // The toolkit checks the host's request first and then layouts of its own (the one in force,
    // the nearest to a refused request), all with a stereo input here; a mono input can only come
    // from the host, so one seen since the last start means the host wired one input.
    const auto input = layout.getMainInputChannelSet();
    if (input.size() == 1)
    {
        monoInputAsked.store (true);
        return true;
    }
    if (input == juce::AudioChannelSet::stereo())
        stereoInputAsked.store (true);
    return false;
}

void HostInputWiring::processingStarts()
{
    const bool mono = monoInputAsked.exchange (false);
    const bool stereo = stereoInputAsked.exchange (false);
    // Without any request since the last start (a restart alone) the wiring stays as it was.
    if (mono || stereo)
        firstInputOnly.store (mono);
}
