// The host slots of the plug-in object: the values, texts and notices the host sees, and the host
// automation map, over the slot records of HostSlotTable.
#include "core/state/BasePlugin.h"

#include "core/parameters/AudioThread.h"
#include "core/parameters/BoolParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/content/XmlFiles.h"
#include "core/xml/UntrustedXml.h"

namespace
{
// The plug-in whose read-back is telling its host a value on this thread, if any.
thread_local const BasePlugin* pluginTellingItsHost = nullptr;
} // namespace

void BasePlugin::assignHostSlotsForParameters (const juce::SparseSet<int>& ids)
{
    for (int r = 0; r < ids.getNumRanges(); ++r)
    {
        const auto range = ids.getRange (r);
        for (int id = range.getStart(); id < range.getEnd(); ++id)
        {
            auto* parameter = parameterManager->getParameter (id);
            if (parameter == nullptr || ! parameter->isAutomatable)
                continue;
            const int slot = hostSlots.getCount();
            if (slot >= numHostSlots)
                return;

            hostSlots.setCount (slot + 1);
            assignHostSlot (slot, parameter, false);
        }
    }
}

void BasePlugin::assignHostSlot (int slot, Parameter* parameter, bool notify)
{
    if (parameter == nullptr)
        return;

    hostSlotAssigning (slot, parameter, notify);

    if (! parameter->isAutomatable || ! hostSlots.assign (slot, *parameter))
        return;

    if (notify)
    {
        notifyHostParameterInfoChanged();
        hostMapBroadcaster.sendChangeMessage();
    }
}

void BasePlugin::assignFirstFreeHostSlot (Parameter* parameter, bool notify)
{
    const int slot = hostSlots.findFirstFreeSlot();
    if (slot >= 0)
        assignHostSlot (slot, parameter, notify);
}

void BasePlugin::clearHostSlot (int slot, bool notify)
{
    if (hostSlots.clear (slot) == nullptr)
        return;

    if (notify)
    {
        notifyHostParameterInfoChanged();
        hostMapBroadcaster.sendChangeMessage();
    }
}

void BasePlugin::removeParameterFromHostSlots (Parameter* parameter)
{
    const int slot = getHostSlotOfParameter (parameter);
    if (slot >= 0)
        clearHostSlot (slot, true);
}

void BasePlugin::clearHostAutomationMap()
{
    hostSlots.clearAll();
}

bool BasePlugin::isParameterHostMapped (Parameter* parameter) const
{
    return getHostSlotOfParameter (parameter) >= 0;
}

bool BasePlugin::isParameterIdHostMapped (int id) const { return getHostSlotOfId (id) >= 0; }

int BasePlugin::getHostSlotOfParameter (Parameter* parameter) const
{
    return parameter != nullptr ? getHostSlotOfId (parameter->index) : -1;
}

int BasePlugin::getHostSlotOfId (int id) const
{
    return hostSlots.getSlotOfId (id);
}

void BasePlugin::notifyHostParameterInfoChanged()
{
    if (hostProcessor != nullptr)
        hostProcessor->updateHostDisplay (juce::AudioProcessor::ChangeDetails().withParameterInfoChanged (true));
}

//==================================================================================================
juce::ValueTree BasePlugin::createHostAutomationMapTree() const
{
    juce::ValueTree tree ("HostAutomationMap");
    tree.setProperty ("name", getName(), nullptr);
    tree.setProperty ("ver", getDesignationVersion(), nullptr);

    for (int slot = 0; slot < hostSlots.getCount(); ++slot)
    {
        if (auto* parameter = getHostSlotParameter (slot))
        {
            juce::ValueTree child ("Slot");
            child.setProperty ("index", juce::String (slot + 1), nullptr);
            child.setProperty ("param", parameter->name, nullptr);
            tree.appendChild (child, nullptr);
        }
    }
    return tree;
}

