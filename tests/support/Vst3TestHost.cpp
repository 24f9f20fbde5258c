/*
 * Points the data-folder environment variables at test folders, then scans the built bundle with
 * JUCE's VST3 format and creates the first plug-in found.
 */
#include "tests/support/Vst3TestHost.h"

#include "tests/support/TestDataFolders.h"

#include <filesystem>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> createBundleInstance (double sampleRate, int blockSize, juce::String& error)
{
    std::error_code failure;
    const auto bundle = std::filesystem::canonical (KORVALIN_VST3_BUNDLE_PATH, failure);
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    // An unresolved path skips the scan and so ends in the same error as a bundle without
    // plug-ins.
    if (! failure)
        format.findAllTypesForFile (types, juce::String (bundle.string()));
    if (types.isEmpty())
    {
        error = "no plug-in found in " + juce::String (KORVALIN_VST3_BUNDLE_PATH);
        return nullptr;
    }
    return format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
}
} // namespace

std::unique_ptr<juce::AudioPluginInstance> loadBuiltBundle (double sampleRate, int blockSize, juce::String& error)
{
    useTemporaryDataFolders();
    return createBundleInstance (sampleRate, blockSize, error);
}

std::unique_ptr<juce::AudioPluginInstance> loadBuiltBundleWithFactoryContent (double sampleRate, int blockSize,
                                                                             juce::String& error)
{
    useTemporaryDataFolders();
    // Must follow the call above, which would overwrite this folder; the call after creation puts
    // the temporary one back for later instances.
    useFactoryContentAsAppData();
    auto instance = createBundleInstance (sampleRate, blockSize, error);
    useTemporaryDataFolders();
    return instance;
}
