/*
 * Opens a real editor over the processor and checks both what the user would see and what ends up
 * in the MIDI controller map. Each test builds its own fixture, which finds the skin's knob for a
 * parameter index, opens the panel beside it, clicks buttons through the message queue and feeds
 * controller messages through processBlock. A learned controller reaches the panel's label only
 * when the panel's timer callback runs, so the tests call that callback themselves. Closed panels
 * and finished tooltips are deleted later from the message queue, which is why the tests watch
 * them through SafePointers and pump messages before expecting them gone.
 */
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "editor/BasePluginEditor.h"
#include "editor/ParameterTooltip.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinParameterIndex.h"
#include "plugin/PluginAudioProcessor.h"
#include "skin/ScaledGUI.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"
#include "widgets/ImgKnob.h"

// The parameter info panel with MIDI learn and the value tooltip, on the product with its own
// skin, driven through the processor the host talks to.
namespace
{
// Owns the processor and borrows everything else from it: the plugin, its map, its parameters and
// the editor are reached through the processor and are gone once it is reset.
struct ProductWithEditor
{
    ProductWithEditor()
    {
        // Runs before the processor is built, so that what the processor reads while starting is
        // already in place.
        useFactoryContentAsAppData();
        processor = std::make_unique<PluginAudioProcessor>();
        // The block size matches the 512-sample buffers that sendController passes.
        processor->prepareToPlay (44100.0, 512);
        // The cast gives null when the editor is of another type. The display step is then
        // skipped, so that a test can report the null pointer with an assertion.
        editor = dynamic_cast<BasePluginEditor*> (plugin().getEditor());
        if (editor != nullptr)
            editor->readyForDisplay();
    }

    ~ProductWithEditor()
    {
        // The processor goes first and the queue is pumped afterwards, so that messages posted
        // during the teardown are delivered here and not in the middle of the next test.
        processor.reset();
        pumpPendingMessages();
    }

    BasePlugin& plugin() { return processor->getPlugin(); }
    MidiControlMap& map() { return plugin().getMidiControlMap(); }
    Parameter* parameter (int index) { return plugin().getParameterManager().getParameter (index); }

    /** The skin's knob bound to that parameter. */
    ImgKnob* knobFor (int index)
    {
        // Stays null when the editor has no skin panel or when no knob is bound to the parameter,
        // so callers have to expect null.
        ImgKnob* found = nullptr;
        // A std::function and not a plain lambda, because the walk calls itself by name. It visits
        // a component before its children, in child order.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            // Compares parameter pointers, not names, and looks only at the knob's first
            // parameter. The test for an empty result keeps the first match, as the walk goes on
            // through the rest of the tree after a hit.
            if (auto* knob = dynamic_cast<ImgKnob*> (&c); knob != nullptr && found == nullptr && knob->getParameter (0) == parameter (index))
                found = knob;
            for (auto* child : c.getChildren())
                walk (*child);
        };
        if (auto* root = editor->getSkinPanel())
            walk (*root);
        return found;
    }

    /** One block through the host-facing processor with a controller message in it. */
    void sendController (int controller, int value)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        // A new AudioBuffer holds undefined samples, so it is silenced before it is processed.
        buffer.clear();
        juce::MidiBuffer midi;
        // Channel 1, at sample 10, which lies inside the 512-sample block.
        midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), 10);
        processor->processBlock (buffer, midi);
    }

    /** Whether c and its parents up to the editor are visible: what the user sees of it. */
    static bool seen (const juce::Component& c)
    {
        // The walk stops at the editor, whose own visibility is not tested. A component that runs
        // out of parents before reaching the editor counts as unseen, even if its own flag says
        // visible. Unlike isShowing, this needs no window on the desktop.
        for (auto* p = &c; p != nullptr && dynamic_cast<const BasePluginEditor*> (p) == nullptr; p = p->getParentComponent())
            if (! p->isVisible() || p->getParentComponent() == nullptr)
                return false;
        return true;
    }

    /** A button click delivered as the toolkit delivers one. */
    static void click (juce::Button& button)
    {
        // A failed ASSERT leaves only this function: the calling test goes on without the click
        // having happened.
        ASSERT_TRUE (seen (button)) << button.getButtonText().toStdString();
        // triggerClick only posts the click, so the button's handler has not run until the
        // messages are pumped.
        button.triggerClick();
        pumpPendingMessages();
    }

    // Opens the panel for the parameter beside its knob and returns it, by default with the MIDI
    // section expanded. The reference is good only until the panel is closed and the queue pumped.
    ParameterInfo& openPanel (int index, bool expand = true)
    {
        auto* knob = knobFor (index);
        // An EXPECT, because googletest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_NE (knob, nullptr);
        editor->showParameterInfo (parameter (index), knob);
        auto* panel = editor->getParameterInfo();
        // The editor remembers how the last panel was left, so a new one may open expanded
        // already. Only a collapsed one is clicked.
        if (expand && ! panel->isExpanded())
            click (panel->getExpandButton());
        return *panel;
    }

    std::unique_ptr<PluginAudioProcessor> processor;
    // Not owned: it comes from the plugin and must not be used after the processor is reset.
    BasePluginEditor* editor = nullptr;
};

