#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

class Parameter;

/** A user-switchable lock over a set of parameters. While closed, applying presets and resetting
    parameters to their init values leave the covered parameters alone (host automation, MIDI and
    the editor still change them). The state is never saved: every new instance starts open. */
class ParameterPadlock : public juce::AsyncUpdater
{
public:
    /** Told on the message thread after the padlock was opened or closed; several switches before
        the delivery arrive as one call. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void padlockChanged (ParameterPadlock& padlock) = 0;
    };

    ParameterPadlock() = default;
    ~ParameterPadlock() override;

    void handleAsyncUpdate() override;

    /** Any thread. True when the parameter is covered by this padlock, whatever its state. */
    virtual bool appliesTo (const Parameter* parameter) const = 0;
    /** Any thread. True when the index is covered by this padlock, whatever its state. */
    virtual bool appliesTo (int index) const = 0;

    /** Message thread. 1 closes the padlock, 0 opens it; a change is announced asynchronously. */
    void setLocked (int state);

    /** Any thread. The raw state: 0 open, 1 closed (other values count as open). */
    int getLockedState() const noexcept { return locked.load(); }

    /** Any thread. True when the padlock is closed (state exactly 1) and covers the index. */
    bool isLocking (int index) const;

    /** Message thread. A null pointer or a listener already present is ignored. */
    void addListener (Listener* listener);
    /** Message thread. Removes the listener; nothing when it is absent. */
    void removeListener (Listener* listener);

private:
    juce::Array<Listener*> listeners;
    std::atomic<int> locked { 0 };

    JUCE_DECLARE_NON_COPYABLE (ParameterPadlock)
};
