#pragma once

#include "core/parameters/Parameter.h"

/**
    A two-state parameter. Text form "true" / "false"; reads the words "true", "1", "on", "yes"
    and "false", "0", "off", "no" (exact case), and any other text as a normalised number.
    Value operations may be called from any thread.
*/
class BoolParameter : public Parameter
{
public:
    BoolParameter (int index, const juce::String& name, bool initial);
    BoolParameter (int index, const juce::String& name, const juce::String& initialText);
    /** Without this, a string literal would silently pick the bool constructor. */
    BoolParameter (int indexToUse, const juce::String& nameToUse, const char* initialText)
        : BoolParameter (indexToUse, nameToUse, juce::String (initialText)) {}
    BoolParameter (const BoolParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    float getValue() const override;
    float getNormalisedValue() const override;
    int getIntValue() const override;
    bool getBoolValue() const override;
    juce::String getText() const override;
    juce::var getVarValue() const override;
    void setValue (float value, bool notify) override;
    void setNormalisedValue (float value, bool notify) override;
    void setIntValue (int value, bool notify) override;
    void setBoolValue (bool value, bool notify) override;
    void setValueFromText (const juce::String& text, bool notify) override;
    void copyValueFrom (const Parameter& source, bool notify) override;

    /** The one store of the two-state kinds: s is 0 or 1 (anything else counts as 1). */
    void setState (int s, bool notify);

    /** How often the value went from false to true, with notification, since the last call; the
        count starts again at 0. A message-thread listener reads the value only after the fact: a
        command button pressed and released within one turn of the message loop is back at false
        by then, and two presses may have merged into one notice. The presses are counted here
        so that each acts once. Any thread. */
    int takePresses() noexcept { return presses.exchange (0); }

private:
    std::atomic<int> state { 0 };
    std::atomic<int> presses { 0 };
};

/** A two-state parameter shown as "On" / "Off"; reads "on" / "off" in any letter case. */
class StateParameter : public BoolParameter
{
public:
    StateParameter (int index, const juce::String& name, const juce::String& initialText);
    StateParameter (const StateParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    juce::String getText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};

/** A two-state parameter shown as "yes" / "no"; reads exactly "yes" / "no". */
class AnswerParameter : public BoolParameter
{
public:
    AnswerParameter (int index, const juce::String& name, const juce::String& initialText);
    AnswerParameter (const AnswerParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    juce::String getText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};

/** A two-state parameter shown as "1" / "0"; reads exactly "1" / "0". */
class LogicParameter : public BoolParameter
{
public:
    LogicParameter (int index, const juce::String& name, const juce::String& initialText);
    LogicParameter (const LogicParameter& source, int newIndex, const juce::String& newName);

    Parameter* clone (int newIndex, const juce::String& newName) const override;
    juce::String getText() const override;
    void setValueFromText (const juce::String& text, bool notify) override;
};