using Index = KorvalinParameterIndex;
} // namespace

// Follows one learn from end to end: the click arms the map, processBlock delivers the controller,
// the timer callback shows it, OK ends the learn, and the assignment is then looked up in the
// state XML.
TEST (ParameterInfo, LearnThroughTheMidiInputShowsTheControllerAndOkKeepsItInTheState)
{
    ProductWithEditor product;
    ASSERT_NE (product.editor, nullptr);
    auto& panel = product.openPanel (Index::lateVolume);
    auto* learned = product.parameter (Index::lateVolume);
    EXPECT_EQ (panel.getNameLabel().getText(), learned->name);
    EXPECT_EQ (panel.getControllerLabel().getText(), "# ---");

    ProductWithEditor::click (panel.getLearnButton());
    EXPECT_EQ (product.map().getLearnTarget(), learned);
    EXPECT_TRUE (panel.isTimerRunning());
    EXPECT_TRUE (panel.isInLearnMode());
    // The panel cannot be collapsed while a learn is running.
    EXPECT_FALSE (panel.getExpandButton().isEnabled());

    // 127 is the top of the controller range, so the parameter is expected at exactly 1.0 below.
    product.sendController (21, 127);
    EXPECT_EQ (panel.getControllerLabel().getText(), "# ---") << "shown by the poll, not before";
    // Called directly, so that the test does not depend on the real timer's interval.
    panel.timerCallback();
    EXPECT_EQ (panel.getControllerLabel().getText(), "#21");
    EXPECT_FLOAT_EQ (learned->getNormalisedValue(), 1.0f) << "the controller's value was applied";

    ProductWithEditor::click (panel.getOkButton());
    EXPECT_EQ (product.map().getLearnTarget(), nullptr);
    // Ending the learn clears only the target. The assignment made during it has to survive, here
    // and in the saved state.
    EXPECT_EQ (product.map().getControllerOf (learned), 21);
    EXPECT_EQ (product.editor->getParameterInfo(), nullptr) << "OK closes the panel";

    const auto state = product.plugin().createStateXml (false);
    auto* midiMap = state->getChildByName ("MidiControlMap");
    ASSERT_NE (midiMap, nullptr);
    // The state stores the controller number as text in the CC attribute and names the parameter
    // by its name, not by its index.
    auto* assign = midiMap->getChildByAttribute ("CC", "21");
    ASSERT_NE (assign, nullptr);
    EXPECT_EQ (assign->getStringAttribute ("param"), learned->name);

    // Later controller messages move the parameter as any assignment does.
    product.sendController (21, 0);
    EXPECT_FLOAT_EQ (learned->getNormalisedValue(), 0.0f);
}

