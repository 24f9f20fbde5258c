/*
 * A flag set before the asynchronous trigger decides whether the callback runs.
 */
#include "core/content/AsyncNotification.h"

void AsyncNotification::post()
{
    pending.exchange (1);
    triggerAsyncUpdate();
}

void AsyncNotification::handleAsyncUpdate()
{
    if (pending.exchange (0) == 1 && callback)
        callback();
}
