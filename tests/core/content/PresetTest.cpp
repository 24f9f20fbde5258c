/*
 * Tests how a Preset is written as XML and read back from text, streams and files, and what
 * becomes of damaged, foreign or absurd input. A document stores parameter names while a Preset
 * stores indices, so reading and writing both go through the fixture's manager, which holds the
 * product's own parameter table. Most tests build a preset or a piece of XML, send it one way or
 * both ways, and compare fields. Some go on to apply the values that were read, to see what the
 * parameters make of the text.
 */
#include "core/content/Preset.h"
#include "core/parameters/ParameterManager.h"
#include "tests/core/content/ProductParameters.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace
{
class PresetDocument : public ::testing::Test
{
protected:
    std::unique_ptr<ParameterManager> manager = makeProductParameters();

    // Looking indices up by name keeps these tests independent of the numbering in the parameter
    // table.
    int indexOf (const char* name) const { return manager->getParameterIndex (name); }

    // The name is handed to the constructor, so a preset made here is called "Given" whatever name
    // its document carries.
    Preset fromText (const juce::String& xml, bool headerOnly = false) const
    {
        return Preset (xml, *manager, headerOnly, "Given");
    }

    // A preset as a user would save it: every kind of parameter, metadata with non-ASCII text.
    Preset makeRichPreset() const
    {
        Preset preset;
        // The literal is split after \x9f because a hex escape takes every hex digit that follows,
        // and the "e" of "er" is one.
        preset.name = juce::String::fromUTF8 ("Gro\xc3\x9f""er Saal & <Hall>");
        preset.application = "Korvalin";
        preset.category = "Halls";
        preset.version = "1.2";
        // A bar separates tags in the document but is plain text in the description. The empty
        // last tag must survive as well: the joined text then ends in a bar, which reads back as
        // three tags, not two.
        preset.info = PresetInfo ({ "Hall", juce::String::fromUTF8 ("Dark \xc3\x96"), "" }, juce::String::fromUTF8 ("Zo\xc3\xab \"Z\" Ray"), "Line one\nline two; a|b");
        preset.rating = 5;
        preset.hasRating = true;

        // The first pair spells out its type and the rest of the braced list takes it from there.
        for (auto [name, text] : { std::pair { "Predelay Early", "0.25" }, { "Tilt EQ Active", "On" },
                                   { "Reverb Model", "Plate & Co <1>" }, { "Mic 1 Type", "Shotgun" },
                                   { "Late Length", "250" } })
            preset.addValue ({ indexOf (name), text });

        return preset;
    }
};

// Leaves out the name, since a preset read from a file or with a given name does not take it from
// the document. The ASSERT on the count ends this helper early, because getValue() gives null past
// the end and the loop would follow that pointer.
void expectSameDocument (const Preset& read, const Preset& written)
{
    EXPECT_EQ (read.application, written.application);
    EXPECT_EQ (read.category, written.category);
    EXPECT_EQ (read.version, written.version);
    EXPECT_EQ (read.info.tags, written.info.tags);
    EXPECT_EQ (read.info.author, written.info.author);
    EXPECT_EQ (read.info.description, written.info.description);
    EXPECT_EQ (read.rating, written.rating);
    EXPECT_EQ (read.hasRating, written.hasRating);
    ASSERT_EQ (read.getNumValues(), written.getNumValues());

    for (int i = 0; i < read.getNumValues(); ++i)
    {
        EXPECT_EQ (read.getValue (i)->index, written.getValue (i)->index);
        EXPECT_EQ (read.getValue (i)->text, written.getValue (i)->text);
    }
}
} // namespace

TEST_F (PresetDocument, roundTripThroughXmlKeepsMetadataAndValuesInOrder)
{
    auto written = makeRichPreset();
    const auto xml = written.createXml (*manager, true);

    Preset read;
    read.readXml (xml.get(), *manager, false);

    expectSameDocument (read, written);
    // readXml() is passed no name, so this one can only have come from the document.
    EXPECT_EQ (read.name, written.name);
}