TEST (ParameterInfo, CancelAndClosingRestoreTheMapFromBeforeTheLearn)
{
    ProductWithEditor product;
    auto* learned = product.parameter (Index::lateVolume);
    auto* other = product.parameter (Index::earlyVolume);
    // The starting map that each ending has to bring back: lateVolume on CC 7, earlyVolume on CC
    // 21, nothing on CC 9.
    product.map().assign (learned, 7);
    product.map().assign (other, 21);

    enum class Ending { cancel, clickOutside, otherPanel };
    // The rounds share one product and nothing is reassigned between them, so a round that failed
    // to restore the map would also break the opening check for #7 in the next.
    for (auto ending : { Ending::cancel, Ending::clickOutside, Ending::otherPanel })
    {
        SCOPED_TRACE ((int) ending);
        auto& panel = product.openPanel (Index::lateVolume);
        // Becomes null when the panel is deleted, whereas the reference would dangle, so only this
        // pointer is used after the close.
        juce::Component::SafePointer<ParameterInfo> watch (&panel);
        EXPECT_EQ (panel.getControllerLabel().getText(), "#7");
        ProductWithEditor::click (panel.getLearnButton());

        // The learn moves the parameter to CC 21 (taking it from the other one), then to CC 9,
        // which gives CC 21 back.
        product.sendController (21, 64);
        panel.timerCallback();
        EXPECT_EQ (panel.getControllerLabel().getText(), "#21");
        product.sendController (9, 64);
        panel.timerCallback();
        EXPECT_EQ (panel.getControllerLabel().getText(), "#9");
        EXPECT_EQ (product.map().getParameterOn (21), other);

        if (ending == Ending::cancel)
        {
            ProductWithEditor::click (panel.getCancelButton());
            EXPECT_EQ (panel.getControllerLabel().getText(), "#7");
            EXPECT_FALSE (panel.isInLearnMode());
            EXPECT_FALSE (panel.isTimerRunning());
            EXPECT_EQ (product.editor->getParameterInfo(), &panel) << "Cancel leaves the panel open";
            // Cancel ended the learn but kept the panel, so it is closed here to let the deletion
            // check below hold for this ending too.
            product.editor->closeParameterInfo();
        }
        else if (ending == Ending::clickOutside)
        {
            // Passing the skin panel plays a click that landed on the skin and not on the info
            // panel.
            product.editor->closeTransientItems (product.editor->getSkinPanel());
        }
        else
        {
            // Showing another parameter's panel has to close the learning one. The second call
            // then removes the new panel, so that the next round starts with none.
            product.editor->showParameterInfo (other, product.knobFor (Index::earlyVolume));
            product.editor->closeParameterInfo();
        }

        pumpPendingMessages();
        EXPECT_EQ (watch.getComponent(), nullptr) << "a closed panel is deleted";
        EXPECT_EQ (product.map().getLearnTarget(), nullptr);
        EXPECT_EQ (product.map().getControllerOf (learned), 7);
        EXPECT_EQ (product.map().getParameterOn (21), other);
        EXPECT_EQ (product.map().getParameterOn (9), nullptr);
    }
}

TEST (ParameterInfo, ClearThenOkRemovesTheControllerAndClearThenCancelPutsItBack)
{
    ProductWithEditor product;
    auto* shown = product.parameter (Index::outputVolume);

    // Cancel comes first, then OK. The controller is assigned anew in each round, so neither
    // depends on what the other left behind.
    for (const bool confirm : { false, true })
    {
        product.map().assign (shown, 12);
        auto& panel = product.openPanel (Index::outputVolume);
        ProductWithEditor::click (panel.getClearButton());
        EXPECT_EQ (panel.getControllerLabel().getText(), "# ---");
        EXPECT_EQ (product.map().getLearnTarget(), nullptr) << "Clear starts no learn";
        // Clear changes the map at once but counts as an open edit, which leaves OK and Cancel
        // something to keep or undo.
        EXPECT_TRUE (panel.isInLearnMode());

        ProductWithEditor::click (confirm ? panel.getOkButton() : panel.getCancelButton());
        // getControllerOf gives -1 for a parameter without a controller.
        EXPECT_EQ (product.map().getControllerOf (shown), confirm ? -1 : 12);
        EXPECT_EQ (product.editor->getParameterInfo() == nullptr, confirm);
        // Needed after Cancel, which leaves the panel open. After OK there is no panel left to
        // close.
        product.editor->closeParameterInfo();
        pumpPendingMessages();
    }
}

TEST (ParameterInfo, TheMidiSectionExpandsAndTheNextPanelOpensAsTheLastOneClosed)
{
    ProductWithEditor product;
    product.map().assign (product.parameter (Index::fx), 5);
    // Passes false to see the panel as it opens by itself, without the helper's click on the
    // expand button.
    auto& panel = product.openPanel (Index::fx, false);
    ASSERT_FALSE (panel.isExpanded());
    EXPECT_FALSE (panel.getMidiTitleLabel().isVisible());
    EXPECT_FALSE (ProductWithEditor::seen (panel.getLearnButton()));
    EXPECT_EQ (panel.getControllerLabel().getText(), "#5");
    EXPECT_EQ (panel.getMidiIcon().getY(), panel.getControllerLabel().getY()) << "one MIDI row";
    const auto collapsedHeight = panel.getHeight();
    EXPECT_EQ (panel.getWidth(), ParameterInfo::panelWidth);

    ProductWithEditor::click (panel.getExpandButton());
    EXPECT_TRUE (panel.getMidiTitleLabel().isVisible());
    EXPECT_TRUE (ProductWithEditor::seen (panel.getLearnButton()));
    EXPECT_GT (panel.getHeight(), collapsedHeight + 40);
    EXPECT_EQ (panel.getHeight(), panel.getExpandButton().getBottom() + ParameterInfo::margin);
    // Placed again at its new size: still centred on the knob's middle.
    auto* knob = product.knobFor (Index::fx);
    // Both areas are converted to the editor's coordinates, as the knob and the panel have
    // different parents. The tolerance of 1 allows for rounding when a height is odd.
    const auto knobArea = product.editor->getLocalArea (knob, knob->getLocalBounds());
    const auto panelArea = product.editor->getLocalArea (&panel, panel.getLocalBounds());
    EXPECT_NEAR (panelArea.getCentreY(), knobArea.getCentreY(), 1);

    product.editor->closeParameterInfo();
    pumpPendingMessages();
    EXPECT_TRUE (product.editor->getRememberedInfoToggle());
    // Opened for a different parameter, which shows that the toggle is remembered by the editor
    // and not per parameter.
    auto& next = product.openPanel (Index::lateVolume, false);
    EXPECT_TRUE (next.isExpanded());
}

