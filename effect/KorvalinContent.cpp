// The product's content: presets and reverb models as the two content types, and the built-in
// default state that a new instance starts from.
#include "effect/Korvalin.h"

#include "BinaryData.h"
#include "core/content/ComparingChangeDetector.h"
#include "core/content/PresetsPackageContent.h"

namespace
{
// Answers content questions by slot: the source and change-detector getters handle the
// reverb-model slot here and pass other slots to VorrandEffect. Slot numbers double as content
// type numbers, and a type's name also names its folder under the user store, so renaming one
// moves where its files are looked for. Initialisation runs the base class first, then registers
// the model folder and opens the factory package.
const char* const presetsTypeName = "Presets";
const char* const reverbModelsTypeName = "Reverb Models";
} // namespace

void Korvalin::defineReverbModelSlot()
{
    juce::SparseSet<int> roomParameters;
    // The range's end is exclusive, hence the + 1 to include the last model parameter.
    roomParameters.addRange ({ KorvalinParameterIndex::firstModelParameter, KorvalinParameterIndex::lastModelParameter + 1 });
    definePresetSlot (roomParameters, reverbModelNameId, reverbModelSlot, "1.0");
    BasePlugin::capturePreset (&tableRoom, reverbModelSlot);
    createReverbModelChangeDetector();
}

void Korvalin::initialize()
{
    VorrandEffect::initialize();
    registerReverbModelFolder();
    createFactoryReverbModels();
}

void Korvalin::registerReverbModelFolder()
{
    registerFolder (getContentTypeName (reverbModelSlot), getContentFolder (reverbModelSlot), true);
}

void Korvalin::createFactoryReverbModels()
{
    // Dropped first, so a missing package leaves null, which getFactoryContent then returns for
    // this slot.
    factoryReverbModels.reset();

    const auto package = getFolder ("AppData").getChildFile ("Presets").getChildFile ("ReverbModel.zuntpkg");
    if (package.existsAsFile())
        factoryReverbModels = std::make_unique<PresetsPackageContent<Preset>> (
            *this, "Factory", package, reverbModelSlot, getContentFileExtension (reverbModelSlot), false, true);
    reportRefusedFactoryContent (factoryReverbModels.get(), package);
}

ContentSource* Korvalin::getFactoryContent (int slot)
{
    return slot == reverbModelSlot ? factoryReverbModels.get() : VorrandEffect::getFactoryContent (slot);
}

ContentSource* Korvalin::getUserContent (int slot)
{
    // Null means the model slot has no user source; callers must allow for it.
    return slot == reverbModelSlot ? nullptr : VorrandEffect::getUserContent (slot);
}

PresetChangeDetector* Korvalin::getPresetChangeDetector (int slot)
{
    return slot == reverbModelSlot ? reverbModelChangeDetector.get() : VorrandEffect::getPresetChangeDetector (slot);
}

juce::String Korvalin::getContentTypeName (int type)
{
    switch (type)
    {
        case 0: return presetsTypeName;
        case reverbModelSlot: return reverbModelsTypeName;
        default: return {};
    }
}

int Korvalin::getContentTypeByName (const juce::String& name)
{
    if (name == presetsTypeName)
        return 0;
    if (name == reverbModelsTypeName)
        return reverbModelSlot;
    // Matching is exact, so an empty or differently cased name also gives -1.
    return -1;
}

juce::File Korvalin::getContentFolder (int type)
{
    const auto store = getFolder ("UserStore");
    const auto name = getContentTypeName (type);
    // An unknown type has an empty name and gets the store folder itself.
    return name.isEmpty() ? store : getChildInFolder (store, name);
}

juce::String Korvalin::getContentFileExtension (int type)
{
    // Any type but the model slot, unknown ones included, gets the preset extension.
    return type == reverbModelSlot ? ".kvrvrb" : ".kvprs";
}


const void* Korvalin::getDefaultStateData()
{
    return KorvalinResources::DefaultState_xml;
}

int Korvalin::getDefaultStateSize()
{
    return KorvalinResources::DefaultState_xmlSize;
}
