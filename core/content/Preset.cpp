/*
 * Turns a preset into an XML document and back, holding its parameter values as pairs of index and
 * text. Both constructors that parse and load() end in readXml(), which resets the preset, reads
 * the root's attributes and, unless only the header is wanted, goes on to the values and the extra
 * data. Saving runs the other way, from createXml() through toXmlString() to the file. Documents
 * identify parameters by name and the ParameterManager translates in both directions, so the
 * indices held here mean something only together with that manager.
 */
#include "core/content/Preset.h"

#include "core/content/TagHelpers.h"
#include "core/content/XmlFiles.h"
#include "core/xml/DocumentFile.h"
#include "core/parameters/ParameterManager.h"

#include <limits>

namespace
{
// Names the document's root and also the nested edit inside "ExtraData", which has the same form.
const char* const presetTag = "Preset";
const char* const parametersTag = "Parameters";
const char* const paramTag = "param";
const char* const extraDataTag = "ExtraData";

// The leading decimal integer of a text ("4.5" -> 4, "x" -> 0), saturated instead of overflowing
// so that an absurd number in a document is just out of range.
int parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 value = 0;

    while (p.isDigit())
    {
        // The check below keeps value at 2147483647 or less before each step, so the largest
        // result here is 21474836479, which 64 bits hold easily.
        value = value * 10 + (p.getAndAdvance() - '0');

        // "-2147483648" leaves here too, since its magnitude is one above the largest int, and
        // still gets its exact value.
        if (value > std::numeric_limits<int>::max())
            return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    }

    return (int) (negative ? -value : value);
}
} // namespace

//==================================================================================================
int Preset::Comparator::compareElements (const ParameterValue& first, const ParameterValue& second) const
{
    // A plain subtraction overflows for indices of opposite extremes.
    return first.index < second.index ? -1 : (first.index > second.index ? 1 : 0);
}

//==================================================================================================
Preset::Preset (const juce::File& file, ParameterManager& manager, bool headerOnly)
{
    load (file, manager, headerOnly);
}

Preset::Preset (const juce::String& xmlText, ParameterManager& manager, bool headerOnly, const juce::String& nameToUse)
{
    const auto root = parseXmlDocument (xmlText, headerOnly);
    readXml (root.get(), manager, headerOnly);
    // Set last because readXml() takes the name from the document's attribute. The caller's name
    // wins, even when the text could not be parsed.
    name = nameToUse;
}

Preset::Preset (juce::InputStream& stream, ParameterManager& manager, bool headerOnly, const juce::String& nameToUse)
    : Preset (stream.readEntireStreamAsString(), manager, headerOnly, nameToUse)
{
}

//==================================================================================================
void Preset::load (const juce::File& file, ParameterManager& manager, bool headerOnly)
{
    const auto root = parseXmlFile (file, headerOnly);
    readXml (root.get(), manager, headerOnly);
    // The file name decides, whatever the "name" attribute says, so renaming the file renames the
    // preset.
    name = file.getFileNameWithoutExtension();
}

bool Preset::save (const juce::File& file, ParameterManager& manager)
{
    return writeToFile (file, manager).wasOk();
}

juce::Result Preset::writeToFile (const juce::File& file, ParameterManager& manager)
{
    return writeDocumentFile (file, toXmlString (manager));
}

void Preset::readExtraData (juce::XmlElement& extraData, ParameterManager& manager)
{
    // Only names and values: a nested edit carries no edit of its own, however deep a document
    // nests them.
    if (const auto* nested = extraData.getChildByName (presetTag))
    {
        // Filled completely before it is assigned, and without a call to readExtraData(), which is
        // what stops the nesting at one level.
        auto edit = std::make_shared<Preset>();
        edit->readAttributes (*nested);
        edit->readValues (*nested, manager);
        nestedEdit = std::move (edit);
    }
}

void Preset::writeExtraData (juce::XmlElement& extraData, ParameterManager& manager)
{
    if (nestedEdit == nullptr)
        return;

    // Works on a copy so that the held edit stays unchanged. With its own nested edit cleared, the
    // copy's createXml() finds nothing more to nest. The name is written here because no file name
    // can supply it.
    Preset edit (*nestedEdit);
    edit.nestedEdit = nullptr;
    extraData.addChildElement (edit.createXml (manager, true).release());
}
void Preset::afterRead (ParameterManager&) {}

//==================================================================================================
void Preset::readXml (const juce::XmlElement* element, ParameterManager& manager, bool headerOnly)
{
    // Resetting comes before the checks, so a missing document or one with another root leaves no
    // nested edit from an earlier read.
    clear();
    nestedEdit = nullptr;

    if (element == nullptr || ! element->hasTagName (presetTag))
        return;

    readAttributes (*element);

    if (headerOnly)
        return;

    readValues (*element, manager);

    if (auto* extraData = element->getChildByName (extraDataTag))
        readExtraData (*extraData, manager);

    // Runs last, when values and extra data are in place. A header-only read, a refused document
    // and a nested edit do not get here.
    afterRead (manager);
}

