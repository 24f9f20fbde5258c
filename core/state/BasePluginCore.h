#pragma once

#include <juce_core/juce_core.h>

class Parameter;
class ParameterManager;

/** Base of the objects that do the signal processing. The plug-in object tells it about preparation,
    single parameter changes, content changes and, once at start-up, every parameter value.

    Parameter changes and content-change brackets arrive under the plug-in's core lock (or under
    the locks the core takes itself, where the plug-in leaves the locking to it), on whichever
    thread made the change; prepare and the start-up synchronisation come without it, while no audio
    runs. */
class BasePluginCore
{
public:
    explicit BasePluginCore (ParameterManager* manager);
    virtual ~BasePluginCore() = default;

    /** Host preparation (no lock; never overlaps processing). */
    virtual void prepare (bool rateOrFirstTime, bool blockSizeChanged);
    /** One parameter value changed (under the core lock, or during the start-up synchronisation). */
    virtual void parameterChanged (Parameter& parameter);
    /** Bracket around loading content into a preset slot (under the core lock, unless the plug-in
        leaves the locking to its core: BasePlugin::tellCoreOfContentChange). */
    virtual void beginContentChange (int slot);
    virtual void endContentChange (int slot);
    virtual void aboutToSync();
    virtual void reset();
    /** Ids to push at start-up; the empty set means every parameter of the manager. */
    virtual juce::SparseSet<int> getParametersToSync();
    /** True when the core did its own start-up synchronisation in aboutToSync. */
    virtual bool syncHandled();

    /** Pushes every relevant parameter value into the core once. Message thread, start-up only. */
    void syncWithParameters();

    ParameterManager* getParameterManager() const noexcept { return parameterManager; }

protected:
    ParameterManager* parameterManager = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BasePluginCore)
};
