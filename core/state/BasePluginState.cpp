// The "PluginState" document: the host's chunk, the built-in and the user's default state and the
// diagnostic dump. Every document from outside is read defensively: a foreign, damaged or hostile
// one changes nothing it should not, and each value goes through its parameter's own clamping.
#include "core/state/BasePlugin.h"

#include "core/content/XmlFiles.h"
#include "core/xml/ElementCopy.h"
#include "core/xml/UntrustedXml.h"
#include "core/xml/XmlWriter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/NumberText.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/EditorShell.h"
#include "core/state/ShownName.h"

#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace
{
const char* const stateTag = "PluginState";
const char* const hostPositionsTag = "HostPositions";
constexpr juce::uint32 chunkMagic = 0x21324356;

// The chunk form of juce::AudioProcessor::copyXmlToBinary, read here rather than by JUCE's reader:
// a chunk comes from a host's project file, which anyone may have written. The length of the
// document the chunk holds (as far as the chunk goes); 0 when it is no such chunk.
size_t chunkDocumentLength (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 8)
        return 0;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return 0;

    const auto declaredLength = (juce::int64) juce::ByteOrder::littleEndianInt (bytes + 4);
    const auto available = (juce::int64) sizeInBytes - 8;
    return declaredLength > 0 ? (size_t) juce::jmin (declaredLength, available) : 0;
}

UntrustedXmlResult parseChunk (const void* data, size_t documentLength)
{
    return UntrustedXml::parse (static_cast<const char*> (data) + 8, documentLength);
}

juce::String describeBytes (juce::int64 numBytes)
{
    juce::String digits (numBytes), grouped;
    for (int i = 0; i < digits.length(); ++i)
    {
        if (i > 0 && (digits.length() - i) % 3 == 0)
            grouped << ',';
        grouped << digits[i];
    }
    return grouped + " bytes";
}

// A size beside the limit it passes, as the user reads them: rounded, unless the rounding makes
// them read the same.
std::pair<juce::String, juce::String> describeSizeAndLimit (juce::int64 size, juce::int64 limit)
{
    const auto roundedSize = juce::File::descriptionOfSizeInBytes (size);
    const auto roundedLimit = juce::File::descriptionOfSizeInBytes (limit);
    if (roundedSize != roundedLimit)
        return { roundedSize, roundedLimit };
    return { describeBytes (size), describeBytes (limit) };
}

// The reader's reasons are sentences; in the middle of one of ours they lose their full stop.
juce::String withoutFullStop (const juce::String& sentence)
{
    return sentence.trimEnd().trimCharactersAtEnd (".");
}

// A missing file gives null, like a damaged one.
std::unique_ptr<juce::XmlElement> readStateFile (const juce::File& file)
{
    return UntrustedXml::parseFile (file).element;
}

juce::Result writeStateFile (const juce::File& file, const std::unique_ptr<juce::XmlElement>& state)
{
    // No file without a data folder: an empty name would resolve against the filesystem's root.
    if (state == nullptr || file == juce::File())
        return juce::Result::fail ("There is no folder for the plug-in's data.");
    // A file the reader would refuse is no default state: the previous one stays.
    return writeDocumentFile (file, *state);
}

void writeChunk (const juce::String& document, juce::MemoryBlock& destination)
{
    const auto* text = document.toRawUTF8();
    const auto length = std::strlen (text);
    destination.setSize (8 + length + 1, false);
    auto* bytes = static_cast<char*> (destination.getData());
    const auto magic = juce::ByteOrder::swapIfBigEndian (chunkMagic);
    const auto declared = juce::ByteOrder::swapIfBigEndian ((juce::uint32) length);
    std::memcpy (bytes, &magic, 4);
    std::memcpy (bytes + 4, &declared, 4);
    std::memcpy (bytes + 8, text, length + 1);
}

struct DroppedText
{
    juce::String element, attribute;
    size_t numBytes = 0;
};

// The attribute of the tree with the longest value, removed; none when no attribute is left.
std::optional<DroppedText> dropLongestText (juce::XmlElement& root)
{
    juce::XmlElement* holder = nullptr;
    int index = -1;
    size_t longest = 0;
    std::vector<juce::XmlElement*> pending { &root };
    while (! pending.empty())
    {
        auto* element = pending.back();
        pending.pop_back();
        for (int i = 0; i < element->getNumAttributes(); ++i)
            if (const auto size = element->getAttributeValue (i).getNumBytesAsUTF8(); size > longest)
            {
                longest = size;
                holder = element;
                index = i;
            }
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.push_back (child);
    }
    if (holder == nullptr)
        return std::nullopt;

    DroppedText dropped { holder->getTagName(), holder->getAttributeName (index), longest };
    holder->removeAttribute (dropped.attribute);
    return dropped;
}

