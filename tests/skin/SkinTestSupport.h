#pragma once

#include "core/content/PackageBuilder.h"
#include "skin/ContainedComponent.h"
#include "skin/ParameterController.h"
#include "skin/Skin.h"
#include "skin/WidgetFactory.h"
#include "tests/core/content/ContentTestSupport.h"

#include <map>

namespace skin_test
{
    /** Stands in for a real widget in skin tests: placed and sized by its element, bound to its
        "param", decorated by its "Container". */
    struct StandIn : ContainedComponent, juce::Component, ParameterController
    {
        StandIn (const juce::ValueTree& element, Skin& skin)
        {
            setName (element["name"].toString());
            setBounds (element["x"], element["y"], element["w"], element["h"]);
            bindFromXml (element, skin.getContext());
            createContainer (element, *this);
        }
    };

    /** Registers StandIn under "StandIn" for the test's lifetime. */
    struct StandInType
    {
        WidgetFactory::ScopedType type { "StandIn", &WidgetFactory::construct<StandIn> };
    };

    inline juce::File fixtureSkinFolder (const juce::String& name)
    {
        return juce::File (KORVALIN_TEST_FIXTURES).getChildFile ("skins").getChildFile (name);
    }

    inline juce::MemoryBlock pngOf (int width, int height, juce::Colour colour = juce::Colours::orange)
    {
        juce::Image image (juce::Image::ARGB, width, height, false);
        image.clear (image.getBounds(), colour);
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return out.getMemoryBlock();
    }

    /** Writes a package signed with test key keyIndex holding the fixture folder's files (if any)
        and the extra entries, in that order. */
    inline void writeSkinPackage (const juce::File& target, const juce::String& fixture,
                                  const std::vector<std::pair<juce::String, juce::MemoryBlock>>& extra = {},
                                  int keyIndex = 0)
    {
        PackageBuilder builder;

        if (fixture.isNotEmpty())
            builder.addFolder (fixtureSkinFolder (fixture));

        for (auto& [name, bytes] : extra)
            builder.addEntry (name, bytes);

        builder.writePackage (target, content_test::testKeys (keyIndex).privateKey);
    }

    inline juce::MemoryBlock textBlock (const juce::String& text)
    {
        return { text.toRawUTF8(), text.getNumBytesAsUTF8() };
    }
}
