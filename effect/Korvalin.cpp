#include "effect/Korvalin.h"

#include "BinaryData.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePluginCore.h"

namespace
{
// Stands in for the room reverb until it lands: leaves the signal as it is, feeding a mono input
// to both outputs.
class PassThroughCore : public BasePluginCore
{
public:
    using BasePluginCore::BasePluginCore;

    void process (ProcessContext& context)
    {
        auto& buffer = *context.buffer;
        if (context.numInputChannels == 1 && context.numOutputChannels == 2 && buffer.getNumChannels() >= 2)
            buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());
    }
};
} // namespace

BasePlugin* createPlugin()
{
    return new Korvalin();
}

Korvalin::Korvalin()
    : BasePlugin (new ParameterManager (KorvalinResources::KorvalinParameters_xml,
                                        KorvalinResources::KorvalinParameters_xmlSize))
{
}

Korvalin::~Korvalin()
{
    const juce::ScopedLock lock (coreLock);
    core.reset();
}

juce::String Korvalin::getDeveloperPassPhrase() const
{
#ifdef KORVALIN_DEVELOPER_PASSPHRASE
    return KORVALIN_DEVELOPER_PASSPHRASE;
#else
    return {};
#endif
}

void Korvalin::parameterChanged (Parameter& parameter)
{
    if (core != nullptr)
    {
        const juce::ScopedLock lock (coreLock);
        core->parameterChanged (parameter);
    }
    BasePlugin::parameterChanged (parameter);
}

bool Korvalin::isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout& layout)
{
    const int inputs = layout.inputBuses.isEmpty() ? 0 : layout.getMainInputChannels();
    const int outputs = layout.outputBuses.isEmpty() ? 0 : layout.getMainOutputChannels();
    return (inputs == 1 || inputs == 2) && outputs == 2;
}

void Korvalin::initialize()
{
    core = std::make_unique<PassThroughCore> (parameterManager.get());
}

void Korvalin::prepare (bool rateOrFirstTime, bool blockSizeChanged)
{
    if (core != nullptr)
        core->prepare (rateOrFirstTime, blockSizeChanged);
}

void Korvalin::process (ProcessContext& context)
{
    auto& buffer = *context.buffer;

    // Outputs without a matching input start silent.
    for (int channel = context.numInputChannels; channel < context.numOutputChannels; ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, buffer.getNumSamples());

    if (core != nullptr)
    {
        const juce::ScopedLock lock (coreLock);
        static_cast<PassThroughCore*> (core.get())->process (context);
    }
}
