// The decoration container follows its widget: adoption into the panel, moves, resizes,
// visibility, re-parenting and destruction.

#include <gtest/gtest.h>

#include "skin/ContainedComponent.h"
#include "tests/support/MessagePump.h"

namespace
{
    /** A container whose decoration needs top 20, left 10, bottom 0, right 10. */
    struct FixedInsetContainer : ContainedComponent::Container
    {
        using Container::Container;
        // Around the 40 x 30 test widgets this makes a container of 10 + 40 + 10 = 60 by 20 + 30 +
        // 0 = 50 pixels.
        juce::BorderSize<int> getInsets() const override { return { 20, 10, 0, 10 }; }
        // Counts layouts so that a test can prove a change of parent causes none.
        void updateLayout() override { ++layouts; }
        int layouts = 0;
    };

    // Both base orders occur in widgets; both must survive destruction in any order.
    struct WidgetMixinFirst : ContainedComponent, juce::Component
    {
        WidgetMixinFirst() { setBounds (100, 50, 40, 30); setContainer (std::make_unique<FixedInsetContainer> (*this)); }
    };

    // C++ destroys bases in reverse order of declaration. Here the ContainedComponent part goes
    // while the juce::Component still exists; in WidgetMixinFirst the component goes first.
    struct WidgetMixinLast : juce::Component, ContainedComponent
    {
        WidgetMixinLast() { setBounds (100, 50, 40, 30); setContainer (std::make_unique<FixedInsetContainer> (*this)); }
    };

    // Once adopted, a widget's own bounds are relative to its container, so they are converted to
    // the panel to show where it really appears.
    juce::Rectangle<int> boundsInPanel (juce::Component& widget, juce::Component& panel)
    {
        return panel.getLocalArea (&widget, widget.getLocalBounds());
    }
}

TEST (DecorationContainer, AdoptsTheWidgetAndPlacesItselfOnceTheAsyncMoveArrives)
{
    juce::Component panel;
    panel.setSize (400, 300);
    WidgetMixinFirst widget;
    auto& container = *widget.getContainer();

    // Adding the widget puts the container between it and the panel. Size and inner position are
    // right at once, but the container stays at (0, 0) until its message arrives and moves it to
    // 100 - 10 = 90 and 50 - 20 = 30.
    panel.addAndMakeVisible (widget);

    EXPECT_EQ (widget.getParentComponent(), &container);
    EXPECT_EQ (container.getParentComponent(), &panel);
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 0, 60, 50));
    EXPECT_EQ (widget.getBounds(), juce::Rectangle<int> (10, 20, 40, 30));

    pumpPendingMessages();
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (90, 30, 60, 50));
    EXPECT_EQ (boundsInPanel (widget, panel), juce::Rectangle<int> (100, 50, 40, 30));
    EXPECT_EQ (panel.getNumChildComponents(), 1);
}

TEST (DecorationContainer, FollowsMovesResizesAndVisibilityTheLastMoveWinning)
{
    juce::Component panel;
    WidgetMixinFirst widget;
    auto& container = *widget.getContainer();
    panel.addAndMakeVisible (widget);
    pumpPendingMessages();

    // Two moves before the container catches up: it must end where the second one put the widget.
    widget.setTopLeftPosition (200, 100);
    widget.setTopLeftPosition (220, 120);
    EXPECT_EQ (widget.getPosition(), juce::Point<int> (10, 20));
    pumpPendingMessages();
    EXPECT_EQ (boundsInPanel (widget, panel).getPosition(), juce::Point<int> (220, 120));

    // A resize needs no message pump: the container becomes 80 + 20 by 40 + 20 at once, at 220 -
    // 10 = 210 and 120 - 20 = 100.
    widget.setSize (80, 40);
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (210, 100, 100, 60));

    widget.setVisible (false);
    EXPECT_FALSE (container.isVisible());
    widget.setVisible (true);
    EXPECT_TRUE (container.isVisible());
}

TEST (DecorationContainer, MovesWithTheWidgetToANewParentWithoutANewLayout)
{
    juce::Component first, second;
    WidgetMixinFirst widget;
    auto& container = static_cast<FixedInsetContainer&> (*widget.getContainer());
    first.addAndMakeVisible (widget);
    pumpPendingMessages();
    const int layoutsAfterAdoption = container.layouts;

    // Detaching the widget by hand leaves the container behind in the first panel. Giving the
    // widget a new parent then has to bring the container over and adopt the widget again.
    container.removeChildComponent (&widget);
    EXPECT_EQ (container.getParentComponent(), &first); // no parent for the widget: nothing happens

    second.addAndMakeVisible (widget);
    EXPECT_EQ (container.getParentComponent(), &second);
    EXPECT_EQ (widget.getParentComponent(), &container);
    EXPECT_EQ (first.getNumChildComponents(), 0);
    EXPECT_EQ (container.layouts, layoutsAfterAdoption);
}

TEST (DecorationContainer, DiesWithItsWidgetAndNeverDeletesIt)
{
    juce::Component panel;

    {
        auto first = std::make_unique<WidgetMixinFirst>();
        auto last = std::make_unique<WidgetMixinLast>();
        panel.addAndMakeVisible (*first);
        panel.addAndMakeVisible (*last);
        EXPECT_EQ (panel.getNumChildComponents(), 2);

        // No messages were pumped since the widgets were added, so their containers' moves are
        // still pending when they are destroyed.
        first.reset();
        last.reset();
        EXPECT_EQ (panel.getNumChildComponents(), 0);
        pumpPendingMessages(); // a move still pending for a deleted container must not arrive
    }

    WidgetMixinLast widget;
    panel.addAndMakeVisible (widget);
    // Dropping the container also takes the widget out of the panel; the widget itself lives on
    // without a parent.
    widget.setContainer (nullptr);
    EXPECT_EQ (widget.getParentComponent(), nullptr);
    EXPECT_EQ (panel.getNumChildComponents(), 0);
}
