#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// The framework needs JUCE's message manager; tests that wait for asynchronous work pump it
// themselves, never block it.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
