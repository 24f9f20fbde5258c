/*
 * Routes MIDI controller messages to parameters through one table of atomic slots, which explicit
 * assignment, learning and XML loading all change. During a learning, startLearn publishes a
 * target on the message thread, and handleMidiMessage moves that target between slots on the audio
 * thread as controllers arrive. stopLearn then keeps the result or puts back the table copied at
 * the start. Files go through loadXml and createXml, and each load or save leaves its outcome in
 * lastError.
 */
#include "core/state/MidiControlMap.h"

#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/content/XmlFiles.h"
#include "core/xml/SafeFile.h"
#include "core/xml/UntrustedXml.h"

namespace
{
const char* const rootTag = "MidiControlMap";
// Accepted on reading only; createXml writes the first tag.
const char* const alternativeRootTag = "MidiCCMap";
const char* const assignTag = "assign";
const char* const controllerAttribute = "CC";
const char* const parameterAttribute = "param";

bool isController (int controller) { return controller >= 0 && controller < MidiControlMap::numControllers; }
} // namespace

MidiControlMap::MidiControlMap (ParameterManager* managerToUse) : manager (managerToUse)
{
    // The slots have no initialiser in the class, so they are emptied here before anything reads
    // them.
    for (auto& slot : slots)
        slot.store (nullptr);

    for (auto& listener : listeners)
        listener.store (nullptr);
}

//==================================================================================================
int MidiControlMap::assign (Parameter* p, int controller)
{
    // Refused input reports the current controller, which is -1 for a null parameter.
    if (p == nullptr || controller < -1 || controller >= numControllers)
        return getControllerOf (p);

    const int previous = getControllerOf (p);

    // Also covers -1 for a parameter that sits nowhere.
    if (previous == controller)
        return previous;

    // The old slot is emptied before the new one is filled, so the audio thread may briefly find
    // the parameter on no controller, but not on two. Moving it from 7 to 10 empties slot 7, fills
    // slot 10 and returns 7.
    if (previous >= 0)
        slots[(size_t) previous].store (nullptr);

    if (controller >= 0)
        slots[(size_t) controller].store (p);

    return previous;
}

int MidiControlMap::getControllerOf (const Parameter* p) const
{
    if (p == nullptr)
        return -1;

    for (int c = 0; c < numControllers; ++c)
        if (slots[(size_t) c].load() == p)
            return c;

    return -1;
}

Parameter* MidiControlMap::getParameterOn (int controller) const
{
    return isController (controller) ? slots[(size_t) controller].load() : nullptr;
}

//==================================================================================================
void MidiControlMap::startLearn (Parameter* target)
{
    if (target == nullptr)
        return;

    // Moving to another target during a learning keeps the first backup and session, so cancelling
    // undoes the changes made for every target since the start.
    const bool startsNow = learnTarget.load() == nullptr;

    if (startsNow)
    {
        for (int c = 0; c < numControllers; ++c)
            backupSlots[(size_t) c] = slots[(size_t) c].load();

        // Published before the target, so the audio thread never pairs the new target with the
        // learn state of an earlier learning.
        learnSession.fetch_add (1);
    }

    learnTarget.exchange (target);

    if (onLearnStarted)
        onLearnStarted();
}

void MidiControlMap::stopLearn (bool accept)
{
    // The exchange lets a learning end once: a second call finds null, restores nothing and calls
    // nobody.
    if (learnTarget.exchange (nullptr) == nullptr)
        return;

    // The whole table goes back, including explicit assignments made while learning was under way.
    if (! accept)
        for (int c = 0; c < numControllers; ++c)
            slots[(size_t) c].exchange (backupSlots[(size_t) c]);

    if (onLearnStopped)
        onLearnStopped();
}

//==================================================================================================
void MidiControlMap::rememberLearnStateFor (Parameter* target, std::uint32_t session)
{
    // Starting from the controller the target already holds means that moving this same controller
    // changes no slot. Nothing has been displaced yet, so leaving it will store null there.
    lastLearnTarget = target;
    lastLearnSession = session;
    learnController = getControllerOf (target);
    displacedParameter = nullptr;
}

void MidiControlMap::handleMidiMessage (const juce::MidiMessage& controllerMessage)
{
    if (! controllerMessage.isController())
        return;

    const int controller = controllerMessage.getControllerNumber();

    if (! isController (controller))
        return;

    // Target before session: startLearn bumps the session before it publishes the target, so a
    // new target is never seen together with an old session.
    Parameter* const target = learnTarget.load();
    const auto session = learnSession.load();

    // Runs at the first message after a change of target or session, including the end of a
    // learning, where the null target gives controller -1.
    if (target != lastLearnTarget || session != lastLearnSession)
        rememberLearnStateFor (target, session);

    // With A on 7, B on 20 and C on 21, learning A and moving 20 empties 7, puts A on 20 and
    // remembers B. Moving 21 next gives 20 back to B, puts A on 21 and remembers C.
    if (target != nullptr && controller != learnController)
    {
        // The target follows the most recently moved controller; whatever it pushed off the
        // controller it leaves gets that controller back.
        if (learnController >= 0)
            slots[(size_t) learnController].exchange (displacedParameter);

        displacedParameter = slots[(size_t) controller].exchange (target);
        learnController = controller;
    }

    // Read after the learning step, so the message that assigns a controller also sets the
    // target's value.
    Parameter* const p = slots[(size_t) controller].load();

    if (p == nullptr)
        return;

    // Controller value 0 gives 0.0, 64 about 0.504 and 127 exactly 1.0.
    p->setNormalisedValue ((float) controllerMessage.getControllerValue() / 127.0f, true);

    // Counting down gives the last-added-first order, since listeners are added at the lowest free
    // entry.
    for (int i = maxListeners; --i >= 0;)
        if (auto* listener = listeners[(size_t) i].load())
            listener->midiControlChanged (*this, *p);
}

