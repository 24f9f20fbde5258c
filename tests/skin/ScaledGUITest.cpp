/*
 * Checks how a shared scale turns bounds into component bounds plus a transform, and where a popup
 * menu's target lies over its widget. The tests work on one singleton, so a changed scale would
 * carry over into the next test. ScaleGuard therefore sets it back to 1 on leaving its scope, and
 * the deletion test gets the same result from a newly made instance.
 */
#include <gtest/gtest.h>

#include "skin/ScaledGUI.h"
#include "tests/core/state/StateTestPlugin.h"

namespace
{
struct ScaleGuard
{
    ScaleGuard (float s) { ScaledGUI::getInstance()->scale = s; }
    ~ScaleGuard() { ScaledGUI::getInstance()->scale = 1.0f; }
};
} // namespace

TEST (ScaledGUI, ScaledBoundsRoundOutwardsAndWidthsRoundUp)
{
    EXPECT_EQ (ScaledGUI::getInstance()->scale, 1.0f);

    ScaleGuard scale (2.0f);
    juce::Component c;
    // Divided by 2, the left edge 10 gives 5 and the top 5.5 rounds down to 5. The right edge 31
    // gives 15.5, rounded up to 16, so the width is 11.
    ScaledGUI::getInstance()->setBoundsScaled (c, { 10, 11, 21, 5 });
    EXPECT_EQ (c.getBounds(), juce::Rectangle<int> (5, 5, 11, 3));
    EXPECT_EQ (c.getTransform(), juce::AffineTransform::scale (2.0f));

    ScaledGUI::getInstance()->scale = 1.5f;
    c.setSize (101, 10);
    EXPECT_EQ (ScaledGUI::getInstance()->getScaledWidth (c), 152);
}

TEST (ScaledGUI, ShutdownDeletionLeavesAFreshInstance)
{
    ScaledGUI::getInstance()->scale = 3.0f;
    delete ScaledGUI::getInstance();
    EXPECT_EQ (ScaledGUI::getInstance()->scale, 1.0f);
}

TEST (ScaledGUI, MenuTargetCoversTheWidgetInsideItsEditorAtTheScale)
{
    ScaleGuard scale (2.0f);

    // The editor shell as PopupMenuTargetComponent finds it: a component that is an EditorShell.
    statetest::RecordingEditor editor;
    editor.setSize (2360, 1280);
    juce::Component panel, widget;
    editor.addAndMakeVisible (panel);
    panel.setBounds (100, 200, 600, 400);
    panel.addAndMakeVisible (widget);
    widget.setBounds (40, 20, 80, 30);

    {
        ScaledGUI::PopupMenuTargetComponent target (&widget);
        EXPECT_EQ (target.getParentComponent(), &editor);
        EXPECT_EQ (editor.getIndexOfChildComponent (&target), editor.getNumChildComponents() - 1);
        // The widget is at (140, 220) in the editor. The target's own bounds are half of that, and
        // its transform doubles them again.
        EXPECT_EQ (target.getBounds(), juce::Rectangle<int> (70, 110, 40, 15));
        EXPECT_EQ (editor.getLocalArea (&target, target.getLocalBounds()),
                   juce::Rectangle<int> (140, 220, 80, 30));
        bool self = true, children = true;
        target.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }
    EXPECT_EQ (editor.getNumChildComponents(), 1);

    juce::Component loose;
    loose.addAndMakeVisible (widget);
    ScaledGUI::PopupMenuTargetComponent outside (&widget);
    EXPECT_EQ (outside.getParentComponent(), nullptr);
    EXPECT_TRUE (outside.getBounds().isEmpty());

    ScaledGUI::PopupMenuTargetComponent none (nullptr);
    EXPECT_EQ (none.getParentComponent(), nullptr);
}
