// A saved state gives every host parameter back exactly: the position the host left and the value
// behind it, bit for bit, in a fresh instance.
#include "core/parameters/FloatParameter.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "plugin/PluginAudioProcessor.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iostream>

namespace
{
// Copies the float's bytes into an integer, which makes the comparison stricter than ==: 0.0f and
// -0.0f count as different, and a NaN matches the same NaN.
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}
} // namespace

// One instance is changed and saved 40 times, and each state goes into a new instance, so a value
// missing from the state can't be hidden by an earlier restore.
TEST (ExactRecall, RandomHostPositionsAndValuesComeBackBitForBitInAFreshInstance)
{
    useTemporaryDataFolders();
    // The fixed seed repeats the same positions and values on each run, so a failing trial can be
    // reproduced.
    juce::Random random (41);
    PluginAudioProcessor saving;
    const auto& hostParameters = saving.getParameters();
    const int numHostParameters = saving.getPlugin().getHostSlotCount();

    int trials = 0;
    for (int trial = 0; trial < 40; ++trial)
    {
        // Half the trials as a host writes (positions), half as presets and the editor do (values).
        for (int slot = 0; slot < numHostParameters; ++slot)
        {
            auto* parameter = saving.getPlugin().getHostSlotParameter (slot);
            // A slot with no parameter behind it has no value to set, so it takes a host position
            // in odd trials too.
            if (trial % 2 == 0 || parameter == nullptr)
            {
                auto* host = hostParameters[slot];
                const auto position = random.nextFloat();
                // A discrete parameter gets one of the two end positions: 0.7 becomes 1 and 0.3
                // becomes 0.
                host->setValue (host->isDiscrete() ? (float) (position >= 0.5f) : position);
            }
            else if (auto* floatParameter = dynamic_cast<FloatParameter*> (parameter))
            {
                const auto low = floatParameter->getMinimum(), high = floatParameter->getMaximum();
                // Scales a random number in [0, 1) to the parameter's own range: with limits of
                // -100 and 100, 0.25 gives -50.
                floatParameter->setValue (low + random.nextFloat() * (high - low), true);
            }
            else
                parameter->setBoolValue (random.nextBool(), true);
        }

        juce::MemoryBlock state;
        saving.getStateInformation (state);
        // Setting DUMP_STATE in the environment prints the first trial's state as XML; the checks
        // are the same either way.
        if (trial == 0 && std::getenv ("DUMP_STATE") != nullptr)
            if (auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize()))
                std::cout << xml->toString() << "\n";
        PluginAudioProcessor restoring;
        restoring.setStateInformation (state.getData(), (int) state.getSize());

        for (int slot = 0; slot < numHostParameters; ++slot)
        {
            const auto saved = hostParameters[slot]->getValue();
            const auto restored = restoring.getParameters()[slot]->getValue();
            ASSERT_EQ (bitsOf (restored), bitsOf (saved))
                << hostParameters[slot]->getName (64) << " in trial " << trial << ": " << saved << " came back as " << restored;
            auto* parameter = saving.getPlugin().getHostSlotParameter (slot);
            auto* restoredParameter = restoring.getPlugin().getHostSlotParameter (slot);
            ASSERT_EQ (bitsOf (restoredParameter->getValue()), bitsOf (parameter->getValue())) << parameter->name;
        }
        ++trials;
    }
    std::cout << trials << " trials of " << numHostParameters << " host parameters recalled bit for bit\n";
}
