#pragma once

#include "skin/DefaultLookAndFeel.h"

/** The look-and-feel type of the browser windows. It draws as the default look-and-feel; having a
    type of its own lets the editor give browsers their own instance and lets the tag buttons'
    look-and-feel build on it. Message thread. */
class ContentBrowserLAF : public DefaultLookAndFeel
{
public:
    ContentBrowserLAF();
    ~ContentBrowserLAF() override;
};
