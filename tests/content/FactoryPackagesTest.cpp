/*
 * Reads the two built factory packages back and checks their contents against the parameter list
 * loaded from the embedded XML. Entries become name and XML document pairs, each document is
 * flattened to a map of value texts, and the fixture compares those texts with the matching
 * parameters. The packages are opened once and shared by the suite, while each test gets its own
 * parameter manager. The last test instead searches the built plug-in binary for the public key
 * text.
 */
#include <gtest/gtest.h>

#include "BinaryData.h"
#include "core/content/Package.h"
#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "tests/support/CleanStageValues.h"

#include <algorithm>
#include <map>
#include <memory>

// The packages the build signed, opened with the public key the build embedded: what a user's
// plug-in will see.
namespace
{
    // Both ends of each range are inclusive, so a preset sets 17 parameters and a room model sets
    // 46 - 17 + 1 = 30. The reverb model parameter, 16, is the last of the preset range.
    constexpr int firstPresetParameter = 0, lastPresetParameter = 16;
    constexpr int firstRoomParameter = 17, lastRoomParameter = 46;
    constexpr int reverbModelParameter = 16;

    // The document is null when the entry could not be read or parsed, and readValues dereferences
    // it without a check, so assert on it first.
    struct Item
    {
        juce::String name;
        std::unique_ptr<juce::XmlElement> document;
    };

    juce::File factoryPackage (const char* fileName)
    {
        return juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile (fileName);
    }

    std::vector<Item> readItems (const Package& package, const juce::String& extension)
    {
        std::vector<Item> items;

        for (auto& entryName : package.findEntries ("*" + extension, false, 0))
        {
            std::unique_ptr<juce::InputStream> stream (package.createEntryStream (entryName));
            auto text = stream != nullptr ? stream->readEntireStreamAsString() : juce::String();
            // An unreadable or malformed entry is still added, with a null document, so it counts
            // towards the number of items. The name loses the extension: "Clean Stage.kvprs"
            // becomes "Clean Stage".
            items.push_back ({ entryName.dropLastCharacters (extension.length()), juce::parseXML (text) });
        }

        return items;
    }

    // Collects the tags of all groups directly under the design's root. A missing entry or a root
    // other than "Filter" gives an empty list, which then makes every tag lookup fail.
    juce::StringArray designTags (const Package& package)
    {
        std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
        juce::StringArray tags;

        if (stream != nullptr)
            if (auto design = juce::parseXMLIfTagMatches (stream->readEntireStreamAsString(), "Filter"))
                for (auto* group : design->getChildIterator())
                    tags.addTokens (group->getStringAttribute ("tags"), "|", "");

        return tags;
    }

    /** The item's values as name -> text, in document order; duplicates are reported. */
    std::map<juce::String, juce::String> readValues (const Item& item)
    {
        std::map<juce::String, juce::String> values;

        if (auto* parameters = item.document->getChildByName ("Parameters"))
        {
            for (auto* param : parameters->getChildIterator())
            {
                // emplace keeps the first value and returns false for a repeated name, so a
                // duplicate fails the test without stopping the read.
                EXPECT_TRUE (values.emplace (param->getStringAttribute ("name"), param->getStringAttribute ("value")).second)
                    << item.name << " sets " << param->getStringAttribute ("name") << " twice";
            }
        }

        return values;
    }
}

class FactoryPackagesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        models = std::make_unique<Package> (factoryPackage ("ReverbModel.zuntpkg"));
        presets = std::make_unique<Package> (factoryPackage ("Presets.zuntpkg"));
    }

    static void TearDownTestSuite()
    {
        models.reset();
        presets.reset();
    }

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so the tests can use both
        // packages without checking them again.
        ASSERT_TRUE (models->isValid()) << "the reverb-model package is missing or not signed with the embedded key";
        ASSERT_TRUE (presets->isValid()) << "the preset package is missing or not signed with the embedded key";
        manager.load();
    }

    /** Checks that every value names a parameter in [first, last], that each of them is set, and
        that each text is the parameter's own text for a value in its range (a text the parameter
        would clamp, or does not know, comes back changed). */
    void expectSetsEveryParameterInRange (const Item& item, int first, int last)
    {
        auto values = readValues (item);
        // Together with the lookups below, the count rules out names from outside the range: if
        // all 30 room parameters are found and the map holds 30 entries, none is left over.
        EXPECT_EQ ((int) values.size(), last - first + 1) << item.name;

        for (int index = first; index <= last; ++index)
        {
            auto* parameter = manager.getParameter (index);
            // This leaves only the helper, not the calling test, which goes on with its next item.
            ASSERT_NE (parameter, nullptr);
            auto found = values.find (parameter->name);

            if (found == values.end())
            {
                ADD_FAILURE() << item.name << " does not set " << parameter->name;
                continue;
            }

            // The text is tried on a clone, so the manager's own parameter keeps its value for the
            // next item.
            std::unique_ptr<Parameter> probe (parameter->clone (index, parameter->name));
            probe->setValueFromText (found->second, false);
            // The comparison is by text, so a value written differently from how the parameter
            // prints it fails even if the number is the same.
            EXPECT_EQ (probe->getText(), found->second) << item.name << ": " << parameter->name;
        }
    }

    static inline std::unique_ptr<Package> models, presets;
    ParameterManager manager { KorvalinResources::KorvalinParameters_xml,
                               KorvalinResources::KorvalinParameters_xmlSize };
};

