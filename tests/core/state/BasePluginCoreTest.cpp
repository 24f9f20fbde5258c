/*
 * Checks the order in which syncWithParameters drives a core: aboutToSync, then the parameter
 * values, then reset. RecordingCore writes one entry for each hook call, so a test compares the
 * whole sequence at once. Its constructor arguments fix the answers of syncHandled and
 * getParametersToSync, which select no values, a chosen set or every parameter.
 */
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePluginCore.h"
#include "tests/core/state/TestPlugin.h"

#include <gtest/gtest.h>

namespace
{
class RecordingCore : public BasePluginCore
{
public:
    // The manager is passed as a raw pointer; each test declares its manager before the core, so
    // the core is destroyed first.
    RecordingCore (ParameterManager* manager, juce::SparseSet<int> ids, bool handled)
        : BasePluginCore (manager), idsToSync (std::move (ids)), handlesSync (handled)
    {
    }

    void parameterChanged (Parameter& parameter) override { events.add ("changed " + juce::String (parameter.index)); }
    void aboutToSync() override { events.add ("about"); }
    void reset() override { events.add ("reset"); }
    juce::SparseSet<int> getParametersToSync() override { return idsToSync; }
    bool syncHandled() override { return handlesSync; }

    juce::SparseSet<int> idsToSync;
    bool handlesSync;
    juce::StringArray events;
};

std::unique_ptr<ParameterManager> loadedManager()
{
    auto manager = std::make_unique<ParameterManager> (TestPlugin::table, (int) std::strlen (TestPlugin::table));
    manager->load();
    return manager;
}
} // namespace

TEST (BasePluginCore, aCoreThatHandlesItsOwnSyncStillGetsAboutToSyncAndResetButNoValues)
{
    auto manager = loadedManager();
    // An empty set would stand for every parameter, so it is the true flag alone that keeps the
    // values out.
    RecordingCore core (manager.get(), {}, true);
    core.syncWithParameters();
    EXPECT_EQ (core.events, juce::StringArray ({ "about", "reset" }));
}

TEST (BasePluginCore, aChosenSetPassesItsExistingIdsInRangeOrderAndSkipsMissingOnes)
{
    auto manager = loadedManager();
    juce::SparseSet<int> ids;
    // The range excludes its end, so it holds 2 to 7. The set keeps its ranges sorted, which is
    // why 0 is passed first although it is added last.
    ids.addRange ({ 2, 8 });   // 5, 6 and 7 do not exist
    ids.addRange ({ 0, 1 });
    RecordingCore core (manager.get(), ids, false);
    core.syncWithParameters();
    EXPECT_EQ (core.events, juce::StringArray ({ "about", "changed 0", "changed 2", "changed 3", "changed 4", "reset" }))
        << core.events.joinIntoString (", ");
}

TEST (BasePluginCore, theDefaultEmptySetPassesEveryParameterOnceInTheManagersOrder)
{
    auto manager = loadedManager();
    RecordingCore core (manager.get(), {}, false);
    core.syncWithParameters();

    juce::StringArray expected { "about" };
    for (int position = 0; position < manager->getNumParameters(); ++position)
        expected.add ("changed " + juce::String (manager->getParameterAt (position)->index));
    expected.add ("reset");

    EXPECT_EQ (core.events, expected);
    // The expected list comes from the manager itself, so this line separately proves that a
    // built-in parameter was among those passed.
    EXPECT_TRUE (core.events.contains ("changed 100000"));
}
