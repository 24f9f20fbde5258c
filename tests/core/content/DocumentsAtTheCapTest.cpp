// Every way the program writes a document it reads back, with the document grown to the reader's
// cap: one byte over it, nothing is written, the file keeps its bytes and the user is told why; at
// the cap, the file is written and reads back whole.
#include "core/content/PresetsDirectoryContent.h"
#include "core/content/UserTagging.h"
#include "core/state/MidiControlMap.h"
#include "core/xml/DocumentFile.h"
#include "tests/core/content/ContentSourceFixture.h"
#include "tests/core/state/StateTestPlugin.h"
#include "tests/support/MessagePump.h"

#include <functional>
#include <string>

using namespace content_test;

namespace
{
using UserPresets = PresetsDirectoryContent<Preset>;
constexpr size_t cap = UntrustedXml::defaultMaxBytes;

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    return bytes;
}

/** One way of writing: grow puts a text of the given length into the next document, write writes
    it and says what the user is told when it fails, readsBack reads the file as the program does. */
struct Way
{
    const char* name;
    juce::File file;
    std::function<void (const juce::String& filler)> grow;
    std::function<juce::String()> write; // empty: written
    std::function<bool()> readsBack;
    std::function<void()> forget = [] {}; // for a save as: the measuring copy goes again
};
} // namespace

class DocumentsAtTheCapTest : public ContentSourceTest
{
};

TEST_F (DocumentsAtTheCapTest, OverTheCapNothingIsWrittenAndTheUserIsToldAtTheCapTheFileReadsBack)
{
    // One filler for every document, cut to the length each needs.
    const auto filler = juce::String::repeatedString ("x", (int) cap);
    const auto cut = [&filler] (size_t length) { return filler.substring (0, (int) length); };

    writeFile (userFolder, "Over.kvprs", presetText());
    writeFile (userFolder, "Described.kvprs", presetText());
    UserPresets presets (host, "User", 0, userFolder, ".kvprs");
    presets.rescan (false);
    juce::String description;
    const auto presetReadsBack = [this] (const juce::File& file) {
        return UntrustedXml::parseFile (file).element != nullptr && Preset (file, *host.manager, false).getNumValues() > 0;
    };

    UserTagging tagging (true, host.getContentSettingsFolder (0).getChildFile ("Factory.tagging"));
    juce::String taggingTold;
    tagging.onSaveFailed = [&taggingTold] (const juce::String& why) { taggingTold = why; };

    MidiControlMap map (host.manager.get());
    const auto mapFile = temp.folder.getChildFile ("Big.kvccmap");

    auto plugin = statetest::startPlugin();
    pumpPendingMessages();

    Way ways[] = {
        { "save as", userFolder.getChildFile ("Copy.kvprs"),
          [this] (const juce::String& text) { host.slotInfo.description = text; },
          [&] { return presets.saveItem ("Copy") ? juce::String() : presets.describeRefusedEdit ("Copy"); },
          [&] { return presetReadsBack (userFolder.getChildFile ("Copy.kvprs")); },
          [&] { ASSERT_TRUE (presets.removeItem ("Copy")); } },
        { "save over", userFolder.getChildFile ("Over.kvprs"),
          [this] (const juce::String& text) { host.slotInfo.description = text; },
          [&] { return presets.saveItem ("Over") ? juce::String() : presets.describeRefusedEdit ("Over"); },
          [&] { return presetReadsBack (userFolder.getChildFile ("Over.kvprs")); } },
        { "metadata edit", userFolder.getChildFile ("Described.kvprs"),
          [&] (const juce::String& text) { description = text; },
          [&] { return presets.setItemDescription ("Described", description) ? juce::String() : presets.describeRefusedEdit ("Described"); },
          [&] { return presetReadsBack (userFolder.getChildFile ("Described.kvprs")); } },
        { "tag table", tagging.getFile(),
          [&] (const juce::String& text) { tagging.setTags ("Cathedral Pad", { text }); },
          [&] { taggingTold.clear(); return tagging.saveIfChanged() ? juce::String() : taggingTold; },
          [&] { UserTagging reader (true, tagging.getFile()); reader.load ({}); return reader.getNames().size() == 1; } },
        { "MIDI map", mapFile,
          [&] (const juce::String& text) { map.setName (text); },
          [&] { return map.saveFile (mapFile) ? juce::String() : map.getLastError(); },
          [&] {
              MidiControlMap reader (host.manager.get());
              reader.setName (map.getName());
              return reader.loadFile (mapFile);
          } },
        { "state", plugin->getDefaultStateFile(),
          [&] (const juce::String& text) { plugin->setPresetSlotInfo ({ {}, {}, text }, 0); },
          [&] { const auto saved = plugin->saveDefaultState(); return saved.wasOk() ? juce::String() : saved.getErrorMessage(); },
          [&] { return UntrustedXml::parseFile (plugin->getDefaultStateFile()).element != nullptr; } },
    };

    for (auto& way : ways)
    {
        SCOPED_TRACE (way.name);

        // The document's size without the filler, from a small one; it grows with the filler byte for byte.
        way.grow (cut (100));
        ASSERT_EQ (way.write(), "");
        const auto base = (size_t) way.file.getSize() - 100;
        way.grow (cut (200));
        ASSERT_EQ (way.write(), "");
        ASSERT_EQ ((size_t) way.file.getSize(), base + 200) << "the filler is written as it is";
        way.forget();
        const auto before = bytesOf (way.file);

        way.grow (cut (cap + 1 - base));
        const auto told = way.write();
        EXPECT_TRUE (told.contains ("could not be loaded again")) << told.substring (0, 300);
        EXPECT_TRUE (bytesOf (way.file) == before) << "the file keeps its bytes";
        EXPECT_EQ (way.file.existsAsFile(), before.getSize() > 0);

        way.grow (cut (cap - base));
        EXPECT_EQ (way.write(), "");
        EXPECT_EQ ((size_t) way.file.getSize(), cap);
        EXPECT_TRUE (way.readsBack()) << "what was written at the cap reads back";
    }

    EXPECT_EQ (temp.folder.findChildFiles (juce::File::findFiles, true, "*.kvtmp").size(), 0);
    plugin->getDefaultStateFile().deleteFile();
    plugin.reset();
    pumpPendingMessages();
}
