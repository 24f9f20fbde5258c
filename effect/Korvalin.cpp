#include "effect/Korvalin.h"

#include "BinaryData.h"
#include "effect/KorvalinParameterManager.h"

#include <cstring>

namespace
{
// Stands in for the room reverb until it lands: leaves the signal as it is, a mono input feeding
// both outputs.
class PassThroughCore : public VorrandEffectCore
{
public:
    using VorrandEffectCore::VorrandEffectCore;

    void processStereo (float* inL, float* inR, float* outL, float* outR, int numSamples, bool) override
    {
        if (outL != inL)
            std::memcpy (outL, inL, sizeof (float) * (size_t) numSamples);
        if (outR != inR)
            std::memcpy (outR, inR, sizeof (float) * (size_t) numSamples);
    }
};
} // namespace

BasePlugin* createPlugin()
{
    return new Korvalin();
}

Korvalin::Korvalin()
    : Korvalin (new KorvalinParameterManager (KorvalinResources::KorvalinParameters_xml,
                                              KorvalinResources::KorvalinParameters_xmlSize))
{
    defineReverbModelSlot();
}

Korvalin::Korvalin (KorvalinParameterManager* manager)
    : VorrandEffect (manager),
      productParameterManager (manager)
{
}

Korvalin::~Korvalin() = default;

juce::String Korvalin::getDeveloperPassPhrase() const
{
#ifdef KORVALIN_DEVELOPER_PASSPHRASE
    return KORVALIN_DEVELOPER_PASSPHRASE;
#else
    return {};
#endif
}

VorrandEffectCore* Korvalin::createCore()
{
    return new PassThroughCore (*this);
}