bool isMessageThread()
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();
    return messageManager != nullptr && messageManager->currentThreadHasLockedMessageManager();
}
} // namespace

//==================================================================================================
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

std::unique_ptr<juce::XmlElement> BasePlugin::createPresetXml (int slot)
{
    Preset preset;
    capturePreset (&preset, slot);
    return preset.createXml (*parameterManager, true);
}

void BasePlugin::loadPresetSlotXml (const juce::XmlElement* presetElement, int slot)
{
    if (presetElement == nullptr)
        return;

    Preset preset;
    preset.readXml (presetElement, *parameterManager, false);

    beginContentChange (slot);
    applyPreset (&preset, slot, true);
    endContentChange (&preset, slot, true);
}

std::unique_ptr<juce::XmlElement> BasePlugin::createParametersStateXml()
{
    return createPresetXml (0);
}

void BasePlugin::loadParametersStateXml (const juce::XmlElement* presetElement)
{
    loadPresetSlotXml (presetElement, 0);
}

//==================================================================================================
std::unique_ptr<juce::XmlElement> BasePlugin::createStateXml (bool forDefaultState)
{
    auto state = std::make_unique<juce::XmlElement> (stateTag);
    state->setAttribute ("application", getName());

    if (qualityParameter != nullptr)
    {
        Preset quality;
        quality.addCurrentValue (realtimeQuality);
        quality.addCurrentValue (offlineQuality);
        state->createNewChildElement ("ProcessingQuality")->addChildElement (quality.createXml (*parameterManager, true).release());
    }

    auto* parametersState = state->createNewChildElement ("ParametersState");
    if (auto preset = createParametersStateXml())
        parametersState->addChildElement (preset.release());

    state->createNewChildElement ("NotPresetableParams")->addChildElement (createPresetXml (notPresetableSlot).release());
    state->addChildElement (createHostPositionsXml().release());
    state->addChildElement (midiControlMap.createXml().release());

    if (supportsHostAutomationMap())
        if (auto map = createHostAutomationMapTree().createXml())
            state->addChildElement (map.release());

    // A state that a host thread set and the message thread has not applied yet is the newest.
    const juce::ScopedLock lock (editorLock);
    if (pendingEditorState != nullptr)
        state->addChildElement (new juce::XmlElement (*pendingEditorState));
    else if (editor != nullptr)
        state->addChildElement (editor->createEditorState (forDefaultState).release());
    return state;
}

std::unique_ptr<juce::XmlElement> BasePlugin::createHostPositionsXml() const
{
    // A host reads a parameter as its position, and several positions can hold the same value:
    // the value's text alone cannot give back the position the host left, so it is kept too.
    // The main preset's automatable parameters are the ones hosts get (whatever slots they hold).
    auto positions = std::make_unique<juce::XmlElement> (hostPositionsTag);
    const auto& mainParameters = presetSlots[0].parameters;
    for (int r = 0; r < mainParameters.getNumRanges(); ++r)
        for (int index = mainParameters.getRange (r).getStart(); index < mainParameters.getRange (r).getEnd(); ++index)
        {
            const auto* parameter = dynamic_cast<const FloatParameter*> (parameterManager->getParameter (index));
            if (parameter == nullptr || ! parameter->isAutomatable)
                continue;
            auto* position = positions->createNewChildElement ("Position");
            position->setAttribute ("name", parameter->name);
            position->setAttribute ("value", NumberText::exactFloat (parameter->getNormalisedValue()));
        }
    return positions;
}

void BasePlugin::restoreHostPositions (const juce::XmlElement& positions)
{
    for (const auto* position : positions.getChildWithTagNameIterator ("Position"))
    {
        auto* parameter = dynamic_cast<FloatParameter*> (
            parameterManager->getParameter (parameterManager->getParameterIndex (position->getStringAttribute ("name"))));
        float saved = 0.0f;
        if (parameter == nullptr || ! parameter->isAutomatable
            || ! NumberText::readExactFloat (position->getStringAttribute ("value"), saved) || ! (saved >= 0.0f && saved <= 1.0f))
            continue;
        // Only a position that holds the restored value: a state edited by hand, or one whose
        // value a preset padlock kept, keeps the position its value gives. A host may write the
        // parameter meanwhile, so the position is checked against the value it then holds.
        parameter->takePositionIfItHolds (saved);
    }
}

