/*
 * Keeps a two-state value in one atomic integer and lets it be read and set as a bool, number,
 * text or var. Each setter reduces its input to 0 or 1 and ends in setState, which stores the
 * state, counts presses and notifies. The three display variants change only the text form: each
 * tries its own words first and hands other text to BoolParameter::setValueFromText. Construction
 * from text takes the same path, so an initial text is read by the same rules as a later one.
 */
#include "core/parameters/BoolParameter.h"

#include "core/parameters/NumberText.h"

#include <limits>

BoolParameter::BoolParameter (int indexToUse, const juce::String& nameToUse, bool initial)
    : Parameter (indexToUse, nameToUse), state (initial ? 1 : 0)
{
}

BoolParameter::BoolParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : Parameter (indexToUse, nameToUse)
{
    // Named with its class because a subclass's override cannot be reached during base
    // construction. The variants therefore read the text again in their own constructors.
    BoolParameter::setValueFromText (initialText, true);
}

// The copy takes over the state, but its press count starts at 0, so presses still waiting in the
// source are not acted on twice.
BoolParameter::BoolParameter (const BoolParameter& source, int newIndex, const juce::String& newName)
    : Parameter (source, newIndex, newName), state (source.state.load())
{
}

Parameter* BoolParameter::clone (int newIndex, const juce::String& newName) const
{
    return new BoolParameter (*this, newIndex, newName);
}

float BoolParameter::getValue() const          { return state.load() == 1 ? 1.0f : 0.0f; }
float BoolParameter::getNormalisedValue() const { return getValue(); }
int BoolParameter::getIntValue() const         { return state.load(); }
bool BoolParameter::getBoolValue() const       { return state.load() == 1; }
juce::String BoolParameter::getText() const    { return getBoolValue() ? "true" : "false"; }
juce::var BoolParameter::getVarValue() const   { return juce::var (getBoolValue()); }

void BoolParameter::setValue (float value, bool notify)
{
    // Any value other than zero is true here, so 0.3 turns the parameter on, while
    // setNormalisedValue (0.3) turns it off.
    setState (value != 0.0f ? 1 : 0, notify);
}

void BoolParameter::setNormalisedValue (float value, bool notify)
{
    // NaN fails the comparison and reads as false.
    setState (juce::jlimit (0.0f, 1.0f, value) >= 0.5f ? 1 : 0, notify);
}

void BoolParameter::setIntValue (int value, bool notify)
{
    setState (value != 0 ? 1 : 0, notify);
}

void BoolParameter::setBoolValue (bool value, bool notify)
{
    setState (value ? 1 : 0, notify);
}

void BoolParameter::setValueFromText (const juce::String& text, bool notify)
{
    // The words are compared before the number is tried. A number is read as a position, so "0.7"
    // gives true and "0.3" false; text for which parameterNumber returns nothing leaves the state
    // alone.
    if (text == "true" || text == "1" || text == "on" || text == "yes")
        setState (1, notify);
    else if (text == "false" || text == "0" || text == "off" || text == "no")
        setState (0, notify);
    else if (const auto n = NumberText::parameterNumber (text))
        setNormalisedValue (*n, notify);
}

void BoolParameter::copyValueFrom (const Parameter& source, bool notify)
{
    // The source decides what counts as true: a FloatParameter does so from position 0.5 upwards.
    setState (source.getBoolValue() ? 1 : 0, notify);
}

void BoolParameter::setState (int s, bool notify)
{
    const int newState = s != 0 ? 1 : 0;
    // The exchange stores and returns the old state in one atomic step, so when two threads set
    // the same new state at once, one of them sees the change and notifies.
    if (state.exchange (newState) != newState && notify)
    {
        // Counted before the notice goes out, so a listener called from it can already take the
        // press. The limit keeps the count from wrapping to a negative number. A silent change to
        // true is not counted, nor is a later setState (1, true), which finds no change.
        if (newState == 1 && presses.load() < std::numeric_limits<int>::max())
            ++presses;
        notifyValueChanged();
    }
}

// --- display variants ------------------------------------------------------------------------------

StateParameter::StateParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : BoolParameter (indexToUse, nameToUse, initialText)
{
    // The base constructor has already read the text by its own exact-case words, which miss "On".
    // This second pass accepts it, and a text both passes understand is stored once, since
    // setState ignores an equal state.
    StateParameter::setValueFromText (initialText, true);
}

StateParameter::StateParameter (const StateParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

Parameter* StateParameter::clone (int newIndex, const juce::String& newName) const
{
    return new StateParameter (*this, newIndex, newName);
}

juce::String StateParameter::getText() const
{
    return getBoolValue() ? "On" : "Off";
}

void StateParameter::setValueFromText (const juce::String& text, bool notify)
{
    // Only these two words ignore case; "TRUE" still fails the base's exact comparison with
    // "true".
    if (text.equalsIgnoreCase ("on"))
        setState (1, notify);
    else if (text.equalsIgnoreCase ("off"))
        setState (0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}

AnswerParameter::AnswerParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : BoolParameter (indexToUse, nameToUse, initialText)
{
    AnswerParameter::setValueFromText (initialText, true);
}

AnswerParameter::AnswerParameter (const AnswerParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

Parameter* AnswerParameter::clone (int newIndex, const juce::String& newName) const
{
    return new AnswerParameter (*this, newIndex, newName);
}

juce::String AnswerParameter::getText() const
{
    return getBoolValue() ? "yes" : "no";
}

void AnswerParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "yes")
        setState (1, notify);
    else if (text == "no")
        setState (0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}

LogicParameter::LogicParameter (int indexToUse, const juce::String& nameToUse, const juce::String& initialText)
    : BoolParameter (indexToUse, nameToUse, initialText)
{
    LogicParameter::setValueFromText (initialText, true);
}

LogicParameter::LogicParameter (const LogicParameter& source, int newIndex, const juce::String& newName)
    : BoolParameter (source, newIndex, newName)
{
}

Parameter* LogicParameter::clone (int newIndex, const juce::String& newName) const
{
    return new LogicParameter (*this, newIndex, newName);
}

juce::String LogicParameter::getText() const
{
    return getBoolValue() ? "1" : "0";
}

void LogicParameter::setValueFromText (const juce::String& text, bool notify)
{
    if (text == "1")
        setState (1, notify);
    else if (text == "0")
        setState (0, notify);
    else
        BoolParameter::setValueFromText (text, notify);
}
