// The content sources of preset slot 0 (the user's folder and the factory package), the lookups by
// item name that the state and the product use, and the plug-in's side of the sources' ContentHost.
#include "core/state/BasePlugin.h"

#include "core/content/PresetChangeDetector.h"
#include "core/content/PresetsDirectoryContent.h"
#include "core/content/PresetsPackageContent.h"

//==================================================================================================
void BasePlugin::createPresetSources()
{
    const auto extension = getContentFileExtension (0);
    userPresets = std::make_unique<PresetsDirectoryContent<Preset>> (*this, "User", 0, getContentFolder (0), extension);

    factoryPresets.reset();
    const auto package = findFactoryPresetsPackage();
    if (package.existsAsFile())
        factoryPresets = std::make_unique<PresetsPackageContent<Preset>> (*this, "Factory", package, 0, extension, true, true);
    reportRefusedFactoryContent (factoryPresets.get(), package);
}

void BasePlugin::reportRefusedFactoryContent (const ContentSource* source, const juce::File& package) const
{
    // Without this, a plug-in given another build's packages would run without its factory
    // content and nothing would say why.
    if (source != nullptr && source->getProblem().isNotEmpty())
        reportProblem ("the factory package " + package.getFullPathName().quoted() + " is " + source->getProblem()
                       + "; the plug-in runs without its content");
}

juce::File BasePlugin::findFactoryPresetsPackage()
{
    const auto folder = getFolder ("AppData").getChildFile ("Presets");
    const auto named = folder.getChildFile (getPresetsName() + ".zuntpkg");
    if (named.existsAsFile())
        return named;

    // An installer may ship the package under a name of its own; the first match is taken.
    const juce::RangedDirectoryIterator match (folder, false, "*Factory*.zuntpkg", juce::File::findFiles,
                                               juce::File::FollowSymlinks::yes);
    return match != juce::RangedDirectoryIterator() ? match->getFile() : juce::File();
}

ContentSource* BasePlugin::getFactoryContent (int slot)
{
    return slot == 0 ? factoryPresets.get() : nullptr;
}

ContentSource* BasePlugin::getUserContent (int slot)
{
    return slot == 0 ? userPresets.get() : nullptr;
}

ContentSource* BasePlugin::findContentSource (const juce::String& name, int slot)
{
    if (auto* user = getUserContent (slot); user != nullptr && user->containsItem (name))
        return user;
    return getFactoryContent (slot);
}

ContentItem* BasePlugin::findContentItem (const juce::String& name, int slot)
{
    auto* source = findContentSource (name, slot);
    return source != nullptr ? source->findItem (name) : nullptr;
}

juce::String BasePlugin::getLoadedItemName (int slot)
{
    // Item names cannot start with the mark (the name filter refuses it), so a marked name that
    // no source holds is an edited item.
    const auto loadedName = getPresetSlotName (slot);
    if (loadedName.startsWith (PresetChangeDetector::modifiedMarker) && findContentItem (loadedName, slot) == nullptr)
        return loadedName.substring (juce::String (PresetChangeDetector::modifiedMarker).length());
    return loadedName;
}

bool BasePlugin::isLoadedItem (const juce::String& sourceName, const juce::String& itemName, int slot)
{
    // A slot restored by name alone has no path; its name is then all there is to compare.
    const auto path = getPresetSlotInfo (slot).path;
    return itemName.isNotEmpty() && getLoadedItemName (slot).equalsIgnoreCase (itemName)
           && (path.isEmpty() || path.equalsIgnoreCase (sourceName + "/" + itemName));
}

bool BasePlugin::loadPresetByName (const juce::String& name, int slot)
{
    auto* source = findContentSource (name, slot);
    if (source == nullptr || ! source->loadItem (name))
        return false;

    contentChangeNotificator.notifySlotChanged (slot);
    return true;
}

//==================================================================================================
void BasePlugin::capturePreset (Preset& preset, int slot)
{
    capturePreset (&preset, slot);
}

void BasePlugin::loadPreset (const Preset& preset, int slot)
{
    Preset copy (preset);
    loadPreset (&copy, slot, true, true);
}

void BasePlugin::restorePreset (const Preset& preset, int slot)
{
    Preset copy (preset);
    loadPreset (&copy, slot, true, false);
}
