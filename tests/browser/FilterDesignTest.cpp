/*
 * Checks the filter design as data: reading it from XML and files, writing it back, merging,
 * editing, comparing and joining. Text from outside passes through designFromText, which applies
 * the merge rule and the caps on groups and tags, and returns an empty design when it refuses the
 * input. The merge rule drops a whole group if its name or one of its tags is taken, and keeps the
 * unnamed group last. Tests build small designs directly with the helpers, which skip that rule,
 * and compare them as one line of text.
 */
#include "browser/FiltersEditor.h"
#include "core/content/Package.h"
#include "core/xml/SafeFile.h"
#include "tests/support/DoublingCost.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

namespace
{
    // The all flag defaults to 0, which the writer leaves out of the XML.
    TagGroup group (const char* name, const juce::String& tags, int all = 0)
    {
        TagGroup g;
        g.name = name;
        g.tags = juce::StringArray::fromTokens (tags, "|", {});
        g.all = all;
        return g;
    }

    // Adds groups unchecked, so a test can also set up designs the merge rule would refuse, such
    // as one tag in two groups.
    FilterDesign design (std::initializer_list<TagGroup> groups, const char* name = "")
    {
        FilterDesign d;
        d.name = name;
        for (auto& g : groups)
            d.groups.add (g);
        return d;
    }

    /** "name=tag|tag" per group, joined with "; ": what a reader of the panel sees. */
    juce::String describe (const FilterDesign& d)
    {
        juce::StringArray parts;
        for (auto& g : d.groups)
            parts.add (g.name + (g.all == 1 ? "(all)" : "") + "=" + g.tags.joinIntoString ("|"));
        return parts.joinIntoString ("; ");
    }

    /** A "Filter" document of numGroups groups "G<i>" with tagsPerGroup tags "t<i>.<k>" each,
        after an unnamed group, so that every group read lands before it. */
    juce::String filterText (int numGroups, int tagsPerGroup)
    {
        // A stream, as a String grows by copying itself whole.
        juce::MemoryOutputStream text;
        // The extra group and its one tag count towards the caps: the text holds numGroups + 1
        // groups and numGroups * tagsPerGroup + 1 tags.
        text << "<Filter name='Big'><group name='' tags='loose'/>";

        for (int i = 0; i < numGroups; ++i)
        {
            juce::StringArray tags;
            // The group number is part of the tag, as in "t3.0", so no two groups overlap and the
            // merge rule drops none of them.
            for (int k = 0; k < tagsPerGroup; ++k)
                tags.add ("t" + juce::String (i) + "." + juce::String (k));
            text << "<group name='G" << i << "' tags='" << tags.joinIntoString ("|") << "'/>";
        }

        text << "</Filter>";
        return text.toUTF8();
    }
}

// Reads the design inside the shipped package, saves it as a user file and reads it again, then
// looks at the exact bytes written.
TEST (FilterDesign, theFactoryPackageDesignReadsAsItsFourGroupsAndWritesBackTheSame)
{
    Package package (juce::File (KORVALIN_FACTORY_CONTENT_DIR).getChildFile ("Presets.zuntpkg"));
    ASSERT_TRUE (package.isValid());
    // The caller owns the returned stream, so it goes straight into a unique_ptr.
    std::unique_ptr<juce::InputStream> stream (package.createEntryStream (".filter"));
    ASSERT_NE (stream, nullptr);

    auto factory = FiltersEditor::designFromText (stream->readEntireStreamAsString());
    EXPECT_EQ (factory.name, "Factory Presets");
    EXPECT_EQ (designGroupNames (factory), juce::StringArray ({ "Size", "Decay", "Source", "Space" }));
    EXPECT_EQ (factory.groups[3].tags, juce::StringArray ({ "Booth", "Studio", "Hall", "Church", "Odd Room" }));

    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("User.filter");
    ASSERT_TRUE (FiltersEditor::saveDesignFile (factory, file));
    auto reread = FiltersEditor::readDesignFile (file);
    // The name needs its own check, because designsEqual does not compare names of designs.
    EXPECT_TRUE (designsEqual (reread, factory));
    EXPECT_EQ (reread.name, factory.name);

    // Loaded as raw bytes, so the line ends are seen as they are on disk.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The first LF must sit right after the first CR. Text without line breaks fails too, as -1 is
    // not -1 + 1. The next check finds a lone LF further down.
    EXPECT_EQ (text.indexOf ("\n"), text.indexOf ("\r\n") + 1) << "lines end in CR LF";
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_TRUE (text.contains ("<group name=\"Size\" tags=\"Tiny|Small|Midsize|Large|Huge\"/>"));
}

