// What a skin build tells the skin's author: every element it skipped, every placeholder it showed
// and why, every include it refused and every colour that reads as fully transparent, each with
// its line in its document.

#include <gtest/gtest.h>

#include "skin/Skin.h"
#include "tests/widgets/WidgetFixtures.h"

namespace
{
    using Kind = SkinFinding::Kind;
}

// Checks the findings of one build in full: kind, element name, line and a part of the message, in
// document order.
TEST (SkinReport, NamesWhatTheBuildSkippedOrReplacedWithTheLineAndTheReason)
{
    WidgetFixtures::SkinWithStrips s;
    s.skin.addFile ("broken.png", juce::MemoryBlock ("not an image", 12));
    s.skin.addText ("main.zuntgui", R"(<?xml version="1.0"?>
<!-- <ImgKnob name="Commented"/> is no element -->
<PluginEditor gui_ver="10101">
  <Panel w="400" h="300">
    <controls>
      <ImgKnob name="Good" img="knob_101.png" param="Level"/>
      <Gizmo name="Mystery"/>
      <ImgKnob name="NoArt" img="nowhere_64.png"/>
      <ImgKnob name="Short" img="short_8.png"/>
      <ImgKnob name="Broken" img="broken.png"/>
      <ImgSlider name="Fader" h="80"/>
      <Include name="Self" source="main"/>
      <Include name="Gone" source="gone"/>
      <Label name="Faint" w="10" h="10" txtCol="FF0000" bkgCol="00000000"/>
    </controls>
  </Panel>
</PluginEditor>
)");

    // Findings do not fail the build: a panel comes back although nine are reported.
    ASSERT_NE (s.skin.createRootPanel ("main.zuntgui"), nullptr);

    // "Good" has no row because nothing was wrong with it, while "Faint" has two, one for each
    // colour. Each detail is only a fragment of the full message.
    const struct { Kind kind; const char* name; int line; const char* detail; } expected[] = {
        { Kind::unknownElement, "Mystery", 7, "no widget of this type" },
        { Kind::placeholder, "NoArt", 8, "missing image \"nowhere_64.png\"" },
        { Kind::placeholder, "Short", 9, "has 4 rows, fewer than its 8 frames" },
        { Kind::placeholder, "Broken", 10, "was refused" },
        { Kind::placeholder, "Fader", 11, "names no image" },
        { Kind::includeRefused, "Self", 12, "cycle" },
        { Kind::includeRefused, "Gone", 13, "no document \"gone.zuntgui\"" },
        { Kind::transparentColour, "Faint", 14, "txtCol=\"FF0000\" reads as fully transparent (fewer than eight digits" },
        { Kind::transparentColour, "Faint", 14, "bkgCol=\"00000000\"" },
    };

    // This refers to the skin's own report, which the next build starts anew, so it is read only
    // before that build.
    const auto& findings = s.skin.getReport().findings;
    // The loop indexes the expected rows by the number of findings, so a longer list must stop the
    // test here.
    ASSERT_EQ (findings.size(), std::size (expected));

    for (size_t i = 0; i < findings.size(); ++i)
    {
        SCOPED_TRACE (findings[i].describe());
        EXPECT_EQ (findings[i].kind, expected[i].kind);
        EXPECT_EQ (findings[i].elementName, expected[i].name);
        EXPECT_EQ (findings[i].line, expected[i].line);
        EXPECT_TRUE (findings[i].detail.contains (expected[i].detail));
    }

    // A new build starts a new report.
    s.skin.addText ("clean.zuntgui", R"(<PluginEditor gui_ver="10101"><Panel w="10" h="10"/></PluginEditor>)");
    // The same skin is used again, so findings left over from the first build would show.
    ASSERT_NE (s.skin.createRootPanel ("clean.zuntgui"), nullptr);
    EXPECT_TRUE (s.skin.getReport().isClean());
}

TEST (SkinReport, KeepsAThousandFindingsAndCountsTheRest)
{
    WidgetFixtures::SkinWithStrips s;
    s.skin.addText ("main.zuntgui", R"(<PluginEditor gui_ver="10101"><Panel><controls>)"
                                        + juce::String::repeatedString ("<Gizmo/>", 1500) + "</controls></Panel></PluginEditor>");

    ASSERT_NE (s.skin.createRootPanel ("main.zuntgui"), nullptr);
    EXPECT_EQ (s.skin.getReport().findings.size(), SkinReport::maxFindings);
    // Of 1500 findings 1000 are kept, and the other 500 are only counted.
    EXPECT_EQ (s.skin.getReport().notKept, 500);
    EXPECT_EQ (s.skin.getReport().findings.back().line, 1);
}
