#pragma once

#include "core/parameters/MessageThreadDrain.h"
#include "core/parameters/Parameter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <unordered_map>

/** A named half-open range of parameter indices [first, end). */
struct ParameterGroup
{
    juce::String name;
    int first = 0;
    int end = 0;
};

/** Half-open index ranges, as slots and listeners name the parameters they care about. */
using ParameterIndexRanges = juce::Array<juce::Range<int>>;

/** The ranges of a set of indices (a preset slot's parameters), in ascending order. Any thread. */
ParameterIndexRanges toIndexRanges (const juce::SparseSet<int>& indices);

/** Owns every parameter of the plug-in and is the registry through which the host bridge, the DSP
    core, presets, state, the MIDI map and the widgets find them. Built from nine built-in commands
    (indices 100000-100008) and a "PluginParameters" table; after start-up the set never changes,
    only values, listeners and defaults do.

    A product derives from it to tune the policy hooks (locking, MIDI learn, display) and the
    factories that build float and enumeration parameters. */
class ParameterManager : public Parameter::Listener
{
public:
    static constexpr int presetNameIndex = 100000;
    static constexpr int settingsIndex = 100001;
    static constexpr int aboutIndex = 100002;
    static constexpr int presetPreviousIndex = 100003;
    static constexpr int presetNextIndex = 100004;
    static constexpr int presetBrowseIndex = 100005;
    static constexpr int presetInitIndex = 100006;
    static constexpr int presetReloadIndex = 100007;
    static constexpr int presetSaveIndex = 100008;

    /** Message thread. Registers the built-ins; the table bytes are kept (not copied) and read by
        load(), so the caller keeps them alive. */
    ParameterManager (const void* tableData, int tableSize);
    ~ParameterManager() override;

    //==============================================================================================
    /** Message thread, once, after the derived class is fully constructed so that its factories
        apply. Malformed XML, a null pointer or a zero size add nothing. */
    void load();

    /** Message thread. Adds the parameters and groups of a "PluginParameters" element; a root of
        another name only sets the application text. */
    void readXml (const juce::XmlElement& root);

    /** Message thread. Builds, configures and registers one "param" element; null when the element
        describes no valid parameter or the parameter was refused as a duplicate. */
    Parameter* createParameterFromXml (const juce::XmlElement& param);

    /** Start-up only. Takes ownership: a duplicate index or name is refused and the parameter is
        deleted; a parameter already registered is refused and kept. Returns whether it was added. */
    bool addParameter (Parameter* parameter);

    /** The "application" attribute of the last table read; empty when absent. */
    juce::String getApplication() const { return application; }

    //==============================================================================================
    // Lookups, safe from any thread; absent indices or names give null, -1, empty text or nothing.
    Parameter* getParameter (int index) const;
    int getNumParameters() const;
    /** By insertion position (the built-ins take positions 0-8). Takes no lock: the set is fixed
        once start-up is over. */
    Parameter* getParameterAt (int position) const;
    Parameter* findByName (const juce::String& name) const;
    int getParameterIndex (const juce::String& name) const;
    juce::String getParameterName (int index) const;
    juce::String getParameterText (int index) const;
    /** Sets with notification; synchronous listeners run while the manager's read lock is held. */
    void setParameterBool (int index, bool value);
    void setParameterText (int index, const juce::String& text);

    //==============================================================================================
    // Groups, sorted by first index. No lock: the set is fixed once start-up is over.
    int getNumGroups() const;
    /** A copy of group i; an empty name and the range 0..0 when out of range. */
    ParameterGroup getGroup (int i) const;
    /** The position of the first group whose range holds the index; -1 when none. */
    int getGroupIndex (int index) const;

    //==============================================================================================
    // Listener fan-out, any thread.
    void addListenerToAll (Parameter::Listener* listener);
    void removeListenerFromAll (Parameter::Listener* listener);
    void addAsyncListenerToAll (Parameter::Listener* listener);
    void removeAsyncListenerFromAll (Parameter::Listener* listener);
    /** Every existing parameter inside the ranges (range order, ascending index) gets the listener:
        synchronous when the flag is set, message-thread otherwise. */
    void addListenerToRanges (const ParameterIndexRanges& ranges, Parameter::Listener* listener, bool synchronous);

