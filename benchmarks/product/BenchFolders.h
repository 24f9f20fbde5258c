#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

/** The build's signed factory content and skins stand in for the installed AppData folder; user
    settings go to the given throw-away folder. Call before making a plug-in. */
inline void useBuildContentFolders (const juce::File& userData)
{
    ::setenv ("KORVALIN_APPDATA_DIR", juce::File (KORVALIN_FACTORY_CONTENT_DIR).getParentDirectory().getFullPathName().toRawUTF8(), 1);
    ::setenv ("KORVALIN_USERDATA_DIR", userData.getFullPathName().toRawUTF8(), 1);
}
