/*
 * Builds the plug-in's parameter set and answers lookups on it by index, name, range and group.
 * The constructor registers the common parameters, then load() parses the XML table and passes its
 * elements through createParameterFromXml() and addParameter(), which fills the list and both
 * lookup maps together. Later calls find parameters through those maps under a read lock, while
 * the write lock guards registration. Presets leave through collectParameters() and return through
 * applyParameterValues(). Load the table before registering listeners or storing defaults, since
 * both reach just the parameters present at that moment.
 */
#include "core/parameters/ParameterManager.h"

#include "core/parameters/BoolParameter.h"
#include "core/parameters/CommonFloatParameters.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/NoteParameter.h"
#include "core/parameters/ParameterTableReading.h"
#include "core/parameters/StringParameter.h"
#include "core/xml/UntrustedXml.h"

#include <algorithm>
#include <limits>

using namespace ParameterTableReading;

namespace
{
// Reserved up front so that filling the maps does not rehash them until they outgrow this.
constexpr int lookupBuckets = 10000;
constexpr int defaultBuckets = 101;
constexpr int maxTableDepth = 32; // a real table is three levels deep
// Marks a group without parameters. It cannot clash with a real start, because the index reader
// refuses INT_MAX, and it sorts such groups last.
constexpr int emptyGroupStart = std::numeric_limits<int>::max();
} // namespace

ParameterIndexRanges toIndexRanges (const juce::SparseSet<int>& indices)
{
    ParameterIndexRanges ranges;

    for (int i = 0; i < indices.getNumRanges(); ++i)
        ranges.add (indices.getRange (i));

    return ranges;
}

// The table is not read here but in load(), so the data must stay valid until then. The common
// parameters exist even if no table is ever loaded.
ParameterManager::ParameterManager (const void* data, int size) : tableData (data), tableSize (size)
{
    byIndex.reserve (lookupBuckets);
    byName.reserve (lookupBuckets);
    defaultValues.reserve (defaultBuckets);
    // The set of parameters is fixed once start-up is over, when audio threads start changing them.
    drain.addStep ([this]
    {
        for (auto* parameter : parameters)
            parameter->deliverPendingNotices();
    });
    addCommonParameters();
}

ParameterManager::~ParameterManager()
{
    // Stopped before anything is deleted, because the drain's step walks the parameters.
    drain.stop();
    // Last registered first; the formatters go afterwards since parameters point at them.
    for (int i = parameters.size(); --i >= 0;)
        parameters.remove (i, true);
}

void ParameterManager::addCommonParameters()
{
    addParameter (new StringParameter (presetNameIndex, "Preset Name", "---"));

    const char* const commandNames[] = { "Settings",    "About",       "Preset Previous", "Preset Next",
                                         "Preset Browse", "Preset Init", "Preset Reload",   "Preset Save" };
    // The names take consecutive indices from settingsIndex, so their order must match that of the
    // index constants.
    int index = settingsIndex;
    for (auto* name : commandNames)
        addParameter (new BoolParameter (index++, name, false));

    // The end is exclusive, hence one past presetSaveIndex.
    addGroup ({ "Common parameters", presetNameIndex, presetSaveIndex + 1 });
}

//==================================================================================================
void ParameterManager::load()
{
    if (tableData == nullptr || tableSize <= 0)
        return;

    // A table that fails to parse, or exceeds the size or depth limit, gives a null element, and
    // the common parameters remain the whole set.
    if (auto root = UntrustedXml::parse (tableData, (size_t) tableSize, UntrustedXml::defaultMaxBytes, maxTableDepth).element)
        readXml (*root);
}

void ParameterManager::readXml (const juce::XmlElement& root)
{
    // Read before the tag check, so it is set even when the root is refused.
    application = root.getStringAttribute ("application");

    if (! hasTag (root, "PluginParameters"))
        return;

    // Document order decides clashes: the first parameter to use an index or name keeps it, and
    // the common ones came before the table.
    for (auto* child : root.getChildIterator())
    {
        if (hasTag (*child, "param"))
            createParameterFromXml (*child);
        else if (hasTag (*child, "group"))
            addGroupFromXml (*child);
    }

    cacheParameters();
}