    //==============================================================================================
    /** Message thread. Records every parameter's current normalised value as its default. */
    void storeDefaults();
    /** Any thread. The recorded default; 0 when none was recorded. */
    float getDefaultNormalisedValue (int index) const;

    /** Any thread. {index, current text} of every existing parameter inside the ranges, sorted by
        index; the form in which a preset slot captures its values. */
    juce::Array<ParameterValue> collectParameters (const ParameterIndexRanges& ranges) const;

    //==============================================================================================
    // Policy hooks.

    /** Applies value records in their order to the parameters inside the slot's index set, skipping
        locked parameters and indices outside the set; each applied text notifies. */
    virtual void applyParameterValues (const juce::Array<ParameterValue>& values, const juce::SparseSet<int>& slotIndices);

    /** True when presets and resets must leave the parameter alone. Framework answer: false. */
    virtual bool isParameterLocked (int index);
    /** Framework answer: false only for "Settings" and "Preset Save". */
    virtual bool isMidiLearnable (const Parameter& parameter);
    /** Framework answer: false only for "Preset Previous", "Preset Next" and "Preset Save". */
    virtual bool displaysValue (const Parameter& parameter);
    /** True for a FloatParameter or any class derived from it; false for null. */
    virtual bool isFloatParameter (const Parameter* parameter);
    /** The parameter whose info panel opens; framework answer: the argument. */
    virtual Parameter* getParameterForInfo (Parameter* parameter);
    /** The parameter a reset gesture resets; framework answer: the argument. */
    virtual Parameter* getParameterForReset (Parameter* parameter);

    /** The notes the skin's keyboard widget plays and shows; only that widget reads or writes
        them. Lives as long as the manager. */
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }

    /** The one timer that brings to the message thread what an audio thread recorded: the
        parameters' notices first, then the steps others add at start-up. */
    MessageThreadDrain& getMessageThreadDrain() noexcept { return drain; }

    // Parameter::Listener: the manager never registers itself, so these do nothing.
    void parameterChanged (Parameter&) override {}
    void parameterGestureBegin (Parameter&) override {}
    void parameterGestureEnd (Parameter&) override {}

protected:
    /** Builds a float parameter: the shared curve kinds by subtype ("OutputVolume" always spans
        -320..12), a plain FloatParameter otherwise. Returns a new object owned by the caller. */
    virtual Parameter* createParameter (int index, const juce::String& name, const juce::String& subtype,
                                        float min, float max, float initial);
    /** Builds an enumeration parameter; the framework ignores the subtype. */
    virtual Parameter* createEnumParameter (int index, const juce::String& name, const juce::String& itemsText,
                                            const juce::String& initialText, const juce::String& subtype);
    /** An external formatter for the parameter, or null. The manager owns what this returns. */
    virtual ParameterValueFormatter* createValueFormatter (int index);
    /** Called at the end of a table read so a product can keep pointers to its parameters. */
    virtual void cacheParameters();

private:
    void addCommonParameters();
    Parameter* createKindFromXml (const juce::XmlElement& param, int index, const juce::String& name);
    void addGroupFromXml (const juce::XmlElement& groupElement);
    void addGroup (const ParameterGroup& group);
    // Existing parameters inside one range, ascending by index, without walking every index of a
    // huge range. Caller holds the read lock.
    juce::Array<Parameter*> parametersInRange (juce::Range<int> range) const;

    MessageThreadDrain drain; // before the parameters, which point at it
    juce::OwnedArray<Parameter> parameters;
    juce::MidiKeyboardState keyboardState;
    juce::String application;
    std::unordered_map<int, Parameter*> byIndex;
    std::unordered_map<juce::String, Parameter*> byName;
    std::unordered_map<int, float> defaultValues;
    juce::Array<ParameterGroup> groups;
    juce::OwnedArray<ParameterValueFormatter> formatters;
    const void* tableData;
    int tableSize;

    mutable juce::ReadWriteLock lock;
    // Defaults are rewritten at the end of start-up while a host thread may already ask for them.
    mutable juce::SpinLock defaultsLock;

    JUCE_DECLARE_NON_COPYABLE (ParameterManager)
};
