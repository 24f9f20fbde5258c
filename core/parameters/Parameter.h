#pragma once

#include <juce_core/juce_core.h>
#include <juce_events/juce_events.h>

#include <atomic>

class MessageThreadDrain;
class Parameter;

/** Display-format codes of Parameter::valueFormat; see Parameter::getDisplayText for the rules. */
enum ValueFormat : int
{
    valueFormatNone = 0,
    valueFormatInteger = 1,             // "integer"
    valueFormatDecimalNoSign1 = 2,      // "decimal_nosign.1"
    valueFormatDecimalNoSign2 = 3,      // "decimal_nosign.2"
    valueFormatDecimal = 4,             // "decimal"
    valueFormatDecimal1 = 5,            // "decimal.1"
    valueFormatDecimal2 = 6,            // "decimal.2"
    valueFormatDecimal3 = 7,            // "decimal.3"
    valueFormatDecimal1Inf = 8,         // "decimal.1-inf"
    valueFormatDecimalKilo1 = 9,        // "decimalKilo.1"
    valueFormatDecimalKilo2 = 10,       // "decimalKilo.2"
    valueFormatDecimalOrKilo = 11,      // "decimalOrKilo"
    valueFormatDecimalOrKilo1 = 12,     // "decimalOrKilo.1"
    valueFormatDecimalOrKilo2 = 13,     // "decimalOrKilo.2"
    valueFormatSignificantPlaces2 = 14, // "significantPlaces.2"
    valueFormatSignificantPlaces3 = 15, // "significantPlaces.3"
    valueFormatSignificantPlaces4 = 16, // "significantPlaces.4"
    valueFormatCrossfade = 17,          // "crossfade"
    valueFormatPanning = 18,            // "panning"
    valueFormatNanosMillis = 19,        // "nanosMillis"
    valueFormatNanosMillisShort = 20,   // "nanosMillisShort"
    valueFormatLast = valueFormatNanosMillisShort
};

/** An external formatter for format code 0: returns the complete display text (unit included). */
class ParameterValueFormatter
{
public:
    virtual ~ParameterValueFormatter() = default;
    virtual juce::String formatValue (const Parameter& parameter) = 0;
};

/** One parameter value by identifier, as text: the form in which presets carry their values. */
struct ParameterValue
{
    ParameterValue() = default;
    ParameterValue (int index, const juce::String& text);

    /** The shared empty record {-1, ""} that lookups return when they find nothing. */
    static const ParameterValue& empty();

    int index = -1;
    juce::String text;
};

/**
    One plug-in parameter: identifier, name, unit, flags, display format and two listener lists.

    The value lives in the subclasses; every kind offers the same value operations. Setters may
    run on any thread; synchronous listeners are called on the setting thread, asynchronous
    listeners later on the message thread. A setter that does not change the stored value
    announces nothing, whatever its notify argument says.
*/
class Parameter : public juce::AsyncUpdater
{
public:
    /** Told about value changes and change gestures; not owned by the parameter. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void parameterChanged (Parameter& parameter) = 0;
        virtual void parameterGestureBegin (Parameter&) {}
        virtual void parameterGestureEnd (Parameter&) {}
    };

    Parameter();
    Parameter (int index, const juce::String& name);
    /** The copy every clone uses: configuration from the source, index and name from the arguments,
        no listeners, no gesture or pending flags. */
    Parameter (const Parameter& source, int newIndex, const juce::String& newName);
    /** Copies the configuration (name, unit, formatter, index, flags, format) only; the target keeps
        its listeners, gesture and pending flags. */
    Parameter& operator= (const Parameter& source);
    /** Drops any pending asynchronous delivery; listeners are not told. */
    ~Parameter() override;