void BasePlugin::loadHostAutomationMap (const juce::ValueTree& tree)
{
    if (! tree.hasType ("HostAutomationMap") || tree.getProperty ("name").toString() != getName())
        return;

    clearHostAutomationMap();

    for (const auto& child : tree)
    {
        if (! child.hasType ("Slot"))
            continue;
        // Read wide: "index" comes from outside and may be any number.
        const auto number = child.getProperty ("index").toString().getLargeIntValue();
        const int slot = number >= 1 && number <= hostSlots.getCount() ? (int) number - 1 : -1;
        auto* parameter = parameterManager->findByName (child.getProperty ("param").toString());
        assignHostSlot (slot, parameter, false);
    }

    notifyHostParameterInfoChanged();
    hostMapBroadcaster.sendChangeMessage();
}

bool BasePlugin::loadHostAutomationTemplate (const juce::File& file)
{
    const auto xml = UntrustedXml::parseFile (file).element;
    if (xml == nullptr)
        return false;
    loadHostAutomationMap (juce::ValueTree::fromXml (*xml));
    return true;
}

bool BasePlugin::saveHostAutomationTemplate (const juce::File& file) const
{
    const auto xml = createHostAutomationMapTree().createXml();
    if (xml == nullptr)
        return false;
    return writeDocumentFile (file, *xml).wasOk();
}

//==================================================================================================
Parameter* BasePlugin::getHostSlotParameter (int slot) const
{
    return hostSlots.getParameter (slot);
}

juce::String BasePlugin::getHostSlotName (int slot)
{
    if (! hostSlots.isInUse (slot))
        return {};
    if (auto* parameter = getHostSlotParameter (slot))
        return getParameterHostName (parameter->index);
    return "Parameter " + juce::String (slot + 1);
}

juce::String BasePlugin::getHostSlotText (int slot) const
{
    if (! hostSlots.isInUse (slot))
        return {};
    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->getDisplayText();
    return juce::String (hostSlots.getHostValue (slot), 8);
}

juce::String BasePlugin::getHostSlotTextOf (int slot, float value) const
{
    auto* parameter = hostSlots.isInUse (slot) ? getHostSlotParameter (slot) : nullptr;
    if (parameter == nullptr || ! std::isfinite (value))
        return getHostSlotText (slot);
    // A detached copy takes the value as the parameter would, steps and limits included.
    std::unique_ptr<Parameter> copy (parameter->clone (parameter->index, parameter->name));
    if (copy == nullptr)
        return getHostSlotText (slot);
    copy->setNormalisedValue (juce::jlimit (0.0f, 1.0f, value), false);
    return copy->getDisplayText();
}

float BasePlugin::getHostSlotValue (int slot) const
{
    if (! hostSlots.isInUse (slot))
        return 0.0f;
    if (auto* parameter = getHostSlotParameter (slot))
        return parameter->getNormalisedValue();
    return hostSlots.getHostValue (slot);
}

float BasePlugin::getHostSlotDefaultValue (int slot) const
{
    if (! hostSlots.isInUse (slot))
        return 0.0f;
    if (auto* parameter = getHostSlotParameter (slot))
        return parameterManager->getDefaultNormalisedValue (parameter->index);
    return 0.0f;
}

bool BasePlugin::isHostSlotMetaParameter (int slot) const
{
    if (! hostSlots.isInUse (slot))
        return false;
    auto* parameter = getHostSlotParameter (slot);
    return parameter != nullptr && parameter->isMeta;
}

int BasePlugin::getHostSlotNumSteps (int slot) const
{
    if (! hostSlots.isInUse (slot))
        return 0;
    auto* parameter = getHostSlotParameter (slot);
    if (dynamic_cast<BoolParameter*> (parameter) != nullptr)
        return 2;
    if (auto* integer = dynamic_cast<IntParameter*> (parameter))
    {
        // Beyond this many values a host's step grid is finer than its own value resolution.
        constexpr std::int64_t mostSteps = 1 << 20;
        const auto count = std::abs ((std::int64_t) integer->getMaximum() - (std::int64_t) integer->getMinimum()) + 1;
        return count > 1 && count <= mostSteps ? (int) count : 0;
    }
    return 0;
}