TEST_F (PresetDocument, roundTripThroughAFileNamesThePresetAfterTheFile)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Big Hall.kvprs");
    auto written = makeRichPreset();

    ASSERT_TRUE (written.save (file, *manager));
    const Preset read (file, *manager, false);

    expectSameDocument (read, written);
    EXPECT_EQ (read.name, "Big Hall");
    EXPECT_FALSE (file.loadFileAsString().contains ("name=\"Gro")) << "files carry no name attribute";

    // Applying the read values sets each parameter from its own text.
    manager->applyParameterValues (read.getValues(), allParameterIds (*manager));
    // The manager was loaded fresh and never set by hand, so these texts and values can only have
    // come through the file.
    EXPECT_EQ (manager->getParameterText (indexOf ("Reverb Model")), "Plate & Co <1>");
    EXPECT_EQ (manager->getParameterText (indexOf ("Mic 1 Type")), "Shotgun");
    EXPECT_TRUE (manager->getParameter (indexOf ("Tilt EQ Active"))->getBoolValue());
    EXPECT_FLOAT_EQ (manager->getParameter (indexOf ("Late Length"))->getValue(), 250.0f);
}

TEST_F (PresetDocument, aHugeFileIsRefusedWithoutBeingLoaded)
{
    // A 3 GB file in the presets folder (sparse: it takes no disk) that starts like a preset.
    // Loaded whole it would ask for gigabytes of memory; its size alone refuses it.
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Huge.kvprs");
    {
        // The inner block closes the stream before the size is checked, so that buffered bytes
        // have reached the file.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // The opening text holds one valid value, so a reader that looked at just the start of the
        // file would report 1 value instead of 0.
        out.writeText ("<Preset><Parameters><param name=\"FX\" value=\"50\"/></Parameters></Preset>", false, false, nullptr);
        // The cast applies before the shift, which is therefore done in 64 bits; 3 << 30 does not
        // fit a 32-bit int. The single byte written after the gap makes the file one byte longer
        // than that, hence the strict comparison below.
        ASSERT_TRUE (out.setPosition ((juce::int64) 3 << 30));
        out.writeByte (' ');
    }
    ASSERT_GT (file.getSize(), (juce::int64) 3 << 30);

    const Preset read (file, *manager, false);
    EXPECT_EQ (read.getNumValues(), 0);
}