bool MidiControlMap::addListener (Listener* listener)
{
    if (listener == nullptr)
        return false;

    // A listener already present counts as success and gets no second entry, so it is told once
    // per change.
    for (auto& entry : listeners)
        if (entry.load() == listener)
            return true;

    for (auto& entry : listeners)
    {
        if (entry.load() == nullptr)
        {
            entry.store (listener);
            return true;
        }
    }

    return false;
}

void MidiControlMap::removeListener (Listener* listener)
{
    // Keep the entries packed in the order they were added, so "last added first" holds.
    int writePos = 0;

    // writePos never passes i, so a store overwrites only entries that were already read. Removing
    // B from A, B, C leaves A, C, C at this point.
    for (int i = 0; i < maxListeners; ++i)
    {
        auto* entry = listeners[(size_t) i].load();

        if (entry != nullptr && entry != listener)
            listeners[(size_t) writePos++].store (entry);
    }

    // Clears the leftover tail; otherwise the last listener would stay in two entries and be told
    // twice.
    while (writePos < maxListeners)
        listeners[(size_t) writePos++].store (nullptr);
}

//==================================================================================================
bool MidiControlMap::isMidiControlMapXml (const juce::XmlElement& xml)
{
    const auto tag = xml.getTagName();
    return tag.equalsIgnoreCase (rootTag) || tag.equalsIgnoreCase (alternativeRootTag);
}

bool MidiControlMap::matchesName (const juce::XmlElement* xml) const
{
    if (xml == nullptr || ! isMidiControlMapXml (*xml))
        return false;

    // An unnamed map accepts every document of the right kind.
    return name.isEmpty()
        || name.equalsIgnoreCase (xml->getStringAttribute ("name"))
        || name.equalsIgnoreCase (xml->getStringAttribute ("application"));
}

bool MidiControlMap::loadXml (const juce::XmlElement* xml)
{
    if (! matchesName (xml))
        return false;

    // Emptied only after the name check, so a document for another plug-in leaves the map alone.
    // Without a manager the map stays empty and the load still counts as successful.
    for (auto& slot : slots)
        slot.store (nullptr);

    if (manager == nullptr)
        return true;

    for (auto* entry : xml->getChildWithTagNameIterator (assignTag))
    {
        Parameter* p = manager->findByName (entry->getStringAttribute (parameterAttribute));

        if (p == nullptr || ! manager->isMidiLearnable (*p))
            continue;

        // An entry without the attribute is read as controller 0.
        const int controller = entry->getIntAttribute (controllerAttribute, 0);

        // Going through assign keeps one slot per parameter, and later entries win: a parameter
        // listed on 7 and then on 10 ends on 10, and a controller listed twice keeps its last
        // parameter.
        if (isController (controller))
            assign (p, controller);
    }

    return true;
}

std::unique_ptr<juce::XmlElement> MidiControlMap::createXml() const
{
    auto xml = std::make_unique<juce::XmlElement> (rootTag);
    xml->setAttribute ("name", name);

    // Entries come out in ascending controller order, and an empty map gives a root without
    // children.
    for (int c = 0; c < numControllers; ++c)
    {
        if (auto* p = slots[(size_t) c].load())
        {
            auto* entry = xml->createNewChildElement (assignTag);
            entry->setAttribute (controllerAttribute, c);
            // Stored by name, because loadXml finds the parameter again through findByName.
            entry->setAttribute (parameterAttribute, p->name);
        }
    }

    return xml;
}

//==================================================================================================
bool MidiControlMap::loadFile (const juce::File& file)
{
    if (! file.existsAsFile())
    {
        lastError = "The file \"" + file.getFullPathName() + "\" does not exist.";
        return false;
    }

    auto [xml, error] = UntrustedXml::parseFile (file);

    if (xml == nullptr)
    {
        lastError = "The file \"" + file.getFileName() + "\" is not a readable XML document: " + error;
        return false;
    }

    // Checked here although loadXml checks it too, so that a refusal from loadXml can only mean a
    // name mismatch and the message below is accurate.
    if (! isMidiControlMapXml (*xml))
    {
        lastError = "The file \"" + file.getFileName() + "\" is not a MIDI controller map.";
        return false;
    }

    if (! loadXml (xml.get()))
    {
        lastError = "The file \"" + file.getFileName() + "\" holds the MIDI controller map of another plug-in.";
        return false;
    }

    lastError.clear();
    return true;
}

bool MidiControlMap::saveFile (const juce::File& file)
{
    // An empty path or a folder is refused before any XML is built.
    if (file == juce::File() || file.isDirectory())
    {
        lastError = "Cannot write the MIDI controller map to \"" + file.getFullPathName() + "\".";
        return false;
    }

    if (const auto written = writeDocumentFile (file, *createXml()); written.failed())
    {
        lastError = "Could not write the MIDI controller map. " + written.getErrorMessage();
        return false;
    }

    lastError.clear();
    return true;
}

void MidiControlMap::setDefaultFile (const juce::File& file, bool loadIt)
{
    // Only remembers the choice; nothing is read until loadDefaultFile is called.
    defaultFile = file;
    loadDefault = loadIt;
}

bool MidiControlMap::loadDefaultFile()
{
    // When loading was not asked for, loadFile is not reached and lastError keeps its earlier
    // text.
    return loadDefault && loadFile (defaultFile);
}

juce::String MidiControlMap::getFileExtension (const juce::String& pluginShortName)
{
    return "." + pluginShortName.toLowerCase() + "ccmap";
}