void BasePlugin::setStateXml (const juce::XmlElement& xml)
{
    if (! isValidStateXml (xml))
        return;

    if (auto* quality = xml.getChildByName ("ProcessingQuality"))
    {
        Preset values;
        values.readXml (quality->getChildByName ("Preset"), *parameterManager, false);
        for (const auto& value : values.getValues())
            if ((value.index == realtimeQualityId || value.index == offlineQualityId) && qualityParameter != nullptr)
                parameterManager->setParameterText (value.index, value.text);
    }

    if (auto* parametersState = xml.getChildByName ("ParametersState"))
        loadParametersStateXml (parametersState->getChildByName ("Preset"));

    if (auto* notPresetable = xml.getChildByName ("NotPresetableParams"))
        if (auto* preset = notPresetable->getChildByName ("Preset"))
            loadPresetSlotXml (preset, notPresetableSlot);

    if (auto* positions = xml.getChildByName (hostPositionsTag))
        restoreHostPositions (*positions);

    midiControlMap.loadXml (xml.getChildByName ("MidiControlMap"));

    if (supportsHostAutomationMap())
        if (auto* map = xml.getChildByName ("HostAutomationMap"))
            loadHostAutomationMap (juce::ValueTree::fromXml (*map));

    bool editorExists = false;
    {
        const juce::ScopedLock lock (editorLock);
        const auto tag = editor != nullptr ? editor->getStateTagName() : juce::String ("Editor");
        auto* editorState = xml.getChildByName (tag);
        if (editorState == nullptr)
            return;

        // Kept until the message thread applies it; an editor still to be built takes it then.
        // Until then it is written back with the state, so only its elements and attributes
        // are kept: foreign text would pass on mixed content to the host's chunk writer.
        pendingEditorState = copyWithoutText (*editorState);
        editorExists = editor != nullptr;
    }

    if (! editorExists)
        return;

    // Components belong to the message thread, and hosts call the state functions from threads
    // of their own.
    onMessageThread ([this] { applyEditorStateOnMessageThread(); });
}

void BasePlugin::onMessageThread (std::function<void()> work)
{
    if (isMessageThread())
    {
        work();
        return;
    }

    std::weak_ptr<std::atomic<bool>> alive = aliveFlag;
    juce::MessageManager::callAsync ([alive, work = std::move (work)]
    {
        if (auto flag = alive.lock(); flag != nullptr && flag->load())
            work();
    });
}

void BasePlugin::applyEditorStateOnMessageThread()
{
    std::unique_ptr<juce::XmlElement> state;
    EditorShell* target = nullptr;
    {
        const juce::ScopedLock lock (editorLock);
        target = editor.get();
        if (target == nullptr)
            return; // stays pending for the editor still to be built
        state = std::move (pendingEditorState);
    }

    if (state != nullptr)
        target->restoreEditorState (*state);
}

//==================================================================================================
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

    auto document = XmlWriter::singleLineDocument (*state);
    if (document.getNumBytesAsUTF8() > UntrustedXml::defaultMaxBytes)
        document = shrinkStateToFit (*state);

    if (document.isEmpty())
        destination.replaceAll ("", 1);
    else
        writeChunk (document, destination);
}

juce::String BasePlugin::shrinkStateToFit (juce::XmlElement& state)
{
    // The state read back would be refused whole, so it is not handed over as it is: the texts
    // that make it too large go, longest first (the plug-in's own elements are small and few),
    // and the user is told which. A state that still does not fit is not handed over at all.
    constexpr int maxDroppedTexts = 16;
    const auto limit = (juce::int64) UntrustedXml::defaultMaxBytes;
    juce::StringArray dropped;
    juce::String document;

    for (int round = 0; round < maxDroppedTexts; ++round)
    {
        const auto text = dropLongestText (state);
        if (! text.has_value())
            break;
        dropped.add ("\"" + shownName (text->attribute) + "\" of \"" + shownName (text->element) + "\" ("
                     + juce::File::descriptionOfSizeInBytes ((juce::int64) text->numBytes) + ")");
        document = XmlWriter::singleLineDocument (state);
        if ((juce::int64) document.getNumBytesAsUTF8() <= limit)
        {
            tellStateShrunk ("without the text " + dropped.joinIntoString (", "));
            return document;
        }
    }

    tellStateShrunk ("empty");
    return {};
}

void BasePlugin::tellStateShrunk (const juce::String& how)
{
    // A host asks for the state again and again (after each change, for its undo): told once.
    {
        const juce::ScopedLock lock (shrunkStateLock);
        if (how == lastShrunkState)
            return;
        lastShrunkState = how;
    }
    const auto limit = juce::File::descriptionOfSizeInBytes ((juce::int64) UntrustedXml::defaultMaxBytes);
    reportProblem ("the state given to the host is " + how + ": in full it is larger than the " + limit
                   + " a state may have");
    showMessageInEditor ("State not stored in full",
                         "The state given to the host is " + how + ": in full it would be larger than the " + limit
                             + " a state may have, and could not be restored.");
}

