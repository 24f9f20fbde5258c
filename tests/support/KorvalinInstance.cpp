/*
 * Runs the start-up calls in their order and delivers pending messages before handing the caller
 * ownership.
 */
#include "tests/support/KorvalinInstance.h"

#include "tests/support/MessagePump.h"

std::unique_ptr<Korvalin> startKorvalin()
{
    std::unique_ptr<Korvalin> plugin (static_cast<Korvalin*> (createPlugin()));
    plugin->initEnvironment();
    plugin->initialize();
    plugin->finishInit();
    pumpPendingMessages();
    return plugin;
}
