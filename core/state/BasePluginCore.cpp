/*
 * Gives the core's hooks do-nothing defaults and pushes parameter values through parameterChanged,
 * so a derived core overrides just the hooks it needs.
 */
#include "core/state/BasePluginCore.h"

#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"

BasePluginCore::BasePluginCore (ParameterManager* manager) : parameterManager (manager) {}

void BasePluginCore::prepare (bool, bool) {}
void BasePluginCore::parameterChanged (Parameter&) {}
void BasePluginCore::beginContentChange (int) {}
void BasePluginCore::endContentChange (int) {}
void BasePluginCore::aboutToSync() {}
void BasePluginCore::reset() {}
juce::SparseSet<int> BasePluginCore::getParametersToSync() { return {}; }
bool BasePluginCore::syncHandled() { return false; }

void BasePluginCore::syncWithParameters()
{
    // Must come before syncHandled is asked, since a core may do its own push here and then answer
    // true.
    aboutToSync();

    if (! syncHandled() && parameterManager != nullptr)
    {
        const auto ids = getParametersToSync();

        if (ids.getNumRanges() > 0)
        {
            for (int r = 0; r < ids.getNumRanges(); ++r)
            {
                const auto range = ids.getRange (r);
                // The end is exclusive: range 3 to 6 pushes ids 3, 4 and 5, and an id without a
                // parameter is skipped.
                for (int id = range.getStart(); id < range.getEnd(); ++id)
                    if (auto* parameter = parameterManager->getParameter (id))
                        parameterChanged (*parameter);
            }
        }
        else
        {
            const int count = parameterManager->getNumParameters();
            for (int position = 0; position < count; ++position)
                if (auto* parameter = parameterManager->getParameterAt (position))
                    parameterChanged (*parameter);
        }
    }

    // Reached even when the push was skipped, so an override cannot assume that parameterChanged
    // ran first.
    reset();
}
