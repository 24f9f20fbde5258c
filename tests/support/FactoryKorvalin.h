#pragma once

#include "effect/Korvalin.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <memory>

/** A Korvalin object set up as a host would have it, over the build's factory content and fresh
    per-user folders; stopping it deletes it and restores the temporary folders. Message thread. */
struct FactoryKorvalin
{
    FactoryKorvalin()
    {
        useTemporaryDataFolders();
        useFactoryContentAsAppData();
        plugin.reset (static_cast<Korvalin*> (createPlugin()));
        plugin->initEnvironment();
        plugin->initialize();
        plugin->finishInit();
        pumpPendingMessages();
    }

    ~FactoryKorvalin()
    {
        plugin->deleteEditor();
        plugin.reset();
        pumpPendingMessages();
        useTemporaryDataFolders();
    }

    Korvalin* operator->() const { return plugin.get(); }

    std::unique_ptr<Korvalin> plugin;
};
