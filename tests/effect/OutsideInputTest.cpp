// Every known hostile document from outside, read by the reader that meets it in the product:
// a clear refusal, no crash, no hang, and the plug-in's state as it was. The processing-instruction
// documents are well-formed (they hung the old reader): they read as what they hold.
#include "core/content/Preset.h"
#include "core/content/UserAttributes.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/StateDocument.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
juce::File reproducer (const juce::String& name)
{
    return juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("reproducers").getChildFile (name);
}

// Pending messages run first, so that a change a reader has only posted is part of the text and
// cannot slip past the comparison.
juce::String stateText (Korvalin& plugin)
{
    pumpPendingMessages();
    return plugin.createStateXml (false)->toString();
}

// Picks the branch of the switch below that feeds a document to its reader.
enum class Reader { stateChunk, preset, midiMap, automationTemplate, favourites };
} // namespace

TEST (OutsideInput, everyReproducerIsRefusedAndChangesNothing)
{
    struct Case
    {
        const char* fixture;
        Reader reader;
    };

    const Case cases[] = {
        { "state-processing-instruction-hang.xml", Reader::stateChunk },
        { "state-apostrophe-nesting.xml", Reader::stateChunk },
        { "state-invalid-utf8.xml", Reader::stateChunk },
        { "state-doctype-entities.xml", Reader::stateChunk },
        { "preset-processing-instruction-hang.kvprs", Reader::preset },
        { "midimap-deep.kvccmap", Reader::midiMap },
        { "midimap-invalid-utf8.kvccmap", Reader::midiMap },
        { "automation-deep.xml", Reader::automationTemplate },
        { "automation-index-overflow.xml", Reader::automationTemplate },
        { "favorites-processing-instruction-hang.favorites", Reader::favourites },
    };

    auto plugin = startKorvalin();
    plugin->getParameterManager().setParameterText (14, "30"); // a state of its own, not the default one

    // Well-formed, so read: a map with one assignment.
    ASSERT_TRUE (plugin->getMidiControlMap().loadFile (reproducer ("midimap-processing-instruction-hang.kvccmap")));
    // The document puts controller 3 on parameter 14, the one given a value above.
    EXPECT_EQ (plugin->getMidiControlMap().getParameterOn (3), plugin->getParameterManager().getParameter (14));

    // Taken once, after the parameter and the map are set. Each case is compared with this same
    // text, so a change made by one document also fails the cases after it.
    const auto before = stateText (*plugin);
    TemporaryFolder temp;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fixture);
        const auto file = reproducer (c.fixture);
        // Without this a missing fixture could pass as a refusal, because nothing would be read
        // and the state would stay the same.
        ASSERT_TRUE (file.existsAsFile());

        switch (c.reader)
        {
            case Reader::stateChunk:
            {
                const auto chunk = chunkOfFile (file);
                plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
                break;
            }
            case Reader::preset:
            {
                Preset preset (file, plugin->getParameterManager(), false);
                // The constructor reports nothing, so the number of values it took from the
                // document is what shows the outcome.
                EXPECT_EQ (preset.getNumValues(), 0);
                break;
            }
            case Reader::midiMap:
                EXPECT_FALSE (plugin->getMidiControlMap().loadFile (file));
                EXPECT_TRUE (plugin->getMidiControlMap().getLastError().isNotEmpty());
                break;
            case Reader::automationTemplate:
                // Nothing is returned or asked here; the state comparison after the switch is the
                // whole check.
                plugin->loadHostAutomationTemplate (file);
                break;
            case Reader::favourites:
            {
                // The reader gets a copy in the temporary folder, so whatever it does to its file
                // leaves the fixture as it was.
                const auto copy = temp.folder.getChildFile ("User.favorites");
                ASSERT_TRUE (file.copyFileTo (copy));
                UserAttributes favourites (true, "favorites", copy);
                favourites.load ({ "y", "x" });
                EXPECT_TRUE (favourites.getNames().isEmpty());
                break;
            }
        }

        EXPECT_EQ (stateText (*plugin), before);
    }

    // The editor goes before the plug-in it belongs to, and the last pump handles messages posted
    // while both were taken down.
    plugin->deleteEditor();
    plugin.reset();
    pumpPendingMessages();
}

TEST (OutsideInput, foreignTextInTheEditorStateNeverReachesTheNextSave)
{
    auto plugin = startKorvalin();
    const auto chunk = chunkOfFile (reproducer ("state-editor-mixed-content.xml"));
    plugin->setStateInformation (chunk.getData(), (int) chunk.getSize());
    // Work the load has posted must be finished before the save, or the saved chunk could miss
    // what it does to the editor state.
    pumpPendingMessages();

    // The host's next save writes the chunk in JUCE's single-line form, which fails on mixed content.
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    const auto state = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    ASSERT_NE (state, nullptr);
    auto* editor = state->getChildByName ("Editor");
    ASSERT_NE (editor, nullptr);

    // Goes down from Editor through the first child element of each level and checks all direct
    // children there, so text beside an element is found at each depth of that chain.
    for (auto* element = editor; element != nullptr; element = element->getFirstChildElement())
        for (auto* child : element->getChildIterator())
            EXPECT_FALSE (child->isTextElement()) << state->toString();

    plugin->deleteEditor();
    plugin.reset();
    pumpPendingMessages();
}