TEST (ParameterInfo, OpensBesideTheWidgetInsideTheSkinAndShowsValuesOnOneLine)
{
    ProductWithEditor product;
    const auto skinWidth = product.editor->getSkinPanel()->getWidth();

    // Stand-in widgets at the left and at the right edge of the skin.
    for (const bool atRightEdge : { false, true })
    {
        juce::Component widget;
        product.editor->getSkinPanel()->addAndMakeVisible (widget);
        // At the left edge the widget spans x 40 to 90, so the panel has to start at 95. At the
        // right edge it ends 10 short of the skin, so the panel has to end 5 before the widget's
        // left side. The middle is at 200 + 25 = 225 in both cases.
        widget.setBounds (atRightEdge ? skinWidth - 60 : 40, 200, 50, 50);
        product.editor->showParameterInfo (product.parameter (Index::lateVolume), &widget);
        auto* panel = product.editor->getParameterInfo();
        const auto area = product.editor->getLocalArea (panel, panel->getLocalBounds());
        if (atRightEdge)
            EXPECT_EQ (area.getRight(), widget.getX() - 5);
        else
            EXPECT_EQ (area.getX(), widget.getRight() + 5);
        EXPECT_NEAR (area.getCentreY(), 225, 1);
        // Closed before the round ends, because the widget is a local that is destroyed there.
        product.editor->closeParameterInfo();
        pumpPendingMessages();
    }

    // A value text of several lines reads as one; a parameter that shows no value has no row.
    struct MultiLine : ParameterValueFormatter
    {
        juce::String formatValue (const Parameter&) override { return "left 10\nright 20"; }
    } formatter;
    auto* volume = product.parameter (Index::lateVolume);
    // The formatter is a local that dies before the product does, so the old pointer is kept and
    // put back before the test ends.
    auto* oldFormatter = std::exchange (volume->formatter, &formatter);
    const auto oldFormat = std::exchange (volume->valueFormat, 0);
    product.editor->showParameterInfo (volume, product.knobFor (Index::lateVolume));
    EXPECT_EQ (product.editor->getParameterInfo()->getValueLabel().getText(), "left 10, right 20");
    volume->formatter = oldFormatter;
    volume->valueFormat = oldFormat;

    auto* previous = product.plugin().getParameterManager().findByName ("Preset Previous");
    ASSERT_NE (previous, nullptr);
    // The knob serves only as the place to open at; it is not bound to this parameter.
    product.editor->showParameterInfo (previous, product.knobFor (Index::lateVolume));
    EXPECT_FALSE (product.editor->getParameterInfo()->getValueLabel().isVisible());
}