TEST_F (PresetDocument, filesAreUtf8WithDeclarationAndCrLfLineEnds)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Format.kvprs");
    ASSERT_TRUE (makeRichPreset().save (file, *manager));

    // The raw bytes are needed because loadFileAsString() would swallow a byte-order mark and hide
    // it from the check.
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());

    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << "no byte-order mark, declaration first";
    EXPECT_TRUE (juce::CharPointer_UTF8::isValidString (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()));

    int bareLineFeeds = 0;
    // A line feed is bare when it does not follow a carriage return. Testing i == 0 first keeps
    // text[i - 1] from reading before the start.
    for (int i = 0; i < text.length(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ++bareLineFeeds;

    EXPECT_EQ (bareLineFeeds, 0);
    EXPECT_TRUE (text.endsWith ("\r\n"));
}

TEST_F (PresetDocument, emptyFieldsWriteNoAttributesButAlwaysAParametersElement)
{
    Preset preset;
    preset.rating = 4; // without hasRating the rating is not part of the document

    const auto xml = preset.createXml (*manager, true);

    EXPECT_EQ (xml->getNumAttributes(), 0);
    // An ASSERT rather than an EXPECT, because the next check goes through this pointer.
    ASSERT_NE (xml->getChildByName ("Parameters"), nullptr);
    EXPECT_EQ (xml->getChildByName ("Parameters")->getNumChildElements(), 0);
    EXPECT_EQ (xml->getNumChildElements(), 1) << "no ExtraData element";
}

TEST_F (PresetDocument, valuesOfUnknownIndicesAreNotWritten)
{
    Preset preset;
    // No parameter has the index 9999, so there is no name to write it under. The entry is left
    // out, and the valid one after it is still written.
    preset.addValue ({ 9999, "1" });
    preset.addValue ({ indexOf ("FX"), "20" });

    const auto xml = preset.createXml (*manager, false);
    const auto* params = xml->getChildByName ("Parameters");
    ASSERT_EQ (params->getNumChildElements(), 1);
    EXPECT_EQ (params->getChildElement (0)->getStringAttribute ("name"), "FX");
    EXPECT_EQ (params->getChildElement (0)->getStringAttribute ("value"), "20");
}

// Upper and lower case do not matter in the element names: PRESET, Param and param are all
// recognised. The element called "other" is skipped although its attributes are valid, so three
// children give two values.
TEST_F (PresetDocument, olderDocumentsWithParametersAtTheRootAreRead)
{
    const auto preset = fromText ("<PRESET author=\"Old\"><Param name=\"FX\" value=\"30\"/>"
                                  "<param name=\"Late Length\" value=\"7\"/><other name=\"FX\" value=\"1\"/></PRESET>");

    EXPECT_EQ (preset.info.author, "Old");
    ASSERT_EQ (preset.getNumValues(), 2);
    EXPECT_EQ (preset.getValue (0)->index, indexOf ("FX"));
    EXPECT_EQ (preset.getValue (0)->text, "30");
    EXPECT_EQ (preset.getValue (1)->index, indexOf ("Late Length"));
}

// Inside a Parameters element the tag of a child does not matter, so <p> counts as much as
// <param>. The value 1 at the root is ignored. Two entries for the same parameter are both kept,
// in document order.
TEST_F (PresetDocument, aParametersElementTakesEveryChildAndHidesRootParams)
{
    const auto preset = fromText ("<Preset><param name=\"FX\" value=\"1\"/>"
                                  "<parameters><p name=\"FX\" value=\"2\"/><param name=\"FX\" value=\"3\"/></parameters></Preset>");

    ASSERT_EQ (preset.getNumValues(), 2);
    EXPECT_EQ (preset.getValue (0)->text, "2");
    EXPECT_EQ (preset.getValue (1)->text, "3");
}

TEST_F (PresetDocument, ratingIsKeptOnlyWhenOneToFive)
{
    // An expected 0 stands for "no rating". The text is read as a whole number before the range is
    // checked, so "4.5" gives 4 and " 5" gives 5, while "abc" gives 0 and falls out. The twenty
    // nines do not fit an int and must not end up between 1 and 5 by accident.
    const std::pair<const char*, int> cases[] = { { "0", 0 },  { "6", 0 }, { "abc", 0 }, { "-3", 0 },
                                                  { "99999999999999999999", 0 }, { "1", 1 }, { "4.5", 4 },
                                                  { " 5", 5 } };

    for (auto [text, expected] : cases)
    {
        auto preset = fromText (juce::String ("<Preset rating=\"") + text + "\"/>");
        EXPECT_EQ (preset.hasRating, expected != 0) << text;
        // A refused rating leaves the default in place with hasRating false, and for that reason
        // no attribute is written back.
        EXPECT_EQ (preset.rating, expected != 0 ? expected : Preset::defaultRating) << text;
        EXPECT_EQ (preset.createXml (*manager, false)->hasAttribute ("rating"), expected != 0) << text;
    }
}

TEST_F (PresetDocument, tagsAreReadInBothFormsAndWrittenJoinedByBars)
{
    EXPECT_EQ (fromText ("<Preset tags=\"Hall|Dark\"/>").info.tags, juce::StringArray ({ "Hall", "Dark" }));

    // Group names are dropped while reading, so "Space" and "Colour" are gone when the tags are
    // written and the document comes back in the plain form.
    auto grouped = fromText ("<Preset tags=\"Space:Hall|Room;Colour:Dark\"/>");
    EXPECT_EQ (grouped.info.tags, juce::StringArray ({ "Hall", "Room", "Dark" }));
    EXPECT_EQ (grouped.createXml (*manager, false)->getStringAttribute ("tags"), "Hall|Room|Dark");
}

TEST_F (PresetDocument, headerOnlyReadsTheAttributesButNoValues)
{
    const auto preset = fromText ("<Preset author=\"A\" rating=\"2\"><Parameters><param name=\"FX\" value=\"1\"/>"
                                  "</Parameters></Preset>",
                                  true);

    EXPECT_EQ (preset.info.author, "A");
    EXPECT_EQ (preset.rating, 2);
    // The document holds a valid FX value, so the 0 is due to the header-only flag and not to bad
    // XML.
    EXPECT_EQ (preset.getNumValues(), 0);
}

TEST_F (PresetDocument, textAndStreamConstructorsTakeTheGivenNameEvenWhenEmpty)
{
    const juce::String xml = "<Preset name=\"Inside\"><Parameters><param name=\"FX\" value=\"1\"/></Parameters></Preset>";

    EXPECT_EQ (Preset (xml, *manager, false, "Outside").name, "Outside");
    // An empty given name does not mean "none given": it still wins over the "Inside" in the
    // document.
    EXPECT_EQ (Preset (xml, *manager, false, {}).name, "");

    // The last argument tells the stream not to copy the data, so xml has to outlive it.
    juce::MemoryInputStream stream (xml.toRawUTF8(), xml.getNumBytesAsUTF8(), false);
    const Preset fromStream (stream, *manager, false, {});
    EXPECT_EQ (fromStream.name, "");
    EXPECT_EQ (fromStream.getNumValues(), 1);
}

TEST_F (PresetDocument, unreadableOrForeignInputGivesAnEmptyPresetNamedAfterTheFile)
{
    TemporaryFolder temp;
    // "Truncated" and "Foreign" both contain a complete, valid value. The first is refused because
    // the document never closes, the second because its root element has another name.
    const std::pair<const char*, juce::String> cases[] = {
        { "Missing", {} }, // never written
        { "Empty", "" },
        { "NotXml", "this is not xml <<<" },
        { "Truncated", "<Preset><Parameters><param name=\"FX\" value=\"1\"/>" },
        { "Foreign", "<PluginState><Parameters><param name=\"FX\" value=\"1\"/></Parameters></PluginState>" },
        { "Binary", juce::String::fromUTF8 ("\x01\xff\xfe<\x00", 5) },
    };

    for (const auto& [name, content] : cases)
    {
        const auto file = temp.folder.getChildFile (juce::String (name) + ".kvprs");
        // The "Missing" case skips the write, so its preset is built from a path where no file
        // exists.
        if (juce::String (name) != "Missing")
            file.replaceWithText (content);

        Preset preset (file, *manager, false);
        EXPECT_EQ (preset.name, name);
        EXPECT_EQ (preset.getNumValues(), 0) << name;
    }
}

TEST_F (PresetDocument, absurdValuesNeverPutNanOrOutOfRangeValuesIntoParameters)
{
    // Names that match no parameter, or elements without a value, are dropped while reading; the
    // rest reach each parameter's own text conversion, which must clamp or fall back.
    const auto preset = fromText (
        "<Preset><Parameters>"
        "<param name=\"Predelay Early\" value=\"nan\"/>"
        "<param name=\"Direct Volume\" value=\"1e999\"/>"
        "<param name=\"Tilt EQ Freq\" value=\"-inf\"/>"
        "<param name=\"Late Length\" value=\"99999999999999999999999\"/>"
        "<param name=\"Room Width\" value=\"-1e30\"/>"
        "<param name=\"FX\" value=\"abc\"/>"
        "<param name=\"Tilt EQ Active\" value=\"maybe\"/>"
        "<param name=\"Mic 1 Type\" value=\"Trumpet\"/>"
        "<param name=\"Mic 2 Type\" value=\"-2147483648\"/>"
        "<param name=\"Early Length\" value=\"\"/>"
        "<param name=\"Nonexistent\" value=\"1\"/>"
        "<param name=\"fx\" value=\"1\"/>"
        "<param value=\"1\"/>"
        "<param name=\"Output Volume\"/>"
        "<param name=\"Low Cut Freq\" value=\"NaN\"/>"
        "</Parameters></Preset>");

    // Fifteen elements less four: "Nonexistent", "fx" (parameter names must match in case), the
    // one without a name and the one without a value. "Early Length" stays, because an empty value
    // is still a value.
    EXPECT_EQ (preset.getNumValues(), 11);
    // A lookup that finds nothing gives a value whose index is -1.
    EXPECT_EQ (preset.findValueByIndex (indexOf ("Output Volume")).index, -1);

    manager->applyParameterValues (preset.getValues(), allParameterIds (*manager));

    // The loop covers the whole table, not just the parameters named above. A NaN would fail the
    // range checks too, since comparing with it is false either way.
    for (int i = 0; i < manager->getNumParameters(); ++i)
    {
        const auto* parameter = manager->getParameterAt (i);
        EXPECT_TRUE (std::isfinite (parameter->getValue())) << parameter->name;
        EXPECT_GE (parameter->getNormalisedValue(), 0.0f) << parameter->name;
        EXPECT_LE (parameter->getNormalisedValue(), 1.0f) << parameter->name;
    }
}

TEST_F (PresetDocument, deeplyNestedDocumentsAreRefusedWithoutCrashing)
{
    // The attribute value holds a ">" that does not end its tag, so nesting cannot be measured by
    // searching for that character alone.
    const auto nestedDocument = [] (int depth) {
        juce::String xml = "<Preset><Parameters><param name=\"FX\" value=\"1\"/></Parameters><ExtraData>";
        xml << juce::String::repeatedString ("<a x='>'>", depth) << juce::String::repeatedString ("</a>", depth);
        return xml + "</ExtraData></Preset>";
    };

    EXPECT_EQ (fromText (nestedDocument (100)).getNumValues(), 1) << "ordinary nesting still reads";
    // The valid value stands before the nested part, so a 0 shows that the document is refused as
    // a whole, not read up to the point where it gets too deep.
    EXPECT_EQ (fromText (nestedDocument (200000)).getNumValues(), 0);
    EXPECT_EQ (fromText (nestedDocument (200000), true).name, "Given") << "a header read never recurses";
}

TEST_F (PresetDocument, aFailedSaveKeepsThePreviousFile)
{
    TemporaryFolder temp;
    const auto file = temp.folder.getChildFile ("Keep.kvprs");
    ASSERT_TRUE (file.replaceWithText ("previous"));

    auto big = makeRichPreset();
    // The name and value attributes take at least 19 characters per entry, so a hundred entries
    // pass 1,900 bytes and go far over the 512-byte limit set below.
    for (int i = 0; i < 100; ++i)
        big.addValue ({ indexOf ("FX"), juce::String (i) });

    // A file-size limit makes the write fail half way, as a full disk would.
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit oldLimit {};
    getrlimit (RLIMIT_FSIZE, &oldLimit);
    rlimit smallLimit = oldLimit;
    // Lowering just the soft limit leaves the hard one alone, so the process is allowed to raise
    // it again afterwards.
    smallLimit.rlim_cur = 512;
    setrlimit (RLIMIT_FSIZE, &smallLimit);

    const bool saved = big.save (file, *manager);

    // The limit holds for the whole process, so it and the signal handler are put back before any
    // check can write output or leave the test.
    setrlimit (RLIMIT_FSIZE, &oldLimit);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_FALSE (saved);
    EXPECT_EQ (file.loadFileAsString(), "previous");
    // The first search skips hidden entries and the second adds files whose names start with a
    // dot, where a temporary file could hide. Keep.kvprs is the one entry that may remain.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*")
                   + temp.folder.getNumberOfChildFiles (juce::File::findFiles, ".*"),
               1)
        << "no temporary file left behind";

    EXPECT_FALSE (big.save (temp.folder.getChildFile ("no such folder/x.kvprs"), *manager));
    EXPECT_FALSE (big.save (temp.folder, *manager)) << "a folder is never replaced by a file";
    EXPECT_TRUE (temp.folder.isDirectory());
}

