#include "effect/dsp/SeededRandom.h"

#include <gtest/gtest.h>

using korvalin::SeededRandom;

// Reference draws taken from juce::Random with the same seeds: the room build must stay repeatable
// across builds of the plug-in and equal to rooms built with the framework's generator.
TEST (SeededRandom, DrawsTheSameSequenceAsTheFrameworkGenerator)
{
    SeededRandom doubles (873642);
    EXPECT_DOUBLE_EQ (doubles.nextDouble(), 0.26201584679074585);
    EXPECT_DOUBLE_EQ (doubles.nextDouble(), 0.15637819189578295);
    EXPECT_DOUBLE_EQ (doubles.nextDouble(), 0.9361783976200968);

    SeededRandom floatsAndBools (7642);
    EXPECT_FLOAT_EQ (floatsAndBools.nextFloat(), 0.684580564f);
    EXPECT_FLOAT_EQ (floatsAndBools.nextFloat(), 0.0567788556f);
    EXPECT_FLOAT_EQ (floatsAndBools.nextFloat(), 0.383354664f);
    EXPECT_FALSE (floatsAndBools.nextBool());
    EXPECT_FALSE (floatsAndBools.nextBool());
    EXPECT_TRUE (floatsAndBools.nextBool());
    EXPECT_TRUE (floatsAndBools.nextBool());

    SeededRandom ints (1542);
    EXPECT_EQ (ints.nextInt(), 593282803);
    EXPECT_EQ (ints.nextInt(), 658443948);
}