// The exact strings pin the attribute order name, tags, all, and that all is written only when
// set.
TEST (FilterDesign, xmlFormKeepsAttributeOrderFlagsAndEmptyGroups)
{
    auto d = design ({ group ("Mood", "Dark|Warm", 1), group ("Empty", ""), group ("", "Odd") }, "Mine");
    auto text = FiltersEditor::writeDesignFile (d);

    EXPECT_TRUE (text.contains ("<Filter name=\"Mine\">"));
    EXPECT_TRUE (text.contains ("<group name=\"Mood\" tags=\"Dark|Warm\" all=\"1\"/>"));
    EXPECT_TRUE (text.contains ("<group name=\"Empty\" tags=\"\"/>"));
    EXPECT_TRUE (text.contains ("<group name=\"\" tags=\"Odd\"/>"));
    // A design without a name gets no name attribute, whereas an unnamed group is written with
    // name="".
    EXPECT_FALSE (FiltersEditor::writeDesignFile (design ({})).contains ("name="));

    auto back = FiltersEditor::designFromText (text);
    EXPECT_EQ (describe (back), "Mood(all)=Dark|Warm; Empty=; =Odd") << "an empty tags attribute is no tag at all";
}

TEST (FilterDesign, readingAppliesTheMergeRuleAndRefusesDamagedInput)
{
    struct Case { const char* text; const char* expected; };
    // In the first row, the group C shows three things: the element's own name does not matter,
    // ';' separates tags as '|' does, and a prefix up to ':' is cut, so "g:Q|R;h:T" gives Q, R and
    // T. The flag accepts "true" as well as a number. A wrong root element, an unclosed root or a
    // DOCTYPE gives an empty design, even where a group inside is well formed.
    const Case cases[] = {
        // A repeated name in other letter case, and a group overlapping an earlier group's tags, drop whole.
        { "<Filter><group name='Size' tags='S|M'/><group name='size' tags='X'/><group name='B' tags='M|Z'/>"
          "<anything name='C' tags='g:Q|R;h:T'/></Filter>",
          "Size=S|M; C=Q|R|T" },
        { "<Filter><group name='A' tags='x' all='0'/><group name='B' tags='y' all='true'/></Filter>", "A=x; B(all)=y" },
        { "<NotAFilter><group name='A' tags='x'/></NotAFilter>", "" },
        { "<Filter><group name='A' tags='x'/>", "" },
        { "not xml at all", "" },
        { "", "" },
        { "<!DOCTYPE x [<!ENTITY a 'b'>]><Filter><group name='A' tags='x'/></Filter>", "" },
    };

    for (auto& c : cases)
        EXPECT_EQ (describe (FiltersEditor::designFromText (c.text)), c.expected) << c.text;

    TemporaryFolder temp;
    // A missing file reads as an empty design, the same result as damaged content.
    EXPECT_TRUE (FiltersEditor::readDesignFile (temp.folder.getChildFile ("missing.filter")).groups.isEmpty());
    auto binary = temp.folder.getChildFile ("User.filter");
    // The length is passed because the data contains a zero byte, which would end a C string
    // early.
    binary.replaceWithData ("\xff\xfe\x00<Filter", 9);
    EXPECT_TRUE (FiltersEditor::readDesignFile (binary).groups.isEmpty());
}

// Covers mergeTagGroup on a design with an unnamed group, and addTagGroup on one without.
TEST (FilterDesign, mergeRuleKeepsTheUnnamedGroupLast)
{
    auto withUnnamed = design ({ group ("A", "a"), group ("", "u") });
    // B goes in before the unnamed group. Then "b" is refused for its name, and C is refused whole
    // because A has the tag a, so z is lost as well. An empty group has no tags to clash and is
    // accepted.
    mergeTagGroup (withUnnamed, group ("B", "b"));
    mergeTagGroup (withUnnamed, group ("b", "c"));
    mergeTagGroup (withUnnamed, group ("C", "a|z"));
    mergeTagGroup (withUnnamed, group ("Empty", ""));
    EXPECT_EQ (describe (withUnnamed), "A=a; B=b; Empty=; =u");

    auto named = design ({ group ("A", "a") });
    // Without an unnamed group the new one is simply appended; the last argument sets its all
    // flag.
    addTagGroup (named, "B", { "b" }, true);
    EXPECT_EQ (describe (named), "A=a; B(all)=b");
}

