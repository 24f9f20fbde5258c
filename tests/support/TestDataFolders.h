#pragma once

#include <juce_core/juce_core.h>

/** Points the plug-in's per-user and machine-wide data folders at fresh temporary folders for the
    whole test run (through the environment, so a bundle loaded in-process sees them too). Call
    before creating a plug-in. */
void useTemporaryDataFolders();

/** The temporary per-user data folder the plug-in uses during tests. */
juce::File getTestUserDataFolder();

/** Points the plug-in's machine-wide data folder at this build's factory content (its "Presets"
    folder holds "Presets.zuntpkg" and "ReverbModel.zuntpkg"), or at a fresh empty folder; the
    per-user folder goes to the temporary one unless the test has chosen another. */
void useFactoryContentAsAppData();
void useEmptyAppData();