bool BasePlugin::isHostSlotBoolean (int slot) const
{
    return hostSlots.isInUse (slot) && dynamic_cast<BoolParameter*> (getHostSlotParameter (slot)) != nullptr;
}

void BasePlugin::setHostSlotValue (int slot, float value)
{
    if (! hostSlots.isInUse (slot))
        return;

    // A host may send anything; the parameter only ever sees a normalised number.
    if (! std::isfinite (value))
        return;
    value = juce::jlimit (0.0f, 1.0f, value);

    // A host may answer a value it is told by checking it and writing it straight back, inside the
    // same call. That echo is at best what the parameter holds already, and at worst a value the
    // host has overwritten since from its own thread: applying it would undo the host's newer
    // write. It is never applied; where it differs, the host is told again.
    if (pluginTellingItsHost == this)
    {
        auto* parameter = getHostSlotParameter (slot);
        if (parameter != nullptr && parameter->getNormalisedValue() != value)
        {
            hostSlots.markForReadBack (slot);
            hostReadBackNotice.post();
        }
        return;
    }

    hostSlots.setHostValue (slot, value);

    bool heldAnother = false;
    if (auto* parameter = getHostSlotParameter (slot))
    {
        hostSlots.setBeingSetByHost (slot, true);
        parameter->setNormalisedValue (value, true);
        hostSlots.setBeingSetByHost (slot, false);

        // A stepped parameter moves to its nearest step; the host keeps the value it wrote until
        // it is told otherwise. Continuous parameters hold what the host wrote up to their own
        // resolution and are left alone.
        heldAnother = parameter->getNormalisedValue() != value && getHostSlotNumSteps (slot) > 0;
        if (heldAnother)
            hostSlots.markForReadBack (slot);
    }
    tellHostOnItsThread (heldAnother);
}

void BasePlugin::tellHostOnItsThread (bool marked)
{
    // Never from inside the audio callback, whichever thread the host processes on (it may be
    // the one it connected the controller on): the message thread tells it, from the flag the
    // drain finds, or a host call on a thread the host bridge accepts that comes first.
    if (AudioThread::isCurrent())
    {
        if (marked)
            tellFromTheMessageThread (readBackToTell);
        return;
    }

    // On a thread the host bridge accepts, the host is told now, also what waited from other
    // threads; otherwise the message thread tells it next.
    auto* teller = hostValueTeller.load();
    if (teller != nullptr && teller->isHostThread())
        tellHostTheValuesItCouldNotSet();
    else if (marked)
        hostReadBackNotice.post();
}

void BasePlugin::tellHostTheValuesItCouldNotSet()
{
    // The host bridge's read-back is the one way the host is told; without one there is no host.
    auto* teller = hostValueTeller.load();
    if (teller == nullptr)
    {
        if (hostSlots.takeAnyReadBackMark())
            for (int slot = 0; slot < hostSlots.getCount(); ++slot)
                hostSlots.takeReadBackMark (slot);
        return;
    }
    if (AudioThread::isCurrent() || ! teller->isHostThread())
        return;
    if (! hostSlots.takeAnyReadBackMark())
        return;

    bool leftForTheMessageThread = false;
    {
        const juce::ScopedValueSetter<const BasePlugin*> telling (pluginTellingItsHost, this);
        for (int slot = 0; slot < hostSlots.getCount(); ++slot)
        {
            if (! hostSlots.takeReadBackMark (slot))
                continue;
            auto* parameter = getHostSlotParameter (slot);
            if (parameter == nullptr || teller->tellHost (slot, parameter->getNormalisedValue()))
                continue;
            // A slot the read-back cannot tell on this thread goes to the message thread.
            hostSlots.markForReadBack (slot);
            leftForTheMessageThread = true;
        }
    }
    if (leftForTheMessageThread && ! juce::MessageManager::existsAndIsCurrentThread())
        hostReadBackNotice.post();
}
