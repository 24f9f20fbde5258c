#include "effect/Korvalin.h"

#include "BinaryData.h"
#include "core/content/ComparingChangeDetector.h"
#include "core/content/ContentSource.h"
#include "effect/KorvalinCore.h"
#include "effect/KorvalinParameterManager.h"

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

Korvalin::~Korvalin()
{
    // The editor's browsers list the content sources and hear their changes: the editor goes
    // before any source, so no browser ever holds a source that is gone.
    deleteEditor();
    // Its destructor saves the source's tables through this object, so it goes first.
    factoryReverbModels.reset();
}

juce::String Korvalin::getDeveloperPassPhrase() const
{
#ifdef KORVALIN_DEVELOPER_PASSPHRASE
    return KORVALIN_DEVELOPER_PASSPHRASE;
#else
    return {};
#endif
}

int Korvalin::getLatencySamples()
{
    if (auto* roomCore = dynamic_cast<KorvalinCore*> (getEffectCore()))
        return roomCore->getLatencySamples();
    return 0;
}

double Korvalin::getTailLengthSeconds()
{
    if (auto* roomCore = dynamic_cast<KorvalinCore*> (getEffectCore()))
        return roomCore->getTailSeconds();
    return 0.0;
}

VorrandEffectCore* Korvalin::createCore()
{
    return new KorvalinCore (*this);
}