TEST (ParameterTooltip, ShowsAboveTheKnobOnEveryChangeAndIsDeletedAfterItsGestureEnds)
{
    ProductWithEditor product;
    auto* knob = product.knobFor (Index::lateVolume);
    auto* volume = product.parameter (Index::lateVolume);
    // Creates the tooltip hidden. It appears with the first value change, not with this call.
    product.editor->showParameterTooltip (volume, knob);
    juce::Component::SafePointer<ParameterTooltip> tooltip (product.editor->getParameterTooltip());
    ASSERT_NE (tooltip.getComponent(), nullptr);
    EXPECT_EQ (tooltip->getItemJustification(), juce::Justification::centredBottom);
    EXPECT_FALSE (ProductWithEditor::seen (*tooltip)) << "nothing before the first change";

    volume->beginGesture();
    volume->setNormalisedValue (0.25f, true);
    pumpPendingMessages();
    ASSERT_TRUE (ProductWithEditor::seen (*tooltip));
    EXPECT_EQ (tooltip->getTextLabel().getText(), volume->getDisplayText());
    const auto knobArea = product.editor->getLocalArea (knob, knob->getLocalBounds());
    const auto tipArea = product.editor->getLocalArea (tooltip.getComponent(), tooltip->getLocalBounds());
    // The bubble sits directly on the knob's top edge, centred, with no gap between them.
    EXPECT_EQ (tipArea.getBottom(), knobArea.getY());
    EXPECT_NEAR (tipArea.getCentreX(), knobArea.getCentreX(), 1);

    volume->setNormalisedValue (0.75f, true);
    pumpPendingMessages();
    EXPECT_EQ (tooltip->getTextLabel().getText(), volume->getDisplayText());
    // Taken while the text is a single line, as the measure for the two-line bubble below.
    const auto oneLineHeight = tooltip->getHeight();

    // A value text of several lines keeps its lines in the bubble, which grows to hold them.
    struct TwoLines : ParameterValueFormatter
    {
        juce::String formatValue (const Parameter&) override { return "left 10\nright 20"; }
    } formatter;
    auto* oldFormatter = std::exchange (volume->formatter, &formatter);
    const auto oldFormat = std::exchange (volume->valueFormat, 0);
    volume->setNormalisedValue (0.5f, true);
    pumpPendingMessages();
    EXPECT_EQ (tooltip->getTextLabel().getText(), "left 10\nright 20");
    EXPECT_GT (tooltip->getHeight(), oneLineHeight + 10);
    volume->formatter = oldFormatter;
    volume->valueFormat = oldFormat;

    // The gesture's end reaches the tooltip inside the parameter's own notification: it leaves
    // the layer and the editor lets go of it there, but it is deleted only after that call.
    volume->endGesture();
    ASSERT_NE (tooltip.getComponent(), nullptr);
    // Called by hand, so that the checks below run straight after the callback, before a pumped
    // message could delete the tooltip.
    tooltip->parameterGestureEnd (*volume);
    EXPECT_NE (tooltip.getComponent(), nullptr) << "not deleted inside its own callback";
    EXPECT_EQ (product.editor->getParameterTooltip(), nullptr);
    // The cast picks FrontWindow's contains, which takes an item; juce::Component has one of its
    // own that takes a point.
    EXPECT_FALSE (static_cast<FrontWindow*> (product.editor)->contains (tooltip.getComponent()));
    pumpPendingMessages();
    EXPECT_EQ (tooltip.getComponent(), nullptr);
}

TEST (ParameterTooltip, ASkinChangeDeletesTheTooltipAndThePanelAndEndsTheLearn)
{
    ProductWithEditor product;
    auto* volume = product.parameter (Index::lateVolume);
    // The assignment from before the learn. Controller 40 arrives during the learn, and the skin
    // change has to undo that and bring back 3, as Cancel would.
    product.map().assign (volume, 3);
    auto& panel = product.openPanel (Index::lateVolume);
    ProductWithEditor::click (panel.getLearnButton());
    product.editor->showParameterTooltip (volume, product.knobFor (Index::lateVolume));
    juce::Component::SafePointer<ParameterInfo> panelWatch (&panel);
    juce::Component::SafePointer<ParameterTooltip> tooltipWatch (product.editor->getParameterTooltip());
    volume->beginGesture();
    product.sendController (40, 10);

    product.editor->setSkin ({ "Dark", "1180" }, false, false, false);
    // Stops as soon as loading has begun, so the checks below show that the items go at the start
    // of the change and not once the new skin is ready.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return product.editor->isLoadingSkin(); }));
    EXPECT_EQ (product.editor->getParameterTooltip(), nullptr);
    EXPECT_EQ (product.editor->getParameterInfo(), nullptr);
    // The editor must also forget the widget the panel was opened for, since that knob is deleted
    // with the old skin.
    EXPECT_EQ (product.editor->getInfoWidget(), nullptr);
    EXPECT_EQ (product.map().getLearnTarget(), nullptr);
    EXPECT_EQ (product.map().getControllerOf (volume), 3);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! product.editor->isLoadingSkin() && ! product.editor->isUpdatePending(); }, 10000));
    EXPECT_EQ (product.editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Dark", "1180"));
    EXPECT_EQ (panelWatch.getComponent(), nullptr);
    EXPECT_EQ (tooltipWatch.getComponent(), nullptr);

    // The old knob has gone with its skin; changes and the gesture's end touch nothing of it.
    volume->setNormalisedValue (0.5f, true);
    volume->endGesture();
    pumpPendingMessages();
    // Neither the late change nor the gesture's end may bring an item back.
    EXPECT_EQ (product.editor->getNumItems(), 0);
}