    // --- value operations, implemented by every kind (any thread) -------------------------------
    /** A new object of the same class and value with the given index and name; owned by the caller. */
    virtual Parameter* clone (int newIndex, const juce::String& newName) const = 0;
    virtual float getValue() const = 0;
    virtual float getNormalisedValue() const = 0;
    virtual int getIntValue() const = 0;
    virtual bool getBoolValue() const = 0;
    /** The value as text without unit: the form presets and the state store. */
    virtual juce::String getText() const = 0;
    virtual juce::var getVarValue() const = 0;
    virtual void setValue (float value, bool notify) = 0;
    virtual void setNormalisedValue (float value, bool notify) = 0;
    virtual void setIntValue (int value, bool notify) = 0;
    virtual void setBoolValue (bool value, bool notify) = 0;
    /** Reads the kind's own text (a word, an item, a note name) or a number; a number that is NaN
        leaves the value as it is, an infinity in any spelling sets the end on its side. */
    virtual void setValueFromText (const juce::String& text, bool notify) = 0;
    virtual void copyValueFrom (const Parameter& source, bool notify) = 0;

    // --- listeners -------------------------------------------------------------------------------
    /** Synchronous listeners: register during start-up, before values change on other threads.
        Null and duplicates are ignored. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    /** Message-thread listeners: register and remove on the message thread (or while holding the
        message manager's lock). Null and duplicates are ignored. */
    void addAsyncListener (Listener* listener);
    void removeAsyncListener (Listener* listener);

    // --- gestures (any thread) -------------------------------------------------------------------
    /** Starts a user's continuous edit; a second begin without an end is ignored. */
    void beginGesture();
    /** Ends the edit; an end without a begin is ignored. */
    void endGesture();
    bool isInGesture() const noexcept { return gestureActive.load() != 0; }

    /** Called by the kinds' setters after they stored a changed value with notify true: calls the
        synchronous listeners at once and schedules the asynchronous ones. Any thread. */
    void notifyValueChanged();

    /** Start-up (the manager that holds the parameter): the drain that delivers the notices
        recorded on an audio thread; null posts them. */
    void setMessageThreadDrain (MessageThreadDrain* drainToUse) noexcept { drain = drainToUse; }

    /** Message thread: delivers the notices that wait, as the asynchronous update would. */
    void deliverPendingNotices() { handleAsyncUpdate(); }

    // --- text (any thread) -----------------------------------------------------------------------
    /** getText() directly followed by the unit. */
    juce::String getTextWithUnit() const;
    /** The value as shown to the user, by valueFormat; empty for an unknown format code. */
    juce::String getDisplayText() const;

    // --- configuration, written by the parameter manager right after construction ----------------
    juce::String name;
    /** Appended to display texts with no separator; "left;right" labels for the panning format. */
    juce::String unit;
    /** Used by format code 0 when set; not owned, shared by clones. */
    ParameterValueFormatter* formatter = nullptr;
    int index = -1;
    bool isAutomatable = false;
    bool isMeta = false;
    bool affectsLatency = false;
    int valueFormat = valueFormatNone;

protected:
    /** Message thread: delivers pending value-change, gesture-begin and gesture-end notices, in
        that order, to the asynchronous listeners. */
    void handleAsyncUpdate() override;

private:
    enum class Event { changed, gestureBegin, gestureEnd };
    static void callListeners (juce::Array<Listener*>& list, Parameter& parameter, Event event);
    /** After a pending flag was raised: the message thread delivers it. */
    void deliverLater() noexcept;

    MessageThreadDrain* drain = nullptr;
    juce::Array<Listener*> listeners;
    juce::Array<Listener*> asyncListeners;
    // Other threads only ask whether the asynchronous list is empty; they read this count so they
    // never touch the array while the message thread edits it.
    std::atomic<int> asyncListenerCount { 0 };
    std::atomic<int> gestureActive { 0 };
    std::atomic<int> pendingChanged { 0 };
    std::atomic<int> pendingGestureBegin { 0 };
    std::atomic<int> pendingGestureEnd { 0 };
};