// The group spans from its lowest to its highest accepted index. Parameters 12, 10 and 15 give
// first 10 and end 16, so index 13 falls inside even if it was declared elsewhere. Groups nested
// in a group are skipped.
void ParameterManager::addGroupFromXml (const juce::XmlElement& groupElement)
{
    int lowest = emptyGroupStart;
    int highest = std::numeric_limits<int>::min();

    for (auto* child : groupElement.getChildIterator())
    {
        if (! hasTag (*child, "param"))
            continue;

        // Refused parameters return null and do not widen the range.
        if (auto* parameter = createParameterFromXml (*child))
        {
            lowest = juce::jmin (lowest, parameter->index);
            highest = juce::jmax (highest, parameter->index);
        }
    }

    ParameterGroup group { groupElement.getStringAttribute ("name"), emptyGroupStart, emptyGroupStart };
    // Without an accepted parameter, first and end stay equal, so the group is listed but contains
    // no index.
    if (lowest != emptyGroupStart)
    {
        group.first = lowest;
        // Indices are below INT_MAX (the reader refuses it), so one past the highest cannot overflow.
        group.end = juce::jmax (highest + 1, lowest);
    }
    addGroup (group);
}

void ParameterManager::addGroup (const ParameterGroup& group)
{
    groups.add (group);
    // Kept ordered by start for getGroupIndex(). The stable sort leaves groups with the same start
    // in the order they were added.
    std::stable_sort (groups.begin(), groups.end(), [] (const ParameterGroup& a, const ParameterGroup& b) {
        return a.first < b.first;
    });
}

Parameter* ParameterManager::createParameterFromXml (const juce::XmlElement& param)
{
    const int index = readIndex (param, "index", -1);
    const auto name = param.getStringAttribute ("name");
    // -1 stands for a missing or unusable index, so it can never be a parameter's own.
    if (index == -1 || name.isEmpty())
        return nullptr;

    auto* parameter = createKindFromXml (param, index, name);
    if (parameter == nullptr)
        return nullptr;

    parameter->isAutomatable = readBool (param, "auto");
    parameter->isMeta = readBool (param, "meta");
    parameter->affectsLatency = readBool (param, "affectLatency");
    parameter->unit = param.getStringAttribute ("unit");
    // A format name that maps to code 0 leaves the format set by the kind's constructor in place.
    if (param.hasAttribute ("format"))
        if (const int code = valueFormatFromName (param.getStringAttribute ("format")); code != 0)
            parameter->valueFormat = code;

    // The formatter list keeps the object; the parameter holds a plain pointer to it.
    if (auto* formatter = createValueFormatter (index))
        parameter->formatter = formatters.add (formatter);

    // A clash makes addParameter() delete the object, so the pointer must not be used after false.
    return addParameter (parameter) ? parameter : nullptr;
}

// An element without a type is a float; an unknown type gives null and the element is skipped. The
// caller owns the result until it hands it to addParameter().
Parameter* ParameterManager::createKindFromXml (const juce::XmlElement& param, int index, const juce::String& name)
{
    const auto type = param.getStringAttribute ("type", "float");
    const auto value = param.getStringAttribute ("value");

    if (type == "float")
    {
        float min = readFloat (param, "min", 0.0f);
        float max = readFloat (param, "max", 1.0f);
        return createParameter (index, name, param.getStringAttribute ("subtype"), min, max, floatFromText (value));
    }
    if (type == "int")
    {
        // Without bounds in the table the full int range applies.
        int min = readInt (param, "min", std::numeric_limits<int>::min());
        int max = readInt (param, "max", std::numeric_limits<int>::max());
        // An inverted range would leave the value outside it whatever the clamp does.
        if (min > max)
            std::swap (min, max);
        return new IntParameter (index, name, min, max, intFromText (value));
    }
    if (type == "string")
        return new StringParameter (index, name, value);
    if (type == "bool")
        return new BoolParameter (index, name, value);
    if (type == "state")
        return new StateParameter (index, name, value);
    if (type == "logic")
        return new LogicParameter (index, name, value);
    if (type == "answer")
        return new AnswerParameter (index, name, value);
    if (type == "enum")
        return createEnumParameter (index, name, param.getStringAttribute ("enum"), value, param.getStringAttribute ("subtype"));
    if (type == "note")
        return new NoteParameter (index, name, value);

    return nullptr;
}

// Takes ownership. On an index or name clash the new parameter is deleted and the registered one
// stays, so callers must drop their pointer when this returns false.
bool ParameterManager::addParameter (Parameter* parameter)
{
    if (parameter == nullptr)
        return false;

    const juce::ScopedWriteLock scope (lock);

    // Must come before the clash test: an object already held would clash with itself and be
    // deleted while the list still points to it.
    if (parameters.contains (parameter))
        return false;

    if (byIndex.count (parameter->index) != 0 || byName.count (parameter->name) != 0)
    {
        delete parameter;
        return false;
    }

    parameters.add (parameter);
    parameter->setMessageThreadDrain (&drain);
    // The maps are keyed by the index and name of this moment, so changing either on a registered
    // parameter would break its lookup.
    byIndex.emplace (parameter->index, parameter);
    byName.emplace (parameter->name, parameter);
    return true;
}

//==================================================================================================
Parameter* ParameterManager::getParameter (int index) const
{
    const juce::ScopedReadLock scope (lock);
    const auto found = byIndex.find (index);
    return found != byIndex.end() ? found->second : nullptr;
}

