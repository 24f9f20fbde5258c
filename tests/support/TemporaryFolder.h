#pragma once

#include <juce_core/juce_core.h>

/** A fresh empty folder, deleted with everything in it when the object goes. */
struct TemporaryFolder
{
    TemporaryFolder() { folder.createDirectory(); }
    ~TemporaryFolder() { folder.deleteRecursively(); }

    juce::File folder { juce::File::createTempFile ("korvalin-test") };
};
