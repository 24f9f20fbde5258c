#pragma once

#include "widgets/ImageStrip.h"

#include <juce_data_structures/juce_data_structures.h>

class Skin;

/** A widget that takes further strips named by skin attributes besides its "img". Message thread. */
class ImageStrippable
{
public:
    virtual ~ImageStrippable() = default;

    virtual void setImageStrip (const juce::String& attributeName, const ImageStrip& strip) = 0;

    /** Reads the strip the attribute names and hands it to setImageStrip; nothing when the element
        lacks the attribute. */
    void loadImageStrip (const juce::ValueTree& element, Skin& skin, const juce::String& attributeName);
};
