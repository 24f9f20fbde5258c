#include <gtest/gtest.h>

#include "core/content/TagHelpers.h"

TEST (TagHelpersTest, TagTextsSplitInPlainAndGroupedForms)
{
    struct Case { const char* text; juce::StringArray tags; };
    const Case cases[] =
    {
        { "",                             {} },
        { "Hall",                         { "Hall" } },
        { "Hall|Plate",                   { "Hall", "Plate" } },
        { "Hall||Plate",                  { "Hall", "", "Plate" } },
        { "Hall|Hall",                    { "Hall", "Hall" } },
        { "Space:Hall|Plate;Size:Big",    { "Hall", "Plate", "Big" } },
        { "Space:Hall:Large|Room",        { "Hall:Large", "Room" } },
        { "Loose|Space:Hall;NoColon",     { "Hall" } },
    };

    for (auto& testCase : cases)
    {
        juce::StringArray out { "left over" };
        parseTags (out, testCase.text);
        EXPECT_EQ (out, testCase.tags) << testCase.text;
    }
}

TEST (TagHelpersTest, TagComparisonsAreExact)
{
    EXPECT_TRUE (containsAnyTag ({ "Hall", "Big" }, { "Plate", "Big" }));
    EXPECT_FALSE (containsAnyTag ({ "Hall" }, { "hall" }));
    EXPECT_FALSE (containsAnyTag ({ "Hall" }, {}));

    EXPECT_EQ (subtractTags ({ "Mine", "Hall", "Mine", "hall", "Other" }, { "Hall" }),
               juce::StringArray ({ "Mine", "hall", "Other" }));
}
