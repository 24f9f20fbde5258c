#pragma once

#include "core/content/PresetInfo.h"
#include "core/parameters/Parameter.h"

#include <juce_core/juce_core.h>

#include <memory>

class ParameterManager;

/**
    One preset in memory and its "Preset" XML document: metadata plus parameter values as text,
    keyed by parameter index. User and factory presets, reverb models and the presets nested in the
    plug-in state all use it.

    A Preset never touches parameter values itself: the plug-in object fills it from a preset slot
    and applies it to one. The manager is only asked to translate between names and indices.

    Bad documents never fail loudly: unreadable files, text that is not XML or a foreign root give a
    preset without values; unknown parameter names and out-of-range ratings are skipped.

    Not thread-safe; one thread at a time (usually the message thread or a browser worker).
*/
class Preset
{
public:
    /** Orders values by ascending parameter index. */
    class Comparator
    {
    public:
        virtual ~Comparator() = default;
        /** Negative, zero or positive as first's index is below, equal to or above second's. */
        virtual int compareElements (const ParameterValue& first, const ParameterValue& second) const;
    };

    Preset() = default;
    /** Reads the file; the name is the file's name without extension. */
    Preset (const juce::File& file, ParameterManager& manager, bool headerOnly);
    /** Reads a document from text; the name is nameToUse whatever the document says. */
    Preset (const juce::String& xmlText, ParameterManager& manager, bool headerOnly, const juce::String& nameToUse);
    /** Reads the whole stream as text and continues as the text constructor. */
    Preset (juce::InputStream& stream, ParameterManager& manager, bool headerOnly, const juce::String& nameToUse);
    virtual ~Preset() = default;

    Preset (const Preset&) = default;
    Preset& operator= (const Preset&) = default;

    //==============================================================================================
    /** Replaces this preset with the file's document. The name becomes the file's name without
        extension, also when the file is missing or unreadable (the preset is then empty).
        headerOnly reads the root's attributes only, which is what item listings need. */
    virtual void load (const juce::File& file, ParameterManager& manager, bool headerOnly);

    /** Writes the document (without the name: the file name is the name) in the program's XML text
        form. The previous file stays untouched unless the new content was written completely.
        Returns false when the file could not be written (see writeToFile). */
    virtual bool save (const juce::File& file, ParameterManager& manager);

    /** As save, saying why not: the document would be larger than the reader takes (it could
        never be loaded again), or the file could not be written; either way nothing was written.
        Any thread, one writer per file at a time. */
    juce::Result writeToFile (const juce::File& file, ParameterManager& manager);

    /** Extension hooks around the "ExtraData" element. Here they read and write nestedEdit as a
        "Preset" element with its name; a class that overrides them calls these first. */
    virtual void readExtraData (juce::XmlElement& extraData, ParameterManager& manager);
    virtual void writeExtraData (juce::XmlElement& extraData, ParameterManager& manager);
    virtual void afterRead (ParameterManager& manager);

    //==============================================================================================
    /** Clears the values, then reads a "Preset" element (and, unless headerOnly, its values). A null
        element or a root of another name leaves the preset without values. */
    void readXml (const juce::XmlElement* element, ParameterManager& manager, bool headerOnly);

    /** A new "Preset" element owned by the caller; the name attribute only when withName is set.
        Values whose index names no parameter are left out. */
    std::unique_ptr<juce::XmlElement> createXml (ParameterManager& manager, bool withName);

    /** The document without the name, in the program's XML text form. */
    juce::String toXmlString (ParameterManager& manager);

    //==============================================================================================
    /** Appends the parameter's index and current text; null is ignored. */
    void addCurrentValue (const Parameter* parameter);
    void addValue (const ParameterValue& value) { values.add (value); }
    /** Replaces all values, e.g. with what the parameter manager collected from a slot. */
    void setValues (const juce::Array<ParameterValue>& newValues) { values = newValues; }

    int getNumValues() const noexcept { return values.size(); }
    /** The value at a position; null when out of range. */
    const ParameterValue* getValue (int position) const noexcept;
    /** The values in their stored order (the order in which they are applied). */
    const juce::Array<ParameterValue>& getValues() const noexcept { return values; }
    /** The first value with that parameter index; ParameterValue::empty() when none. */
    const ParameterValue& findValueByIndex (int index) const noexcept;

    /** Sorts by ascending parameter index (not order-preserving). */
    void sortByIndex();
    /** Drops all values; the metadata stays. */
    void clear() { values.clear(); }
    /** Copies tags, author, description and path. */
    void setInfo (const PresetInfo& newInfo) { info = newInfo; }

    //==============================================================================================
    static constexpr int defaultRating = 3;

    juce::String name;
    PresetInfo info;
    /** Free text, stored and written back, never compared. */
    juce::String application;
    juce::String category;
    /** 1 to 5, meaningful only when hasRating is set. */
    int rating = defaultRating;
    bool hasRating = false;
    /** Preset-format version of the slot that captured it. */
    juce::String version;

    /** The values of the item that this preset loads with it (a preset's reverb model) as the user
        left them, named after that item; null when the item's own values apply. Its own nested
        edit is never read or written. Shared between copies: it is replaced, never changed. */
    std::shared_ptr<const Preset> nestedEdit;

private:
    void readAttributes (const juce::XmlElement& root);
    void readParameters (const juce::XmlElement& parameters, ParameterManager& manager);
    void readLegacyParameters (const juce::XmlElement& root, ParameterManager& manager);
    void readParameterElement (const juce::XmlElement& element, ParameterManager& manager);
    /** The "Parameters" element, or the legacy "param" children of the root. */
    void readValues (const juce::XmlElement& root, ParameterManager& manager);

    juce::Array<ParameterValue> values;
};