void BasePlugin::setStateInformation (const void* data, int sizeInBytes)
{
    // Less than two bytes is the empty state (a single zero byte) that a plug-in without a state
    // gives; every other refusal is told.
    if (sizeInBytes >= 2)
    {
        const auto length = chunkDocumentLength (data, sizeInBytes);
        const auto notOurs = "is not a " + getName() + " state";
        if (length == 0)
        {
            reportRefusedState (notOurs, "that " + notOurs);
        }
        else if (length > UntrustedXml::defaultMaxBytes)
        {
            const auto [size, limit] = describeSizeAndLimit ((juce::int64) length, (juce::int64) UntrustedXml::defaultMaxBytes);
            reportRefusedState ("(" + size + ") is larger than " + limit,
                                "of " + size + ", larger than the " + limit + " a state may have");
        }
        else if (auto result = parseChunk (data, length); result.element == nullptr)
        {
            const auto why = withoutFullStop (result.error);
            reportRefusedState ("cannot be read (" + why + ")", "that cannot be read (" + why + ")");
        }
        else if (! isValidStateXml (*result.element))
        {
            reportRefusedState (notOurs, "that " + notOurs);
        }
        else
        {
            setStateXml (*result.element);
        }
    }

    ++setStateCount;
}

void BasePlugin::reportRefusedState (const juce::String& logReason, const juce::String& editorReason)
{
    // A session that comes back with its settings silently lost is worse than a refusal said out
    // loud: the user must know that the plug-in runs on its own settings, and why.
    reportProblem ("the state the host gave " + logReason + " and is refused; the plug-in keeps its settings");
    showMessageInEditor ("State not restored",
                         "The host gave a state " + editorReason + ". It was not restored: the plug-in keeps its settings.");
}

void BasePlugin::showMessageInEditor (const juce::String& title, const juce::String& text)
{
    pendingEditorMessages.add (title, text);
    // The editor belongs to the message thread, which alone deletes it.
    onMessageThread ([this] { showPendingEditorMessages(); });
}

void BasePlugin::withdrawMessageInEditor (const juce::String& title)
{
    pendingEditorMessages.withdraw (title);
}

void BasePlugin::showPendingEditorMessages()
{
    EditorShell* target = nullptr;
    {
        const juce::ScopedLock lock (editorLock);
        target = editor.get();
    }
    if (target == nullptr || ! target->canShowMessages() || pendingEditorMessages.isEmpty())
        return;

    const auto message = PendingEditorMessages::combine (pendingEditorMessages.takeAll());
    target->showRefusal (message.title, message.text);
}

//==================================================================================================
juce::File BasePlugin::getDefaultStateFile()
{
    return getChildInFolder (getFolder ("UserData"), getName() + ".ini");
}

void BasePlugin::loadBuiltInDefaultState()
{
    const auto* data = getDefaultStateData();
    const int size = getDefaultStateSize();
    if (data == nullptr || size <= 0)
        return;

    if (auto xml = UntrustedXml::parse (data, (size_t) size).element)
    {
        setStateXml (*xml);
        defaultStateLoaded();
    }
}

void BasePlugin::loadUserDefaultState()
{
    if (auto xml = readStateFile (getDefaultStateFile()))
    {
        setStateXml (*xml);
        userDefaultStateLoaded();
    }
}

juce::Result BasePlugin::saveDefaultState()
{
    return writeStateFile (getDefaultStateFile(), createStateXml (true));
}

void BasePlugin::restoreDefaultState()
{
    getDefaultStateFile().deleteFile();
    loadBuiltInDefaultState();
}

//==================================================================================================
juce::File BasePlugin::getHostApplicationFile() const
{
    return juce::File::getSpecialLocation (juce::File::hostApplicationPath);
}

bool BasePlugin::isDebugHost() const
{
    return getHostApplicationFile().getFileName() == "host.exe";
}

juce::File BasePlugin::getStateDumpFile() const
{
    return getChildInFolder (getFolder ("UserData"), getName() + ".dump");
}

void BasePlugin::loadStateDump()
{
    if (auto xml = readStateFile (getStateDumpFile()))
        setStateXml (*xml);
}

juce::Result BasePlugin::saveStateDump()
{
    return writeStateFile (getStateDumpFile(), createStateXml (false));
}

void BasePlugin::saveStateDumpIfEnabled()
{
    if (isStateDumpEnabled() || isDebugHost())
        saveStateDump();
}