int ParameterManager::getNumParameters() const
{
    const juce::ScopedReadLock scope (lock);
    return parameters.size();
}

// Position is registration order, not the parameter index; out of range gives null.
Parameter* ParameterManager::getParameterAt (int position) const
{
    return parameters[position];
}

Parameter* ParameterManager::findByName (const juce::String& name) const
{
    const juce::ScopedReadLock scope (lock);
    const auto found = byName.find (name);
    return found != byName.end() ? found->second : nullptr;
}

int ParameterManager::getParameterIndex (const juce::String& name) const
{
    const juce::ScopedReadLock scope (lock);
    const auto found = byName.find (name);
    return found != byName.end() ? found->second->index : -1;
}

juce::String ParameterManager::getParameterName (int index) const
{
    const juce::ScopedReadLock scope (lock);
    const auto found = byIndex.find (index);
    return found != byIndex.end() ? found->second->name : juce::String();
}

juce::String ParameterManager::getParameterText (int index) const
{
    const juce::ScopedReadLock scope (lock);
    const auto found = byIndex.find (index);
    return found != byIndex.end() ? found->second->getText() : juce::String();
}

// An unknown index is ignored. Synchronous listeners run inside this call, with the read lock
// held.
void ParameterManager::setParameterBool (int index, bool value)
{
    const juce::ScopedReadLock scope (lock);
    if (const auto found = byIndex.find (index); found != byIndex.end())
        found->second->setBoolValue (value, true);
}

void ParameterManager::setParameterText (int index, const juce::String& text)
{
    const juce::ScopedReadLock scope (lock);
    if (const auto found = byIndex.find (index); found != byIndex.end())
        found->second->setValueFromText (text, true);
}

//==================================================================================================
int ParameterManager::getNumGroups() const
{
    return groups.size();
}

ParameterGroup ParameterManager::getGroup (int i) const
{
    return juce::isPositiveAndBelow (i, groups.size()) ? groups.getReference (i) : ParameterGroup {};
}

// Spans may overlap, and the group that starts lowest wins: with groups 10..16 and 12..14 (ends
// exclusive), index 12 belongs to the first.
int ParameterManager::getGroupIndex (int index) const
{
    for (int i = 0; i < groups.size(); ++i)
        if (groups.getReference (i).first <= index && index < groups.getReference (i).end)
            return i;
    return -1;
}

//==================================================================================================
void ParameterManager::addListenerToAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock scope (lock);
    for (auto* parameter : parameters)
        parameter->addListener (listener);
}

void ParameterManager::removeListenerFromAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock scope (lock);
    for (auto* parameter : parameters)
        parameter->removeListener (listener);
}

void ParameterManager::addAsyncListenerToAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock scope (lock);
    for (auto* parameter : parameters)
        parameter->addAsyncListener (listener);
}

void ParameterManager::removeAsyncListenerFromAll (Parameter::Listener* listener)
{
    const juce::ScopedReadLock scope (lock);
    for (auto* parameter : parameters)
        parameter->removeAsyncListener (listener);
}

void ParameterManager::addListenerToRanges (const ParameterIndexRanges& ranges, Parameter::Listener* listener, bool synchronous)
{
    const juce::ScopedReadLock scope (lock);
    // Overlapping ranges do no harm, since a parameter ignores a listener it already has.
    for (const auto& range : ranges)
        for (auto* parameter : parametersInRange (range))
        {
            if (synchronous)
                parameter->addListener (listener);
            else
                parameter->addAsyncListener (listener);
        }
}

// Takes no lock, so callers must hold it. Both ways of searching return the parameters in
// ascending index order.
juce::Array<Parameter*> ParameterManager::parametersInRange (juce::Range<int> range) const
{
    juce::Array<Parameter*> found;
    if (range.isEmpty())
        return found;

    // A range wider than the parameter set is cheaper to answer by walking the set.
    const auto length = (juce::int64) range.getEnd() - (juce::int64) range.getStart();
    // With 200 parameters, the range 10..60 costs 50 lookups, while 0..5000 is answered by one
    // walk over the 200. The 64-bit length keeps a range across the whole int span from
    // overflowing.
    if (length <= (juce::int64) parameters.size())
    {
        for (int index = range.getStart(); index < range.getEnd(); ++index)
            if (const auto entry = byIndex.find (index); entry != byIndex.end())
                found.add (entry->second);
        return found;
    }

    for (auto* parameter : parameters)
        if (range.getStart() <= parameter->index && parameter->index < range.getEnd())
            found.add (parameter);
    // The walk follows registration order, so the result has to be sorted. Indices are unique, so
    // no ties arise.
    std::sort (found.begin(), found.end(), [] (const Parameter* a, const Parameter* b) { return a->index < b->index; });
    return found;
}

