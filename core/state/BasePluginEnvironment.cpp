// Start-up environment of the plug-in object: named folders, developer mode and its log.
#include "core/state/BasePlugin.h"

#include <juce_cryptography/juce_cryptography.h>

#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "core/xml/RegularFileRead.h"
#include "core/xml/SafeFile.h"

#include <mutex>
#include <set>

namespace
{
const char* const makerFolderName = "Zunt Group";

// Tests and portable installs point the data folders elsewhere; the variable names the final folder.
juce::File folderFromEnvironment (const char* variable)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (value.isEmpty())
        return {};
    if (! juce::File::isAbsolutePath (value))
    {
        // Relative to what? The host's working folder is anyone's guess.
        juce::Logger::writeToLog (juce::String (variable) + " is not an absolute path and is ignored: " + value);
        return {};
    }
    return juce::File (value);
}

juce::File dataFolderFor (const char* variable, juce::File::SpecialLocationType location, const juce::String& name)
{
    if (auto overridden = folderFromEnvironment (variable); overridden != juce::File())
        return overridden;

    return juce::File::getSpecialLocation (location).getChildFile (makerFolderName).getChildFile (name);
}
} // namespace

juce::File BasePlugin::getUserDataFolderFor (const juce::String& name)
{
    return dataFolderFor ("KORVALIN_USERDATA_DIR", juce::File::userApplicationDataDirectory, name);
}

juce::File BasePlugin::getCommonDataFolderFor (const juce::String& name)
{
    return dataFolderFor ("KORVALIN_APPDATA_DIR", juce::File::commonApplicationDataDirectory, name);
}

bool BasePlugin::registerFolder (const juce::String& name, const juce::File& folder, bool create)
{
    if (namedFolders.contains (name))
        return false;

    if (folder == juce::File())
    {
        if (create)
            reportProblem ("The folder \"" + name + "\" has no base folder and is not created");
        namedFolders.set (name, {});
        return true;
    }

    namedFolders.set (name, folder);
    if (create && ! folder.isDirectory())
        folder.createDirectory(); // a failure shows later, where the folder is used
    return true;
}

juce::File BasePlugin::getChildInFolder (const juce::File& base, const juce::String& name)
{
    return base == juce::File() ? juce::File() : base.getChildFile (name);
}

void BasePlugin::reportProblem (const juce::String& text) const
{
    if (logger != nullptr)
    {
        logger->logMessage (text);
        return;
    }

    const auto line = getName() + ": " + text;
    if (juce::Logger::getCurrentLogger() == nullptr)
    {
        // The standard error is the process's, shared by its instances, and every instance meets
        // the same problems of the shared folders: a host makes one to scan the plug-in and
        // another to use it, so a refused package would be told twice as it happens. A line is
        // written there once.
        static std::mutex lock;
        static std::set<juce::String> written;
        const std::lock_guard<std::mutex> guard (lock);
        if (! written.insert (line).second)
            return;
    }
    juce::Logger::writeToLog (line);
}

juce::File BasePlugin::getFolder (const juce::String& name) const
{
    return namedFolders.contains (name) ? namedFolders[name] : juce::File();
}

void BasePlugin::initEnvironment()
{
    const auto name = getName();
    appDataFolder = getCommonDataFolderFor (name);
    userDataFolder = getUserDataFolderFor (name);

    // Below a folder shared by every instance, whose leftovers from killed hosts go first; the
    // last instance to close takes the shared folders with it.
    const auto makerTempFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (makerFolderName);
    tempFolder = std::make_unique<InstanceTemporaryFolder> (makerTempFolder.getChildFile (name), makerTempFolder);

    // A build may keep its data apart in a folder named after its commit.
    const auto commit = getBuildCommit();
    if (commit.isNotEmpty())
    {
        if (auto child = userDataFolder.getChildFile (commit); child.isDirectory())
            userDataFolder = child;
        if (auto child = appDataFolder.getChildFile (commit); child.isDirectory())
            appDataFolder = child;
    }

    registerFolder ("AppData", appDataFolder, false);
    registerFolder ("UserData", userDataFolder, true);
    // The default state, the dump and the maps are written here: a write cut short by a kill
    // leaves its temporary file behind.
    removeStaleTemporaryFiles (userDataFolder);
    registerFolder ("UserStore", getChildInFolder (getFolder ("UserData"), "UserStore"), true);

    if (isDeveloperModeEnabled())
        openDeveloperLog();

    parameterManager->addListenerToAll (this);

    if (supportsPresets())
    {
        juce::SparseSet<int> presetParameters;
        const int count = juce::jmax (0, getNumPresetParameters());
        if (count > 0)
            presetParameters.addRange ({ 0, count });
        definePresetSlot (presetParameters, ParameterManager::presetNameIndex, 0, getPresetVersion());
        presetChangeDetector = std::make_unique<PresetChangeDetector> (presetSlots[0], *parameterManager);
        capturePreset (&initPreset, 0);
        parameterManager->storeDefaults();
        registerFolder ("UserPresets", getChildInFolder (getFolder ("UserStore"), getPresetsName()), true);
        createPresetSources();
    }

    const auto automated = getHostAutomatedParameters();
    if (automated.getNumRanges() > 0)
        assignHostSlotsForParameters (automated);
    else if (supportsHostAutomationMap())
        hostSlots.setCount (numHostSlots);

    midiControlMap.setName (name);
    midiControlMap.loadDefaultFile();
}

//==================================================================================================
bool BasePlugin::isDeveloperModeEnabled() const
{
    if (getBuildBranch() == "master")
        return false;

    const auto passPhrase = getDeveloperPassPhrase();
    if (passPhrase.isEmpty())
        return false;

    const auto file = getFolder ("UserData").getChildFile ("superpowers");
    juce::MemoryBlock bytes;
    juce::String error;
    const auto text = readRegularFile (file, 4096, bytes, error) ? bytes.toString() : juce::String();
    return text == juce::MD5 (passPhrase.toUTF8()).toHexString();
}

juce::String BasePlugin::makeLogFileSuffix (const juce::String& branch, const juce::String& version)
{
    auto suffix = branch;
    if (version.isNotEmpty())
        suffix << "." << version;
    suffix << ".txt";
    return suffix.replace ("/", "-");
}

void BasePlugin::openDeveloperLog()
{
    const auto name = getName();
    juce::String welcome;
    welcome << name << " (" << getBuildCommit() << " | " << getBuildDate() << " | " << getBuildBranch() << ")\n";

    // The log lives in UserData, so it follows that folder wherever it has been pointed.
    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y-%m-%d_%H-%M-%S");
    const auto suffix = makeLogFileSuffix (getBuildBranch(), getVersion());
    const auto logFile = userDataFolder.getChildFile (name + "Log_" + stamp + "." + suffix).getNonexistentSibling();
    logger = std::make_unique<juce::FileLogger> (logFile, welcome);
}