TEST (FilterDesign, queriesAndComparisons)
{
    // The tag y is in two groups on purpose: designTags lists it once, at its first place.
    auto d = design ({ group ("A", "x|y"), group ("B", "y|z"), group ("", "") }, "State");
    EXPECT_EQ (designTags (d), juce::StringArray ({ "x", "y", "z" }));
    EXPECT_EQ (designGroupNames (d), juce::StringArray ({ "A", "B", "" }));

    auto unnamedCopy = d;
    unnamedCopy.name = {};
    EXPECT_TRUE (designsEqual (d, unnamedCopy));

    // Three near copies that must count as different: a changed flag, the same tags in another
    // order, and a group name in other letter case.
    auto flagged = d;
    flagged.groups.getReference (0).all = 1;
    auto reordered = d;
    reordered.groups.getReference (0).tags = { "y", "x" };
    auto renamed = d;
    renamed.groups.getReference (1).name = "b";
    EXPECT_FALSE (designsEqual (d, flagged));
    EXPECT_FALSE (designsEqual (d, reordered));
    EXPECT_FALSE (designsEqual (d, renamed));

    // An empty list matches nothing, and tags are compared with letter case, unlike names in the
    // merge rule.
    EXPECT_FALSE (containsAnyTag ({ "x" }, {}));
    EXPECT_TRUE (containsAnyTag ({ "x", "y" }, { "q", "y" }));
    EXPECT_FALSE (containsAnyTag ({ "x" }, { "X" }));

    // The result keeps the order of the first list, not the second, and the repeated a is reduced
    // to one.
    juce::StringArray tags { "a", "b", "a", "c" };
    intersectTags (tags, { "c", "a" });
    EXPECT_EQ (tags, juce::StringArray ({ "a", "c" }));
    intersectTags (tags, {});
    EXPECT_TRUE (tags.isEmpty());
}

