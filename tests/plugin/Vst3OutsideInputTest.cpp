// Hostile project chunks as a host hands them to the built bundle: the plug-in neither hangs on
// restoring them nor crashes on the next save.
#include "tests/support/HostedState.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "tests/support/Vst3TestHost.h"

#include <gtest/gtest.h>

TEST (Vst3OutsideInput, hostileChunksNeitherHangTheRestoreNorCrashTheNextSave)
{
    juce::String error;
    auto instance = loadBuiltBundle (44100.0, 256, error);
    ASSERT_NE (instance, nullptr) << error;
    pumpMessageLoop (30);

    const auto reproducers = juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("reproducers");

    for (const auto* name : { "state-processing-instruction-hang.xml", "state-editor-mixed-content.xml",
                              "state-apostrophe-nesting.xml", "state-invalid-utf8.xml" })
    {
        SCOPED_TRACE (name);
        setComponentChunk (*instance, chunkOfFile (reproducers.getChildFile (name)));

        const auto state = pluginStateOf (*instance);
        ASSERT_NE (state, nullptr);
        ASSERT_NE (mainPreset (*state), nullptr);
        EXPECT_EQ (mainPreset (*state)->getStringAttribute ("name"), "Clean Stage");
    }
}
