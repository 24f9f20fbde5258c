// The fuzz targets' seed corpus and every known reproducer, replayed through every reader on each
// run of the test suite, so a regression fails deterministically.
#include "tests/fuzz/FuzzTargets.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

TEST (FuzzCorpus, everySeedAndReproducerPassesEveryReaderWithoutHarm)
{
    const auto fuzzFolder = juce::File (KORVALIN_TEST_FIXTURES).getSiblingFile ("fuzz");
    const auto reproducers = juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("reproducers")
                                 .findChildFiles (juce::File::findFiles, false);
    ASSERT_GT (reproducers.size(), 10);

    for (const auto* target = fuzz::targets; target->name != nullptr; ++target)
    {
        auto inputs = fuzzFolder.getChildFile ("corpus").getChildFile (target->name)
                          .findChildFiles (juce::File::findFiles, false);
        EXPECT_FALSE (inputs.isEmpty()) << "a seed corpus for " << target->name;
        inputs.addArray (reproducers);

        for (const auto& input : inputs)
        {
            SCOPED_TRACE (std::string (target->name) + ": " + input.getFileName().toStdString());
            juce::MemoryBlock bytes;
            ASSERT_TRUE (input.loadFileAsData (bytes));
            target->run (static_cast<const uint8_t*> (bytes.getData()), bytes.getSize());
        }
    }

    pumpPendingMessages();
}
