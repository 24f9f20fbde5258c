/*
 * Checks the shared GUI theme: the colours and icons it starts with, how a switch by name changes
 * both, who is told about it, and when the object is destroyed. Every test reaches the theme
 * through juce::SharedResourcePointer, so simultaneous holders see one object, and a test begins
 * in the fresh light state only if no earlier holder is still alive. Icons are judged by the set
 * of colours found in their drawable tree, notifications by counters in a listener. The listeners
 * live on the stack, so each test removes the ones still registered before it ends.
 */
#include <gtest/gtest.h>

#include <set>

#include "skin/GlobalGuiTheme.h"

namespace
{
// Every fill and stroke colour a drawable holds.
std::set<juce::uint32> iconColours (const juce::Drawable& drawable)
{
    // A set, so a colour used by several shapes counts once and expectations can name just the
    // distinct colours.
    std::set<juce::uint32> found;

    // Held in a std::function because the lambda calls itself. It takes a Component, since
    // getChildren() hands out Components and not Drawables.
    std::function<void (const juce::Component&)> visit = [&] (const juce::Component& c)
    {
        // Containers that only group shapes have no fill of their own, so they fail this cast and
        // only their children are looked at.
        if (auto* shape = dynamic_cast<const juce::DrawableShape*> (&c))
        {
            // Gradient and image fills are passed over because their colour member is not what
            // gets painted. Transparent fills are dropped as they leave no mark.
            if (shape->getFill().isColour() && ! shape->getFill().colour.isTransparent())
                found.insert (shape->getFill().colour.getARGB());
            if (shape->getStrokeFill().isColour() && ! shape->getStrokeFill().colour.isTransparent())
                found.insert (shape->getStrokeFill().colour.getARGB());
        }

        for (auto* child : c.getChildren())
            visit (*child);
    };

    visit (drawable);
    return found;
}

using Colours = std::set<juce::uint32>;

struct CountingListener : GlobalGuiTheme::Listener
{
    // The count goes up before the callback runs, so a callback that unregisters this listener
    // still leaves the call counted.
    void themeChanged() override { ++calls; if (onChange) onChange(); }
    int calls = 0;
    std::function<void()> onChange;
};

// Compares whole sets, so one shape left in an earlier theme's colour fails: { black, 0xffbbbbbb }
// is not { 0xffbbbbbb }. The heart is red in both themes, so only the pin and the off colour are
// parameters.
void expectIcons (const GlobalGuiTheme& theme, juce::uint32 pin, juce::uint32 off, const char* when)
{
    EXPECT_EQ (iconColours (*theme.pinIcon), Colours { pin }) << when;
    EXPECT_EQ (iconColours (*theme.heartIcon), Colours { 0xffff0000 }) << when;
    EXPECT_EQ (iconColours (*theme.pinIconOff), Colours { off }) << when;
    EXPECT_EQ (iconColours (*theme.heartIconOff), Colours { off }) << when;
}
} // namespace

TEST (GlobalGuiTheme, AFreshThemeIsLightWithItsIcons)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    // The starting name is empty, not "Light", although the colours are the light ones.
    EXPECT_TRUE (theme->name.isEmpty());
    EXPECT_EQ (theme->colours[themeText].getARGB(), 0xff000000u);
    EXPECT_EQ (theme->colours[themeHighlight].getARGB(), 0xfff25e0du);
    EXPECT_EQ (theme->colours[themeGridLines].getARGB(), 0xffd3d3d3u);
    // Copied cells hold the slot they name.
    EXPECT_EQ (theme->colours[16], theme->colours[themeSeparator]);
    EXPECT_EQ (theme->colours[18], theme->colours[themeHighlight]);
    EXPECT_EQ (theme->colours[24], theme->colours[themeText]);
    EXPECT_EQ (theme->colours[themeOffIcon].getARGB(), 0xff7d7d7du);

    expectIcons (*theme, 0xff000000, 0xff7d7d7d, "fresh");
}

