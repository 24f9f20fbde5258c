/*
 * Gives the content tests a host and real folders to work on without a plug-in. The host reduces a
 * slot to one parameter value plus its info: capturing copies both into a preset, loading takes
 * the value back out and logs the name and path. Each test gets its own temporary folder, with the
 * presets and the settings side by side below it.
 */
#pragma once

#include "core/content/ContentHost.h"
#include "core/content/Preset.h"
#include "core/parameters/ParameterManager.h"
#include "tests/core/content/ContentTestSupport.h"
#include "tests/core/content/ProductParameters.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace content_test
{
    /** Stands in for the plug-in object: a real parameter table, a settings folder, and a slot whose
        "state" is one parameter value that tests set. Records what was loaded. */
    class FakeContentHost : public ContentHost
    {
    public:
        explicit FakeContentHost (const juce::File& settings) : settingsFolder (settings) {}

        ParameterManager& getParameterManager() const override { return *manager; }
        juce::File getContentSettingsFolder (int contentType) override
        {
            // Each content type has its own subfolder, so type 0 lands in "settings/0".
            return settingsFolder.getChildFile (juce::String (contentType));
        }

        void capturePreset (Preset& preset, int /*slot*/) override
        {
            preset.addValue ({ manager->getParameterIndex ("Direct Volume"), slotValue });
            preset.setInfo (slotInfo);
        }

        void loadPreset (const Preset& preset, int /*slot*/) override
        {
            loadedNames.add (preset.name);
            loadedPaths.add (preset.info.path);
            // Only the value changes here; slotInfo stays as it was until setPresetSlotInfo is
            // called.
            slotValue = preset.findValueByIndex (manager->getParameterIndex ("Direct Volume")).text;
        }

        void restorePreset (const Preset& preset, int slot) override { loadPreset (preset, slot); }
        void setPresetSlotInfo (const PresetInfo& info, int) override { slotInfo = info; }
        bool isLoadedItem (const juce::String& sourceName, const juce::String& itemName, int) override
        {
            // The path has the form "User/Hall", so a source and item name match it in any letter
            // case.
            return slotInfo.path.equalsIgnoreCase (sourceName + "/" + itemName);
        }
        juce::String getPresetSlotVersion (int) const override { return "2"; }

        std::unique_ptr<ParameterManager> manager = makeProductParameters();
        juce::File settingsFolder;
        juce::String slotValue { "-3" };
        PresetInfo slotInfo;
        juce::StringArray loadedNames, loadedPaths;
    };

    /** A user folder, a settings folder and a host over them. */
    class ContentSourceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The browser creates both folders before it offers saving.
            host.getContentSettingsFolder (0).createDirectory();
            userFolder.createDirectory();
        }

        juce::File writeFile (const juce::File& folder, const juce::String& fileName, const juce::String& text)
        {
            folder.createDirectory();
            auto file = folder.getChildFile (fileName);
            file.replaceWithText (text);
            return file;
        }

        // The second parameter is unknown to the table on purpose: once a file has been read and
        // written again by the program, its absence shows that the rewrite happened.
        static juce::String presetText (const juce::String& tags = {}, const juce::String& volume = "-6")
        {
            return "<Preset tags=\"" + tags + "\" author=\"Ann\"><Parameters>"
                   "<Parameter name=\"Direct Volume\" value=\"" + volume + "\"/>"
                   "<Parameter name=\"No Such Parameter\" value=\"1\"/></Parameters></Preset>";
        }

        // Must stay declared before userFolder and host: members are initialised in declaration
        // order, and both take their paths from temp.folder.
        TemporaryFolder temp;
        juce::File userFolder { temp.folder.getChildFile ("Presets") };
        FakeContentHost host { temp.folder.getChildFile ("settings") };
    };
}
