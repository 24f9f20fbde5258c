// The "PluginState" document: what the host stores in its project and the default state files.
// It carries the preset parameters and the editor's element; further parts join as they exist.
#include "core/state/BasePlugin.h"

#include "core/parameters/ParameterManager.h"
#include "core/state/EditorShell.h"

namespace
{
const char* const stateTag = "PluginState";

// The children of a "Preset" element that hold values: "Parameters", or the older flat form.
const juce::XmlElement* findValueList (const juce::XmlElement& preset)
{
    if (auto* list = preset.getChildByName ("Parameters"))
        return list;
    return &preset;
}
} // namespace

bool BasePlugin::isValidRootXml (const juce::XmlElement* element, const juce::String& tag,
                                 const juce::String& application)
{
    return element != nullptr && element->hasTagName (tag)
           && element->getStringAttribute ("application") == application;
}

bool BasePlugin::isValidStateXml (const juce::XmlElement& xml)
{
    return isValidRootXml (&xml, stateTag, getName());
}

std::unique_ptr<juce::XmlElement> BasePlugin::createParametersStateXml()
{
    auto preset = std::make_unique<juce::XmlElement> ("Preset");
    auto* list = preset->createNewChildElement ("Parameters");

    const int count = supportsPresets() ? juce::jmax (0, getNumPresetParameters()) : 0;
    for (int id = 0; id < count; ++id)
    {
        if (auto* parameter = parameterManager->getParameter (id))
        {
            auto* value = list->createNewChildElement ("param");
            value->setAttribute ("name", parameter->name);
            value->setAttribute ("value", parameter->getText());
        }
    }
    return preset;
}

void BasePlugin::loadParametersStateXml (const juce::XmlElement* presetElement)
{
    if (presetElement == nullptr)
        return;

    const int count = supportsPresets() ? juce::jmax (0, getNumPresetParameters()) : 0;
    for (auto* value : findValueList (*presetElement)->getChildIterator())
    {
        if (! value->hasAttribute ("name") || ! value->hasAttribute ("value"))
            continue;
        auto* parameter = parameterManager->findByName (value->getStringAttribute ("name"));
        if (parameter == nullptr || parameter->index < 0 || parameter->index >= count)
            continue; // values outside the preset's parameters are not applied
        parameter->setValueFromText (value->getStringAttribute ("value"), true);
    }
}

std::unique_ptr<juce::XmlElement> BasePlugin::createStateXml (bool forDefaultState)
{
    auto state = std::make_unique<juce::XmlElement> (stateTag);
    state->setAttribute ("application", getName());

    auto* parametersState = state->createNewChildElement ("ParametersState");
    if (auto preset = createParametersStateXml())
        parametersState->addChildElement (preset.release());

    const juce::ScopedLock lock (editorLock);
    if (editor != nullptr)
        state->addChildElement (editor->createEditorState (forDefaultState).release());
    else if (pendingEditorState != nullptr)
        state->addChildElement (new juce::XmlElement (*pendingEditorState));
    return state;
}

void BasePlugin::setStateXml (const juce::XmlElement& xml)
{
    if (! isValidStateXml (xml))
        return;

    if (auto* parametersState = xml.getChildByName ("ParametersState"))
        loadParametersStateXml (parametersState->getChildByName ("Preset"));

    const juce::ScopedLock lock (editorLock);
    const juce::String editorTag = editor != nullptr ? editor->getStateTagName() : juce::String ("Editor");
    if (auto* editorState = xml.getChildByName (editorTag))
    {
        if (editor != nullptr)
            editor->restoreEditorState (*editorState);
        else
            pendingEditorState = std::make_unique<juce::XmlElement> (*editorState);
    }
}

void BasePlugin::getStateInformation (juce::MemoryBlock& destination)
{
    const bool standalone = hostProcessor != nullptr
                            && hostProcessor->wrapperType == juce::AudioProcessor::wrapperType_Standalone;
    auto state = standalone && setStateCount.load() == 0 ? nullptr : createStateXml (false);

    if (state == nullptr)
    {
        destination.replaceAll ("", 1); // one zero byte: an empty state
        return;
    }
    juce::AudioProcessor::copyXmlToBinary (*state, destination);
}

void BasePlugin::setStateInformation (const void* data, int sizeInBytes)
{
    if (data != nullptr && sizeInBytes >= 2)
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes))
            setStateXml (*xml);

    ++setStateCount;
}

//==================================================================================================
juce::File BasePlugin::getDefaultStateFile()
{
    return userDataFolder.getChildFile (getName() + ".ini");
}

void BasePlugin::loadBuiltInDefaultState()
{
    const auto* data = getDefaultStateData();
    const int size = getDefaultStateSize();
    if (data == nullptr || size <= 0)
        return;

    if (auto xml = juce::parseXML (juce::String::createStringFromData (data, size)))
    {
        setStateXml (*xml);
        defaultStateLoaded();
    }
}

void BasePlugin::loadUserDefaultState()
{
    const auto file = getDefaultStateFile();
    if (! file.existsAsFile())
        return;

    if (auto xml = juce::parseXML (file))
    {
        setStateXml (*xml);
        userDefaultStateLoaded();
    }
}

bool BasePlugin::saveDefaultState()
{
    auto state = createStateXml (true);
    return state != nullptr && state->writeTo (getDefaultStateFile());
}

void BasePlugin::restoreDefaultState()
{
    getDefaultStateFile().deleteFile();
    loadBuiltInDefaultState();
}

//==================================================================================================
juce::File BasePlugin::getHostApplicationFile()
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath);
}

bool BasePlugin::isDebugHost()
{
    return getHostApplicationFile().getFileName() == "host.exe";
}

juce::File BasePlugin::getStateDumpFile()
{
    return userDataFolder.getChildFile (getName() + ".dump");
}

void BasePlugin::loadStateDump()
{
    const auto file = getStateDumpFile();
    if (! file.existsAsFile())
        return;
    if (auto xml = juce::parseXML (file))
        setStateXml (*xml);
}

void BasePlugin::saveStateDump()
{
    if (auto state = createStateXml (false))
        state->writeTo (getStateDumpFile());
}

void BasePlugin::saveStateDumpIfEnabled()
{
    if (isStateDumpEnabled() || isDebugHost())
        saveStateDump();
}
