// Sizes from a skin go through the one limited reader, whichever widget reads them: a skin that
// asks for two billion pixels gets the largest size a skin may give.

#include <gtest/gtest.h>

#include "skin/SkinAttributes.h"
#include "tests/widgets/WidgetFixtures.h"

using namespace WidgetFixtures;

TEST (WidgetSizeLimits, EveryWidgetReadsPositionsAndSizesWithinTheSkinLimits)
{
    SkinWithStrips s;
    constexpr int most = SkinLimits::maxExtent;

    const struct { const char* xml; juce::Rectangle<int> bounds; } cases[] = {
        { R"(<RoomVisualizer x="-2000000000" y="7" w="2000000000" h="2000000000"/>)", { -most, 7, most, most } },
        { R"(<ImgSlider x="1" y="2" thumb="lamp_11.png" h="2000000000"/>)", { 1, 2, 10, most } },
        { R"(<ImgSlider style="Horizontal" thumb="lamp_11.png" w="2000000000"/>)", { 0, 0, most, 110 } },
        { R"(<ImgMixer w="2000000000" h="-5"/>)", { 0, 0, most, 100 } },
        { R"(<ImgKeyboard x="99999999999" w="2000000000" h="2000000000"/>)", { most, 0, most, most } },
    };

    for (const auto& c : cases)
    {
        auto widget = s.build<juce::Component> (c.xml);
        ASSERT_NE (widget, nullptr) << c.xml;
        EXPECT_EQ (widget->getBounds(), c.bounds) << c.xml;
    }
}
