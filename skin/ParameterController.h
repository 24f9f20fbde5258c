#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include "core/parameters/Parameter.h"

class ParameterManager;

/** The mix-in that binds a skin widget to the parameters its element names. The widget shows each
    bound parameter's value in updateFromParameter, which the controller calls at binding and then
    on the message thread after every change, whichever thread made it. The widget writes the
    user's edits back through setValue / setIntValue / setBoolValue, brackets drags with
    beginGesture / endGesture, and then calls notifyListeners.

    Writes made while the controller is inside updateFromParameter are dropped: showing a value
    never writes it back (no echo, no feedback loop between widget and parameter).

    Binding runs on the thread that builds the skin (the message thread, or a loader thread holding
    the message manager's lock); everything else on the message thread. */
class ParameterController : public Parameter::Listener
{
public:
    /** Whoever wants to hear about user edits (the editor). */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Message thread, after a user edit was written. */
        virtual void controllerChanged (ParameterController* controller) = 0;
    };

    ParameterController();
    /** Unregisters from every bound parameter. */
    ~ParameterController() override;

    /** Binds the parameter named by the element's "param" attribute. False without the attribute
        (no hook is called) and when the binding is refused. */
    bool bindFromXml (const juce::ValueTree& widgetElement, ParameterManager* manager);

    /** Binds, in document order, the parameters named by the "name" attribute of each "param" child
        of a "parameters" element; refused ones are skipped. Anything else binds nothing. */
    void bindListFromXml (const juce::ValueTree& parametersElement, ParameterManager* manager);

    /** Binds a parameter: refused (parameterRejected, false) when null, when canControl says no or
        when it is bound already. Otherwise parameterAdded, updateFromParameter, and from then on
        the value follows through the parameter's message-thread notification. */
    bool addParameter (Parameter* parameter, bool removeOthersFirst = false);
    void removeAllParameters();

    /** The bound parameter at that position; null outside 0 .. count - 1. */
    Parameter* getParameter (int index) const;
    int getNumParameters() const noexcept { return parameters.size(); }
    bool isControlling (const Parameter* parameter) const;

    /** Write to the given parameter when it is bound here, otherwise to the first bound one; nothing
        when none is bound. Values go through the parameter's setter with notification. */
    void setValue (float value, Parameter* parameter = nullptr);
    void setIntValue (int value, Parameter* parameter = nullptr);
    void setBoolValue (bool value, Parameter* parameter = nullptr);
    void beginGesture (Parameter* parameter = nullptr);
    void endGesture (Parameter* parameter = nullptr);

    /** Adds a listener once; the controller never removes or owns it. */
    void addListener (Listener* listener);
    /** Removes a listener; safe inside controllerChanged. */
    void removeListener (Listener* listener);
    bool hasListener (Listener* listener) const { return listeners.contains (listener); }

    /** Tells every listener, last added first, about a user edit. A listener may remove itself or
        others on the way: no remaining listener is called twice or skipped. */
    void notifyListeners();

    /** Whether the editor may reset the first parameter to its default on a double click. */
    bool resetEnabled = true;

protected:
    /** The parameter kinds the widget can show; all by default. */
    virtual bool canControl (Parameter* parameter);
    /** Shows the parameter's current value without sending anything of the widget's own. */
    virtual void updateFromParameter (Parameter* parameter);
    virtual void parameterAdded (Parameter* parameter);
    /** After a refused binding; the parameter may be null (a name that names none). */
    virtual void parameterRejected (Parameter* parameter);

    /** True while updateFromParameter runs; writes are dropped then. */
    bool isUpdatingFromParameter() const noexcept { return updating > 0; }

private:
    void parameterChanged (Parameter& parameter) override;
    void showValue (Parameter* parameter);
    Parameter* target (Parameter* parameter) const;

    juce::Array<Parameter*> parameters;
    juce::Array<Listener*> listeners;
    int updating = 0;

    JUCE_DECLARE_NON_COPYABLE (ParameterController)
};