void Preset::readAttributes (const juce::XmlElement& root)
{
    name = root.getStringAttribute ("name");
    application = root.getStringAttribute ("application");
    category = root.getStringAttribute ("category");
    version = root.getStringAttribute ("version");
    info.author = root.getStringAttribute ("author");
    info.description = root.getStringAttribute ("desc");

    if (root.hasAttribute ("rating"))
    {
        const int readRating = parseLeadingInt (root.getStringAttribute ("rating"));

        // "4.5" is read as 4 and accepted; "0", "6" and "x" (read as 0) are ignored, leaving
        // rating and hasRating as they were.
        if (readRating >= 1 && readRating <= 5)
        {
            rating = readRating;
            hasRating = true;
        }
    }

    if (root.hasAttribute ("tags"))
        parseTags (info.tags, root.getStringAttribute ("tags"));
}

void Preset::readValues (const juce::XmlElement& root, ParameterManager& manager)
{
    // An existing "Parameters" element decides the form even when it is empty; "param" elements
    // directly under the root are then ignored.
    if (const auto* parameters = root.getChildByName (parametersTag))
        readParameters (*parameters, manager);
    else
        readLegacyParameters (root, manager);
}

void Preset::readParameters (const juce::XmlElement& parameters, ParameterManager& manager)
{
    for (const auto* child : parameters.getChildIterator())
        readParameterElement (*child, manager);
}

void Preset::readLegacyParameters (const juce::XmlElement& root, ParameterManager& manager)
{
    // Filtered by tag, unlike the children of "Parameters", because the root can hold other
    // elements such as "ExtraData".
    for (const auto* child : root.getChildWithTagNameIterator (paramTag))
        readParameterElement (*child, manager);
}

void Preset::readParameterElement (const juce::XmlElement& element, ParameterManager& manager)
{
    // The writer always gives both attributes (an empty text is written as value=""); an element
    // without a value would otherwise reset its parameter to whatever an empty text means.
    if (! element.hasAttribute ("value"))
        return;

    const int index = manager.getParameterIndex (element.getStringAttribute ("name"));

    // A name the manager does not know is dropped, so it will also be absent from the next save. A
    // repeated name adds a second value.
    if (index >= 0)
        values.add (ParameterValue (index, element.getStringAttribute ("value")));
}

//==================================================================================================
std::unique_ptr<juce::XmlElement> Preset::createXml (ParameterManager& manager, bool withName)
{
    auto root = std::make_unique<juce::XmlElement> (presetTag);

    const auto setIfNotEmpty = [&root] (const char* attribute, const juce::String& text) {
        if (text.isNotEmpty())
            root->setAttribute (attribute, text);
    };

    if (withName)
        setIfNotEmpty ("name", name);

    setIfNotEmpty ("application", application);
    setIfNotEmpty ("category", category);
    setIfNotEmpty ("version", version);
    setIfNotEmpty ("author", info.author);
    setIfNotEmpty ("desc", info.description);

    if (hasRating)
        root->setAttribute ("rating", rating);

    if (! info.tags.isEmpty())
        root->setAttribute ("tags", info.tags.joinIntoString ("|"));

    // Created even when there are no values, so that reading the document back does not take the
    // legacy path.
    auto* parameters = root->createNewChildElement (parametersTag);

    for (const auto& value : values)
    {
        // A value whose index has no parameter in this manager is left out.
        if (const auto* parameter = manager.getParameter (value.index))
        {
            auto* param = parameters->createNewChildElement (paramTag);
            param->setAttribute ("name", parameter->name);
            param->setAttribute ("value", value.text);
        }
    }

    auto extraData = std::make_unique<juce::XmlElement> (extraDataTag);
    writeExtraData (*extraData, manager);

    // Attached only when it has a child element; attributes alone would not keep it. Otherwise the
    // unique_ptr frees it.
    if (extraData->getNumChildElements() > 0)
        root->addChildElement (extraData.release());

    return root;
}

juce::String Preset::toXmlString (ParameterManager& manager)
{
    // Leaves the name out, as load() takes it from the file.
    return formatXmlDocument (*createXml (manager, false));
}

//==================================================================================================
void Preset::addCurrentValue (const Parameter* parameter)
{
    // Captures the text as it is now and appends it without looking for an earlier value of the
    // same parameter.
    if (parameter != nullptr)
        values.add (ParameterValue (parameter->index, parameter->getText()));
}

const ParameterValue* Preset::getValue (int position) const noexcept
{
    // The pointer refers into the array, so it must not be kept across a change to the values.
    return juce::isPositiveAndBelow (position, values.size()) ? &values.getReference (position) : nullptr;
}

// Searches from the front, so the values need not be sorted and the first of several with the same
// index is returned. With no match the result is the shared empty value, not a null to check for.
const ParameterValue& Preset::findValueByIndex (int index) const noexcept
{
    for (const auto& value : values)
        if (value.index == index)
            return value;

    return ParameterValue::empty();
}

void Preset::sortByIndex()
{
    Comparator comparator;
    // Changes positions, so a position passed to getValue() before the sort may mean another value
    // afterwards.
    values.sort (comparator);
}
