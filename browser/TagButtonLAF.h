#pragma once

#include "browser/ContentBrowserLAF.h"

/** The look-and-feel of tag chips and All/Any switches: text keeps a quarter of the height from
    each side, so a chip sized to its text is its text width plus half its height. Message thread. */
class TagButtonLAF : public ContentBrowserLAF
{
public:
    float getButtonTextIndentFactor() override { return 0.25f; }
};
