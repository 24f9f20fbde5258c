#include "effect/Korvalin.h"

#include "BinaryData.h"
#include "effect/KorvalinParameterManager.h"
#include "effect/KorvalinCore.h"


BasePlugin* createPlugin()
{
    return new Korvalin();
}

Korvalin::Korvalin()
    : BasePlugin (new KorvalinParameterManager (KorvalinResources::KorvalinParameters_xml,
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
    core = std::make_unique<KorvalinCore> (*this);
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

    if (core == nullptr || context.numOutputChannels < 2 || buffer.getNumChannels() < 2)
        return;

    // A mono input feeds both speakers.
    const auto* inL = buffer.getReadPointer (0);
    const auto* inR = context.numInputChannels >= 2 ? buffer.getReadPointer (1) : inL;
    auto* outL = buffer.getWritePointer (0);
    auto* outR = buffer.getWritePointer (1);

    const juce::ScopedLock lock (coreLock);
    core->processStereo (inL, inR, outL, outR, buffer.getNumSamples(), context.bypassed);
}