// Runs one edit per row on a fresh copy of base and checks the return value and the resulting
// design separately.
TEST (FilterDesign, editsChangeOnlyWhatTheyMayAndSaySo)
{
    // Pad and pad differ only in letter case, which shows the edits that ignore case and those
    // that do not.
    auto base = design ({ group ("Size", "Small|Large"), group ("Empty", ""), group ("Mood", "Pad|pad|Dark") });

    struct Case
    {
        const char* what;
        std::function<bool (FilterDesign&)> edit;
        bool changed;
        // A null pointer means the design must still equal base.
        const char* expected;
    };

    // Groups are found ignoring case for rename, remove and move, but exactly in addTagsToGroup
    // and removeGroupsNamed. Adding to "size" therefore finds no group, tries to make a new one,
    // and the merge rule refuses it because Size exists: the call returns true while the design
    // stays as it was. Adding Small and Tiny to Size adds just Tiny. A null target group in
    // moveTagToGroup removes the tag. The restrict and removeGroupsNamed rows return true
    // themselves, so there only the design is tested.
    const Case cases[] = {
        { "rename group ignoring case", [] (auto& d) { return renameTagGroup (d, "size", "Dimension"); }, true,
          "Dimension=Small|Large; Empty=; Mood=Pad|pad|Dark" },
        { "rename missing group", [] (auto& d) { return renameTagGroup (d, "Nope", "X"); }, false, nullptr },
        { "remove empty group", [] (auto& d) { return removeTagGroup (d, "EMPTY"); }, true,
          "Size=Small|Large; Mood=Pad|pad|Dark" },
        { "remove group with tags", [] (auto& d) { return removeTagGroup (d, "Size"); }, false, nullptr },
        { "move first group up", [] (auto& d) { return moveTagGroup (d, "Size", -1); }, false, nullptr },
        { "move last group down", [] (auto& d) { return moveTagGroup (d, "Mood", 1); }, false, nullptr },
        { "move by nothing", [] (auto& d) { return moveTagGroup (d, "Size", 0); }, false, nullptr },
        { "move first group down", [] (auto& d) { return moveTagGroup (d, "size", 1); }, true,
          "Empty=; Size=Small|Large; Mood=Pad|pad|Dark" },
        { "rename tag", [] (auto& d) { return renameTag (d, "Large", "Big"); }, true,
          "Size=Small|Big; Empty=; Mood=Pad|pad|Dark" },
        { "rename tag onto a tag of its group", [] (auto& d) { return renameTag (d, "Pad", "Dark"); }, false, nullptr },
        { "rename missing tag", [] (auto& d) { return renameTag (d, "Huge", "Big"); }, false, nullptr },
        { "remove tag removes every case variant", [] (auto& d) { return moveTagToGroup (d, "Pad", nullptr); }, true,
          "Size=Small|Large; Empty=; Mood=Dark" },
        { "move tag to another group", [] (auto& d) { return moveTagToGroup (d, "Dark", &d.groups.getReference (1)); }, true,
          "Size=Small|Large; Empty=Dark; Mood=Pad|pad" },
        { "move missing tag", [] (auto& d) { return moveTagToGroup (d, "Huge", nullptr); }, false, nullptr },
        { "add tags to exact group", [] (auto& d) { return addTagsToGroup (d, { "Small", "Tiny" }, "Size"); }, true,
          "Size=Small|Large|Tiny; Empty=; Mood=Pad|pad|Dark" },
        { "add tags to other-case group: refused by the merge rule", [] (auto& d) { return addTagsToGroup (d, { "Tiny" }, "size"); },
          true, nullptr },
        { "add tags to a new group", [] (auto& d) { return addTagsToGroup (d, { "Bright" }, "Colour"); }, true,
          "Size=Small|Large; Empty=; Mood=Pad|pad|Dark; Colour=Bright" },
        { "add no tags", [] (auto& d) { return addTagsToGroup (d, {}, "Size"); }, false, nullptr },
        { "restrict keeping empty groups", [] (auto& d) { restrictToTags (d, { "Large", "Dark" }, false); return true; }, true,
          "Size=Large; Empty=; Mood=Dark" },
        { "restrict dropping empty groups", [] (auto& d) { restrictToTags (d, { "Dark" }, true); return true; }, true, "Mood=Dark" },
        { "remove groups named exactly", [] (auto& d) { removeGroupsNamed (d, { "size", "Mood" }); return true; }, true,
          "Size=Small|Large; Empty=" },
    };

    for (auto& c : cases)
    {
        // A copy per row keeps the edits apart, and the row that moves Dark takes its target group
        // from this copy, not from base.
        auto d = base;
        EXPECT_EQ (c.edit (d), c.changed) << c.what;
        EXPECT_EQ (describe (d), c.expected != nullptr ? juce::String (c.expected) : describe (base)) << c.what;
    }

    auto target = design ({ group ("Size", "a"), group ("Mood", "b", 1), group ("Other", "c", 1) });
    // Names match ignoring case and the first match wins: MOOD clears the flag although an exact
    // Mood with the flag set follows. Other has no match and keeps its flag.
    copyAllFlags (target, design ({ group ("size", "", 1), group ("MOOD", "", 0), group ("Mood", "", 1) }));
    EXPECT_EQ (describe (target), "Size(all)=a; Mood=b; Other(all)=c");
}

