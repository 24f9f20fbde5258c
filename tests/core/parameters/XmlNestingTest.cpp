/*
 * Runs xmlNestsWithin over a table of short texts with a limit of two levels. The function only
 * measures how deeply elements are open at the same time and does not judge whether the text is
 * well formed, so some broken texts pass as well.
 */
#include "core/parameters/XmlNesting.h"

#include <gtest/gtest.h>

TEST (XmlNesting, onlyRealElementNestingCountsAgainstTheLimit)
{
    struct Case
    {
        const char* text;
        bool withinTwo;
        const char* why;
    };

    // The second and third cases differ only in the innermost element: <c/> adds no level and
    // stays at two, while <c></c> opens a third one and exceeds the limit.
    const Case cases[] = {
        { "<a><b/></a>", true, "a self-closing element adds no level" },
        { "<a><b><c/></b></a>", true, "two open levels" },
        { "<a><b><c></c></b></a>", false, "three open levels" },
        { "<a></a><b></b><c></c>", true, "closing tags give the level back" },
        { "<?xml version=\"1.0\"?><!DOCTYPE x><a><b/></a>", true, "declarations are no elements" },
        { "<a><!-- <b><c><d> --></a>", true, "markup inside a comment" },
        { "<a><![CDATA[<b><c><d>]]></a>", true, "markup inside CDATA" },
        { "<a x='>'><b y=\"/>\"><c/></b></a>", true, "'>' and '/>' inside quoted values" },
        { "<a x='/'><b><c>", false, "a '/' inside a value does not close the tag" },
        { "<a><b><c", true, "a text ending inside a tag leaves the judgement to the parser" },
        { "<a><!-- <b><c><d>", true, "an unterminated comment ends the scan" },
        { "", true, "an empty text" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (xmlNestsWithin (c.text, 2), c.withinTwo) << c.why << ": " << c.text;
}