TEST (GlobalGuiTheme, SwitchingReachesEveryListenerOnceAndRestoresEveryIcon)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    CountingListener a, b, c;
    theme->addListener (&a);
    theme->addListener (&b);
    theme->addListener (&b);      // registered once only
    theme->addListener (&c);

    struct Step { const char* name; const char* stored; int calls; juce::uint32 text, grid, pin, off; };
    // The rows run in order on one theme, each starting from the state the row before left. Names
    // compare without case: "dark" after "DARK" is the name already held, so the stored spelling
    // stays and no one is told.
    const Step steps[] = {
        { "", "", 0, 0xff000000, 0xffd3d3d3, 0xff000000, 0xff7d7d7d },           // the name already held
        { "light", "light", 1, 0xff000000, 0xffd3d3d3, 0xff000000, 0xff7d7d7d },      // re-applied, announced
        { "DARK", "DARK", 1, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },
        { "dark", "DARK", 0, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },
        { "Light", "Light", 1, 0xff000000, 0xffd3d3d3, 0xff000000, 0xff7d7d7d },      // the pin is black again
        { "Dark", "Dark", 1, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },       // and can turn again
        { "Sepia", "Sepia", 0, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },      // unknown: kept, silent
        { "SEPIA", "Sepia", 0, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },
        { "..", "..", 0, 0xffbbbbbb, 0xff5e5e5e, 0xffbbbbbb, 0xff878787 },
        { ".", ".", 1, 0xff000000, 0xffd3d3d3, 0xff000000, 0xff7d7d7d },
    };

    for (const auto& step : steps)
    {
        // Reset for each row, so step.calls is the number of calls for that switch alone and not a
        // running total.
        a.calls = b.calls = c.calls = 0;
        theme->setTheme (step.name);

        EXPECT_EQ (theme->name, juce::String (step.stored)) << step.name;
        // The second listener was added twice, so a count of 2 here would mean that duplicates are
        // kept.
        for (auto* l : { &a, &b, &c })
            EXPECT_EQ (l->calls, step.calls) << step.name;

        EXPECT_EQ (theme->colours[themeText].getARGB(), step.text) << step.name;
        EXPECT_EQ (theme->colours[themeGridLines].getARGB(), step.grid) << step.name;
        EXPECT_EQ (theme->colours[themeOffIcon].getARGB(), step.off) << step.name;
        expectIcons (*theme, step.pin, step.off, step.name);
    }

    theme->removeListener (&a);
    theme->removeListener (&b);
    theme->removeListener (&c);
}

TEST (GlobalGuiTheme, AListenerLeavingDuringTheNotificationSkipsAndRepeatsNoOne)
{
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    // Set before any listener is added, so this switch is not counted and the later one to "Dark"
    // is a real change.
    theme->setTheme ("Light");

    CountingListener first, middle, last;
    theme->addListener (&first);
    theme->addListener (&middle);
    theme->addListener (&last);

    // Told newest first: last, then middle (which leaves, and takes last with it), then first.
    middle.onChange = [&] { theme->removeListener (&middle); theme->removeListener (&last); };
    // The last listener is told before the middle one removes it, so it still counts 1. The list
    // then shrinks from three entries to one in the middle of the walk, and the first must still
    // be reached exactly once.
    theme->setTheme ("Dark");

    EXPECT_EQ (last.calls, 1);
    EXPECT_EQ (middle.calls, 1);
    EXPECT_EQ (first.calls, 1);

    // A second switch shows that both removals lasted: only the first listener moves on to 2.
    theme->setTheme ("Light");
    EXPECT_EQ (first.calls, 2);
    EXPECT_EQ (middle.calls, 1);
    EXPECT_EQ (last.calls, 1);

    theme->removeListener (&first);
}

TEST (GlobalGuiTheme, TheLastHolderDeletesItAndTheNextStartsLight)
{
    {
        // The only holder in this block, so leaving the block destroys the theme together with its
        // "Dark" state.
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
        theme->setTheme ("Dark");
        EXPECT_EQ (theme->colours[themeText].getARGB(), 0xffbbbbbbu);
    }

    // Builds a new object, so neither the name nor the colours of the dark one carry over.
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    EXPECT_TRUE (theme->name.isEmpty());
    EXPECT_EQ (theme->colours[themeText].getARGB(), 0xff000000u);
}