TEST_F (PresetDocument, valueLookupsAndSorting)
{
    Preset preset;
    preset.addValue ({ 7, "a" });
    preset.addValue ({ 2, "b" });
    preset.addValue ({ 7, "c" });
    // A null parameter is accepted and adds nothing, so the count below is 4: three values and FX.
    preset.addCurrentValue (nullptr);
    preset.addCurrentValue (manager->getParameter (indexOf ("FX")));

    EXPECT_EQ (preset.getNumValues(), 4);
    EXPECT_EQ (preset.getValue (-1), nullptr);
    EXPECT_EQ (preset.getValue (4), nullptr);
    // Index 7 was added twice, as "a" and as "c"; the lookup gives the one added first.
    EXPECT_EQ (preset.findValueByIndex (7).text, "a");
    // Comparing addresses shows that a miss returns the one shared empty value, so a caller can
    // hold the reference.
    EXPECT_EQ (&preset.findValueByIndex (99), &ParameterValue::empty());
    EXPECT_EQ (preset.findValueByIndex (indexOf ("FX")).text, manager->getParameterText (indexOf ("FX")));

    preset.sortByIndex();
    // The order is now 2, 7, 7, FX. FX comes last because its index is above 7.
    EXPECT_EQ (preset.getValue (0)->index, 2);
    EXPECT_EQ (preset.getValue (1)->index, 7);
    EXPECT_EQ (preset.getValue (3)->index, indexOf ("FX"));

}