TEST_F (FactoryPackagesTest, BothPackagesHoldTheLibraryAndADescriptor)
{
    // These are lower limits, so adding items to the library does not break the test.
    EXPECT_GE (readItems (*models, ".kvrvrb").size(), 12u);
    EXPECT_GE (readItems (*presets, ".kvprs").size(), 24u);

    for (auto* package : { models.get(), presets.get() })
    {
        EXPECT_EQ (package->getDescriptor().product, "Korvalin");
        EXPECT_TRUE (package->containsEntry (".filter"));
    }
}

TEST_F (FactoryPackagesTest, EveryItemIsAPresetDocumentForTheProductWithTagsAuthorAndDescription)
{
    for (auto [package, extension] : { std::pair (models.get(), ".kvrvrb"), std::pair (presets.get(), ".kvprs") })
    {
        auto tagsInDesign = designTags (*package);

        for (auto& item : readItems (*package, extension))
        {
            ASSERT_NE (item.document, nullptr) << item.name << " is not XML";
            EXPECT_TRUE (item.document->hasTagName ("Preset")) << item.name;
            EXPECT_EQ (item.document->getStringAttribute ("application"), "Korvalin") << item.name;
            EXPECT_TRUE (item.document->getStringAttribute ("author").isNotEmpty()) << item.name;
            EXPECT_TRUE (item.document->getStringAttribute ("desc").isNotEmpty()) << item.name;

            // A text such as "Midsize|Medium" gives two tags, and each must appear in the
            // package's own filter design.
            auto tags = juce::StringArray::fromTokens (item.document->getStringAttribute ("tags"), "|", "");
            EXPECT_FALSE (tags.isEmpty()) << item.name;

            for (auto& tag : tags)
                EXPECT_TRUE (tagsInDesign.contains (tag)) << item.name << ": the filter design has no group for " << tag;
        }
    }
}

TEST_F (FactoryPackagesTest, EveryModelSetsAllRoomParametersInsideTheirRanges)
{
    for (auto& item : readItems (*models, ".kvrvrb"))
    {
        ASSERT_NE (item.document, nullptr) << item.name;
        EXPECT_EQ (item.document->getStringAttribute ("version"), "1.0") << item.name;
        expectSetsEveryParameterInRange (item, firstRoomParameter, lastRoomParameter);
    }
}

TEST_F (FactoryPackagesTest, EveryPresetSetsTheMixParametersAndNamesAModelThatExists)
{
    auto* modelName = manager.getParameter (reverbModelParameter);
    ASSERT_NE (modelName, nullptr);

    for (auto& item : readItems (*presets, ".kvprs"))
    {
        ASSERT_NE (item.document, nullptr) << item.name;
        expectSetsEveryParameterInRange (item, firstPresetParameter, lastPresetParameter);

        // The map is a temporary, so the text must be copied out of it; a reference would dangle
        // after this line. A preset that lacks the name yields an empty text here and has already
        // been reported by the range check.
        auto named = readValues (item)[modelName->name];
        std::unique_ptr<juce::InputStream> model (models->createEntryStream (named + ".kvrvrb"));
        EXPECT_NE (model, nullptr) << item.name << " names the reverb model \"" << named
                                   << "\", which the package does not hold";
    }
}

TEST_F (FactoryPackagesTest, CleanStageHoldsTheValuesOfTheDefaultState)
{
    for (auto& item : readItems (*presets, ".kvprs"))
    {
        if (item.name != "Clean Stage")
            continue;

        // Whole maps are compared, so an extra or missing name fails just as a changed value does.
        EXPECT_EQ (readValues (item), cleanStageValues());
        EXPECT_EQ (item.document->getStringAttribute ("tags"), "Midsize|Medium");
        return;
    }

    FAIL() << "the factory presets have no \"Clean Stage\"";
}

TEST_F (FactoryPackagesTest, APackageFromThisBuildIsRefusedWithoutTheEmbeddedKey)
{
    auto otherKey = juce::RSAKey ("11,a9f1b2c3d4e5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f");
    // SetUp has already opened this same file with the embedded key, so the refusal comes from the
    // key and not from a missing file.
    EXPECT_FALSE (Package (factoryPackage ("Presets.zuntpkg"), otherKey).isValid());
    EXPECT_TRUE (getPackagePublicKey().isValid());
}

TEST_F (FactoryPackagesTest, ThePluginBundleCarriesTheKeyThatVerifiesThePackages)
{
    auto binaries = juce::File (KORVALIN_VST3_BUNDLE_PATH).getChildFile ("Contents/x86_64-linux")
                        .findChildFiles (juce::File::findFiles, false, "*.so");
    // Exactly one library is required, so the file loaded below is certain to be the plug-in
    // binary found in this Linux folder.
    ASSERT_EQ (binaries.size(), 1);

    juce::MemoryBlock binary;
    ASSERT_TRUE (binaries[0].loadFileAsData (binary));
    const juce::String keyText (getPackagePublicKeyText());
    // An empty text would be found at the very start of the binary, and the search below would
    // then prove nothing.
    ASSERT_TRUE (keyText.isNotEmpty());
    const auto* bytes = static_cast<const char*> (binary.getData());
    const auto* end = bytes + binary.getSize();
    // std::search returns the end when nothing matches. The byte count leaves out the terminating
    // null, so only the key's characters have to appear in one unbroken run.
    EXPECT_NE (std::search (bytes, end, keyText.toRawUTF8(), keyText.toRawUTF8() + keyText.getNumBytesAsUTF8()), end);
}