TEST (FilterDesign, aDesignFromOutsideCostsLinearTimeUpToItsCaps)
{
    // Each group used to rebuild the whole tag list and search it linearly: 1,000 groups took
    // seconds on the message thread.
    const auto ratio = doublingCostRatio (220, [] (int n)
    {
        // The text is made while the job is set up, so the job itself holds just the reading. The
        // one extra group is the unnamed one.
        return [text = filterText (n, 10), n] { EXPECT_EQ (FiltersEditor::designFromText (text).groups.size(), n + 1); };
    });
    EXPECT_LT (ratio, linearCostLimit);

    // With the unnamed group this makes exactly maxDesignGroups groups, while the tags stay below
    // their own cap, so a design at the group limit is still accepted.
    const auto full = FiltersEditor::designFromText (filterText (maxDesignGroups - 1, maxDesignTags / maxDesignGroups - 1));
    ASSERT_EQ (full.groups.size(), maxDesignGroups);
    EXPECT_EQ (full.groups.getLast().name, "") << "the unnamed group stays last";
    EXPECT_EQ (full.groups[0].name, "G0");

    // One group or one tag more is refused whole, and says why.
    struct Case { juce::String text; juce::String reason; };
    const auto groups = "more than " + juce::String (maxDesignGroups) + " groups";
    const auto tags = "more than " + juce::String (maxDesignTags) + " tags";
    // The unnamed group and its tag tip the first two texts one over the cap. The third repeats a
    // single tag, which shows that repeats count before they are merged.
    const Case cases[] = {
        { filterText (maxDesignGroups, 1), groups },
        { filterText (1, maxDesignTags), tags },
        { "<Filter><group name='A' tags='" + juce::String::repeatedString ("x|", maxDesignTags) + "'/></Filter>", tags },
    };

    for (auto& c : cases)
    {
        // The second argument is optional and receives the reason for a refusal.
        juce::String refusal;
        EXPECT_TRUE (FiltersEditor::designFromText (c.text, &refusal).groups.isEmpty());
        EXPECT_TRUE (refusal.contains (c.reason)) << refusal;
    }

    TemporaryFolder temp;
    auto file = temp.folder.getChildFile ("User.filter");
    // The oversized text is written as a plain file, so the refusal has to come from reading it.
    ASSERT_TRUE (replaceFileContent (file, filterText (maxDesignGroups, 1)));
    juce::String refusal;
    EXPECT_TRUE (FiltersEditor::readDesignFile (file, &refusal).groups.isEmpty());
    EXPECT_TRUE (refusal.startsWith ("The filter design was not used")) << refusal;
}

// Starts one group below the cap, then fills the groups and the tags to exactly their limits.
TEST (FilterDesign, editsStopAtTheCaps)
{
    auto d = FiltersEditor::designFromText (filterText (maxDesignGroups - 2, 1));
    ASSERT_EQ (d.groups.size(), maxDesignGroups - 1);

    // Last takes the only free place; the next group is left out without an error. The unnamed
    // group keeps the final index, maxDesignGroups - 1.
    addTagGroup (d, "Last", { "last" }, false);
    addTagGroup (d, "One Too Many", { "more" }, false);
    EXPECT_EQ (designGroupNames (d).indexOf ("Last"), maxDesignGroups - 2) << "before the unnamed group";
    EXPECT_EQ (designGroupNames (d).indexOf ("One Too Many"), -1);

    // The design already holds maxDesignGroups tags, one in each group, so only maxDesignTags -
    // maxDesignGroups of these fit. The call still returns true, as some were added.
    juce::StringArray many;
    for (int i = 0; i < maxDesignTags; ++i)
        many.add ("m" + juce::String (i));
    EXPECT_TRUE (addTagsToGroup (d, many, ""));
    EXPECT_EQ (designTags (d).size(), maxDesignTags) << "the unnamed group fills up to the cap";

    // The caps bound each design as it is read, not a join: a package's group joined in front of
    // a user's design at the caps keeps every group of it (the last ones were once cut).
    const auto whole = joinDesigns (design ({ group ("Package", "package") }), d);
    // Nothing of d is cut, neither a group nor a tag of its last group. The caps are inclusive: d
    // sits exactly on both and fits, while the join is one group over.
    EXPECT_EQ (whole.groups.size(), d.groups.size() + 1);
    EXPECT_EQ (whole.groups.getLast().tags.size(), d.groups.getLast().tags.size());
    EXPECT_TRUE (designFitsCaps (d));
    EXPECT_FALSE (designFitsCaps (whole));

    // Joining designs keeps the merge rule, in linear time.
    const auto joined = joinDesigns (design ({ group ("A", "a"), group ("", "u") }, "Pkg"),
                                     design ({ group ("a", "x"), group ("B", "u|b"), group ("C", "c") }));
    // The second design's "a" clashes with the name A, and B falls whole because u is already in
    // the unnamed group. C goes in before that group, and the name comes from the first design.
    EXPECT_EQ (describe (joined), "A=a; C=c; =u");
    EXPECT_EQ (joined.name, "Pkg");
}