TEST_F (PresetDocument, aNestedEditTravelsAsANamedPresetInsideExtraDataAndNothingDeeper)
{
    auto room = std::make_shared<Preset>();
    room->name = "Session Room";
    room->version = "1.0";
    room->addValue ({ indexOf ("Mic 1 X"), "12.34" });
    auto deeper = std::make_shared<Preset>();
    deeper->addValue ({ indexOf ("Mic 2 X"), "3" });
    // This makes a chain of three: the outer preset holds room, and room holds deeper. One step is
    // written, so "Mic 2 X" must not turn up in the text.
    room->nestedEdit = deeper;

    auto preset = makeRichPreset();
    preset.nestedEdit = room;
    const auto text = preset.toXmlString (*manager);
    // The nested preset has no file to be named after, so its name has to travel as an attribute.
    EXPECT_TRUE (text.contains ("<ExtraData>\r\n    <Preset name=\"Session Room\" version=\"1.0\">")) << text;
    EXPECT_FALSE (text.contains ("Mic 2 X")) << "an edit's own edit is not written";

    // The outer preset is called "Given" after this read, which is why the names are not compared,
    // while the nested one keeps its own.
    const auto read = fromText (text);
    expectSameDocument (read, preset);
    ASSERT_NE (read.nestedEdit, nullptr);
    EXPECT_EQ (read.nestedEdit->name, "Session Room");
    ASSERT_EQ (read.nestedEdit->getNumValues(), 1);
    EXPECT_EQ (read.nestedEdit->getValue (0)->text, "12.34");

    // A document nesting deeper is read one level deep; one without the element has no edit, and
    // a preset read again loses the edit it had.
    const auto deep = fromText ("<Preset><ExtraData><Preset name=\"A\"><param name=\"FX\" value=\"1\"/><ExtraData><Preset name=\"B\">"
                                "<param name=\"FX\" value=\"2\"/></Preset></ExtraData></Preset></ExtraData></Preset>");
    ASSERT_NE (deep.nestedEdit, nullptr);
    EXPECT_EQ (deep.nestedEdit->getValue (0)->text, "1") << "the legacy form of values reads too";
    EXPECT_EQ (deep.nestedEdit->nestedEdit, nullptr);
    auto again = read;
    // The pointer returned by parseXML() is a temporary that lives until the end of this
    // statement, long enough for readXml() to use the tree.
    again.readXml (juce::parseXML ("<Preset><Parameters/></Preset>").get(), *manager, false);
    EXPECT_EQ (again.nestedEdit, nullptr);
    EXPECT_EQ (fromText (text, true).nestedEdit, nullptr) << "a header read never reads it";
}
