// Factory packages signed by another build's key, as a user gets them who installs the packages of
// one build beside the bundle of another: the plug-in runs without them, and says so where the user
// looks (its log, the host tool's summary, the browsers' sources).
#include "browser/SourcesManager.h"
#include "core/content/PackageBuilder.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryFolder.h"
#include "tests/support/TestDataFolders.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
/** An AppData folder whose "Presets" folder holds both factory packages, made from this build's
    content sources but signed with a key of their own. */
struct ForeignAppData
{
    ForeignAppData()
    {
        juce::RSAKey publicKey, privateKey;
        juce::RSAKey::createKeyPair (publicKey, privateKey, 256);
        const juce::File sources (KORVALIN_CONTENT_SOURCE_DIR);
        for (const auto& [folder, package] : { std::pair ("ReverbModels", "ReverbModel.zuntpkg"),
                                               std::pair ("Presets", "Presets.zuntpkg") })
        {
            PackageBuilder builder;
            built = builder.addFolder (sources.getChildFile (folder))
                    && builder.writePackage (temp.folder.getChildFile ("Presets").getChildFile (package), privateKey)
                    && built;
        }
    }

    TemporaryFolder temp;
    bool built = true;
};

struct CapturedLog : juce::Logger
{
    CapturedLog() { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (nullptr); }
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::StringArray lines;
};

const char* const reason = "signature does not match this plug-in's key";
} // namespace

TEST (ForeignFactoryContent, ThePluginLogsEachRefusedPackageAndTheBrowsersSourcesShowItRefusedWithTheReason)
{
    ForeignAppData appData;
    ASSERT_TRUE (appData.built);
    useTemporaryDataFolders();
    ::setenv ("KORVALIN_APPDATA_DIR", appData.temp.folder.getFullPathName().toRawUTF8(), 1);

    CapturedLog log;
    auto plugin = startKorvalin();

    for (const auto* package : { "Presets.zuntpkg", "ReverbModel.zuntpkg" })
    {
        SCOPED_TRACE (package);
        const auto line = std::find_if (log.lines.begin(), log.lines.end(),
                                        [package] (const juce::String& l) { return l.contains (package); });
        ASSERT_NE (line, log.lines.end()) << log.lines.joinIntoString ("\n");
        EXPECT_TRUE (line->contains ("is refused")) << *line;
        EXPECT_TRUE (line->contains (reason)) << *line;
    }

    // Both browsers: the presets' (factory and user) and the reverb models' (factory only).
    for (int slot : { 0, 1 })
    {
        SCOPED_TRACE ("content type " + juce::String (slot));
        auto* factory = plugin->getFactoryContent (slot);
        ASSERT_NE (factory, nullptr);
        SourcesManager manager (*plugin);
        manager.addSources ({ factory, plugin->getUserContent (slot) });
        ASSERT_GE (manager.getNumRows(), 1);
        EXPECT_EQ (manager.getRow (0)->getButtonText(), "Factory (refused)");
        EXPECT_TRUE (manager.getRow (0)->getTooltip().startsWith ("Refused: ")) << manager.getRow (0)->getTooltip();
        EXPECT_TRUE (manager.getRow (0)->getTooltip().contains (reason)) << manager.getRow (0)->getTooltip();
        if (slot == 0)
        {
            EXPECT_EQ (manager.getRow (1)->getButtonText(), "User");
            EXPECT_EQ (manager.getRow (1)->getTooltip(), juce::String());
        }
    }

    plugin.reset();
    pumpPendingMessages();
    useTemporaryDataFolders();
}

TEST (ForeignFactoryContent, TheHostToolsRenderSummarySaysWhichPackageThePluginRefusedAndWhy)
{
    ForeignAppData appData;
    ASSERT_TRUE (appData.built);
    const auto preset = juce::File (KORVALIN_CONTENT_SOURCE_DIR).getChildFile ("Presets/Cathedral Pad.kvprs");

    // With this build's packages the plug-in has nothing to report.
    for (const bool foreign : { true, false })
    {
        SCOPED_TRACE (foreign ? "another build's packages" : "this build's packages");
        useTemporaryDataFolders();
        if (foreign)
            ::setenv ("KORVALIN_APPDATA_DIR", appData.temp.folder.getFullPathName().toRawUTF8(), 1);
        else
            useFactoryContentAsAppData();
        const auto run = runTool ("korvalin-host", { "render", KORVALIN_VST3_BUNDLE_PATH, "--impulse", "--seconds", "0.1",
                                                     "--preset", preset.getFullPathName() });
        useTemporaryDataFolders();
        ASSERT_EQ (run.exitCode, 0) << run.output;

        const auto summary = run.output.fromFirstOccurrenceOf ("rendered ", false, false);
        if (foreign)
        {
            EXPECT_TRUE (summary.contains ("the plug-in reported: Korvalin: the factory package")) << run.output;
            EXPECT_TRUE (summary.contains ("ReverbModel.zuntpkg")) << run.output;
            EXPECT_TRUE (summary.contains (reason)) << run.output;

            // Told once as it happens, though the host makes one instance to scan the bundle and
            // another to use it.
            for (const auto* package : { "Presets.zuntpkg", "ReverbModel.zuntpkg" })
            {
                int told = 0;
                for (const auto& line : juce::StringArray::fromLines (run.output))
                    told += line.startsWith ("Korvalin: the factory package") && line.contains (package) ? 1 : 0;
                EXPECT_EQ (told, 1) << package << "\n" << run.output;
            }
        }
        else
        {
            EXPECT_FALSE (summary.contains ("the plug-in reported")) << run.output;
        }
    }
}