//==================================================================================================
void ParameterManager::storeDefaults()
{
    // Takes the current values as defaults, so call it while they are still the initial ones; a
    // second call overwrites them. The spin lock guards the map against
    // getDefaultNormalisedValue().
    const juce::SpinLock::ScopedLockType scope (defaultsLock);
    for (auto* parameter : parameters)
        defaultValues[parameter->index] = parameter->getNormalisedValue();
}

// An index with no stored default gives 0.
float ParameterManager::getDefaultNormalisedValue (int index) const
{
    const juce::SpinLock::ScopedLockType scope (defaultsLock);
    const auto found = defaultValues.find (index);
    return found != defaultValues.end() ? found->second : 0.0f;
}

// A parameter covered by two ranges appears twice.
juce::Array<ParameterValue> ParameterManager::collectParameters (const ParameterIndexRanges& ranges) const
{
    juce::Array<ParameterValue> values;
    {
        const juce::ScopedReadLock scope (lock);
        for (const auto& range : ranges)
            for (auto* parameter : parametersInRange (range))
                values.add (ParameterValue (parameter->index, parameter->getText()));
    }

    // The ranges may come in any order, so the combined list is sorted. It holds copies, so the
    // lock is no longer needed.
    std::stable_sort (values.begin(), values.end(), [] (const ParameterValue& a, const ParameterValue& b) {
        return a.index < b.index;
    });
    return values;
}

//==================================================================================================
void ParameterManager::applyParameterValues (const juce::Array<ParameterValue>& values, const juce::SparseSet<int>& slotIndices)
{
    const int numRanges = slotIndices.getNumRanges();

    for (const auto& value : values)
    {
        // Ranges are ascending; skip those that end at or before the value's index.
        int r = 0;
        // With ranges 10..20 and 30..40 (ends exclusive), index 20 passes over the first and is
        // dropped for lying before 30, while 35 stops at the second and is applied. The search
        // restarts for each value, so values need no order.
        while (r < numRanges && value.index >= slotIndices.getRange (r).getEnd())
            ++r;

        if (r == numRanges || value.index < slotIndices.getRange (r).getStart())
            continue;

        // Listeners are notified, indices without a parameter are ignored, and the later of two
        // values for one index wins.
        if (! isParameterLocked (value.index))
            setParameterText (value.index, value.text);
    }
}

// Nothing is locked here, so applyParameterValues() lets through all values inside the slot
// ranges.
bool ParameterManager::isParameterLocked (int)
{
    return false;
}

bool ParameterManager::isMidiLearnable (const Parameter& parameter)
{
    return parameter.index != settingsIndex && parameter.index != presetSaveIndex;
}

bool ParameterManager::displaysValue (const Parameter& parameter)
{
    return parameter.index != presetPreviousIndex && parameter.index != presetNextIndex
           && parameter.index != presetSaveIndex;
}

bool ParameterManager::isFloatParameter (const Parameter* parameter)
{
    // Classes derived from FloatParameter count too; null gives false.
    return dynamic_cast<const FloatParameter*> (parameter) != nullptr;
}

Parameter* ParameterManager::getParameterForInfo (Parameter* parameter)
{
    return parameter;
}

Parameter* ParameterManager::getParameterForReset (Parameter* parameter)
{
    return parameter;
}

Parameter* ParameterManager::createParameter (int index, const juce::String& name, const juce::String& subtype,
                                              float min, float max, float initial)
{
    // This subtype ignores the table's bounds and uses -320 to 12.
    if (subtype == "OutputVolume")
        return new CommonFloatParameters::OutputVolume (index, name, -320.0f, 12.0f, initial);
    if (subtype == "AttDec1To500")
        return new CommonFloatParameters::AttDec1To500 (index, name, min, max, initial);
    if (subtype == "AttDec1To1000")
        return new CommonFloatParameters::AttDec1To1000 (index, name, min, max, initial);
    if (subtype == "Freq2To22kHz")
        return new CommonFloatParameters::Freq2To22kHz (index, name, min, max, initial);
    // An empty or unknown subtype falls back to the plain float kind.
    return new FloatParameter (index, name, min, max, initial);
}

// The subtype argument is ignored here.
Parameter* ParameterManager::createEnumParameter (int index, const juce::String& name, const juce::String& itemsText,
                                                  const juce::String& initialText, const juce::String&)
{
    return new EnumParameter (index, name, itemsText, initialText);
}

// Null leaves the parameter's formatter unset.
ParameterValueFormatter* ParameterManager::createValueFormatter (int)
{
    return nullptr;
}

// Called at the end of readXml(), when the table's parameters can already be looked up.
void ParameterManager::cacheParameters()
{
}
