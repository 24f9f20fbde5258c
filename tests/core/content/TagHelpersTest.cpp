/*
 * Tests the helpers that split tag text into a list, look for shared tags and take one list away
 * from another. Tags are compared exactly, upper and lower case included, in all of them.
 */
#include "core/content/TagHelpers.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray tagsOf (const juce::String& text)
{
    // The array starts with an old tag, so each case also shows that parseTags() replaces the
    // contents instead of adding to them.
    juce::StringArray out { "left over" };
    parseTags (out, text);
    return out;
}

juce::StringArray list (std::initializer_list<const char*> items)
{
    juce::StringArray out;
    for (auto* item : items)
        out.add (item);
    return out;
}
} // namespace

TEST (TagHelpers, parsingReadsThePlainAndTheGroupedForm)
{
    struct Case
    {
        const char* text;
        juce::StringArray expected;
    };

    // Any colon selects the grouped form, where parts without a colon are dropped and the first
    // colon ends the group name. In the last case "Loose|Space" is therefore the group name and
    // just "Hall" remains. The plain form keeps empty and repeated tags.
    const Case cases[] = {
        { "", {} },
        { "Hall", list ({ "Hall" }) },
        { "Hall|Bright", list ({ "Hall", "Bright" }) },
        { "Hall||Bright|", list ({ "Hall", "", "Bright", "" }) },
        { "Hall|hall|Hall", list ({ "Hall", "hall", "Hall" }) },
        { "Space:Hall|Room;Colour:Dark", list ({ "Hall", "Room", "Dark" }) },
        { "Space:Hall;Ungrouped;Colour:", list ({ "Hall" }) },
        { "Space:a:b|c", list ({ "a:b", "c" }) },
        { "Loose|Space:Hall;NoColon", list ({ "Hall" }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (tagsOf (c.text), c.expected) << c.text;
}

TEST (TagHelpers, anyTagMatchesExactlyAndNeverForAnEmptyWish)
{
    const auto item = list ({ "Hall", "Dark" });

    EXPECT_TRUE (containsAnyTag (item, list ({ "Room", "Dark" })));
    EXPECT_FALSE (containsAnyTag (item, list ({ "hall", "dark" })));
    EXPECT_FALSE (containsAnyTag (item, {}));
    EXPECT_FALSE (containsAnyTag ({}, list ({ "Hall" })));
}

TEST (TagHelpers, subtractingKeepsFirstOrderAndDropsDuplicates)
{
    // "c" is taken away, the second "b" and "a" are dropped as repeats, and "B" stays as a tag of
    // its own.
    EXPECT_EQ (subtractTags (list ({ "b", "a", "B", "b", "c", "a" }), list ({ "c" })), list ({ "b", "a", "B" }));
    EXPECT_EQ (subtractTags (list ({ "Mine", "Hall", "Mine", "hall", "Other" }), list ({ "Hall" })),
               list ({ "Mine", "hall", "Other" }));
    EXPECT_EQ (subtractTags (list ({ "Hall" }), list ({ "hall" })), list ({ "Hall" }));
    EXPECT_TRUE (subtractTags (list ({ "x", "x" }), list ({ "x" })).isEmpty());
}
