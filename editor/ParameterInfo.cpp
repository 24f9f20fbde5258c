/*
 * Builds the parameter panel once in the constructor, then drives it from button clicks, parameter
 * updates and a poll timer. Learn and Clear act on the MIDI map at once and swap the button pair
 * to OK and Cancel, which then keep or revert what was done. The running timer marks a learn, and
 * controllerBeforeClear carries the old assignment from Clear to Cancel. updateLayout reads the
 * expander's toggle state and the host slot, rebuilds the grid and sizes the panel, so it has to
 * run after either of them changes.
 */
#include "editor/ParameterInfo.h"

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "editor/EditorIcons.h"
#include "skin/ColourIds.h"
#include "skin/DrawingHelpers.h"
#include "skin/SvgIcons.h"

namespace
{
// Sizes in pixels for the grid built in updateLayout, before any scaling.
constexpr int iconColumnWidth = 20;
constexpr int columnGap = 5;
constexpr int rowGap = 6;
constexpr int separatorHeight = 11;
constexpr int titleRowHeight = 20;
constexpr int buttonRowHeight = 30;
constexpr int hostRowHeight = 18;
constexpr int expanderRowHeight = 5;
// Only a working height for the grid: the rows have fixed heights, and the panel's real height is
// taken from the last row afterwards.
constexpr int provisionalHeight = 300;

std::unique_ptr<juce::Drawable> makeCaret (const char* svg, juce::Colour colour)
{
    auto drawable = createDrawableFromSvgText (svg);
    // Only the black parts of the drawing take the colour. A null drawable is handed on as it is.
    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, colour);
    return drawable;
}

/** Ends the map's learn, keeping or restoring its assignments; false when none was running. */
bool stopRunningLearn (MidiControlMap& map, bool accept)
{
    // Without a learn target the map is left alone. The false result tells OK and Cancel that they
    // are confirming a Clear instead of a learn.
    if (map.getLearnTarget() == nullptr)
        return false;
    map.stopLearn (accept);
    return true;
}

void setupBoxedLabel (juce::Label& label, juce::LookAndFeel& lookAndFeel)
{
    // The label only borrows the look-and-feel, so the destructor has to detach it again.
    label.setLookAndFeel (&lookAndFeel);
    label.setJustificationType (juce::Justification::left);
}
} // namespace

// The icons take their colours from theme in the initialiser list, which works because theme is
// declared before them in the class. Moving it below them would read it before it is constructed.
ParameterInfo::ParameterInfo (BasePlugin& owner, Parameter* shown, bool expanded)
    : plugin (owner),
      parameter (shown),
      nameText (shown != nullptr ? shown->name : juce::String()),
      parameterIcon (createDrawableFromSvgText (EditorIconText::dial), theme->getColour (themeText)),
      midiIcon (createDrawableFromSvgText (EditorIconText::midiConnector), theme->getColour (themeText)),
      showsHostAutomation (owner.supportsHostAutomationMap() && shown != nullptr && shown->isAutomatable)
{
    nameText.setFont (makeDefaultFont (20.0f));
    nameText.setJustificationType (juce::Justification::topLeft);
    nameText.setBorderSize ({ 0, 0, 0, 0 });

    setupBoxedLabel (valueLabel, labelLookAndFeel);
    separator1.setMargins ({ 5, 0, 5, 0 });
    midiTitleLabel.setText ("MIDI CC", juce::dontSendNotification);
    midiTitleLabel.setJustificationType (juce::Justification::centredLeft);
    midiTitleLabel.setBorderSize ({ 0, 0, 0, 0 });
    setupBoxedLabel (controllerLabel, labelLookAndFeel);

    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
    {
        button->setLookAndFeel (&buttonLookAndFeel);
        button->setWantsKeyboardFocus (false);
        button->addListener (this);
        button->setSize (buttonWidth, buttonHeight);
    }
    // Learn and Clear start visible, OK and Cancel start hidden. isInLearnMode reads the
    // visibility of OK, so this is also the initial state of the mode.
    buttonRow.addAndMakeVisible (learnButton);
    buttonRow.addAndMakeVisible (clearButton);
    buttonRow.addChildComponent (okButton);
    buttonRow.addChildComponent (cancelButton);
    separator2.setMargins ({ 5, 0, 5, 0 });

    expandButton.setClickingTogglesState (true);
    expandButton.setEdgeIndent (0);
    expandButton.setWantsKeyboardFocus (false);
    expandButton.addListener (this);
    // With background and outline transparent in both toggle states, only the caret image of the
    // expander shows.
    for (auto id : { (int) juce::DrawableButton::backgroundColourId, (int) juce::DrawableButton::backgroundOnColourId,
                     (int) buttonOutlineColourId, (int) buttonOutlineOnColourId })
        expandButton.setColour (id, juce::Colours::transparentBlack);
    separator3.setMargins ({ 5, 0, 5, 0 });

    hostAutomationLabel.setJustificationType (juce::Justification::centredLeft);
    hostAutomationLabel.setBorderSize ({ 0, 0, 0, 0 });
    hostSlotLabel.setJustificationType (juce::Justification::centredLeft);
    hostSlotLabel.setBorderSize ({ 0, 0, 0, 0 });
    hostSlotLabel.setFont (juce::Font().italicised());

    addAndMakeVisible (parameterIcon);
    addAndMakeVisible (nameText);
    addChildComponent (valueLabel);
    // Decided once here. updateLayout later reads this visibility to choose whether the value gets
    // a row.
    valueLabel.setVisible (parameter != nullptr && plugin.getParameterManager().displaysValue (*parameter));
    addAndMakeVisible (separator1);
    addAndMakeVisible (separator2);
    addAndMakeVisible (separator3);
    addAndMakeVisible (midiIcon);
    addAndMakeVisible (midiTitleLabel);
    addAndMakeVisible (controllerLabel);
    addAndMakeVisible (buttonRow);
    addAndMakeVisible (expandButton);
    // Set without notification, so the listeners are not asked to place a panel that is still
    // being built. The updateLayout at the end of the constructor picks the state up.
    expandButton.setToggleState (expanded, juce::dontSendNotification);

    applyThemeColours();
    updateMidiCcLabel();
    addParameter (parameter);

    if (showsHostAutomation)
    {
        applyThemeTextColours (hostAutomationToggle);
        hostAutomationToggle.setToggleState (plugin.isParameterHostMapped (parameter), juce::dontSendNotification);
        // Ticking takes a host slot for the parameter and unticking gives it up. The layout
        // follows because the row with the slot number exists only while a slot is held.
        hostAutomationToggle.onClick = [this]
        {
            if (hostAutomationToggle.getToggleState())
                plugin.assignFirstFreeHostSlot (parameter, true);
            else
                plugin.removeParameterFromHostSlots (parameter);
            updateLayout();
        };
        addAndMakeVisible (hostAutomationToggle);
        addAndMakeVisible (hostAutomationLabel);
        addAndMakeVisible (hostSlotLabel);
    }
    else
    {
        // Without the host section the grid never places this line, so it must be hidden.
        separator2.setVisible (false);
    }

    updateLayout();
}

ParameterInfo::~ParameterInfo()
{
    // The timer and the parameter connection end first, so neither can call into a panel that is
    // being taken apart. Then the buttons and labels let go of the look-and-feel members they
    // borrow.
    stopTimer();
    removeAllParameters();
    for (auto* button : { &learnButton, &clearButton, &okButton, &cancelButton })
    {
        button->removeListener (this);
        button->setLookAndFeel (nullptr);
    }
    expandButton.removeListener (this);
    valueLabel.setLookAndFeel (nullptr);
    controllerLabel.setLookAndFeel (nullptr);
}

//==================================================================================================
void ParameterInfo::applyThemeColours()
{
    for (auto* label : { &valueLabel, &controllerLabel })
    {
        label->setColour (juce::Label::backgroundColourId, theme->getColour (themeFieldBackground));
        label->setColour (juce::Label::outlineColourId, theme->getColour (themeSecondaryText));
        label->setColour (juce::Label::textColourId, theme->getColour (themeText));
    }
    for (auto* label : { static_cast<juce::Label*> (&nameText), &midiTitleLabel, &hostAutomationLabel, &hostSlotLabel })
        label->setColour (juce::Label::textColourId, theme->getColour (themeText));

    applyTextButtonThemeColours (okButton, *theme);
    parameterIcon.setColour (theme->getColour (themeText));
    // The timer runs only during a learn, so a theme change in the middle of one keeps the icon
    // highlighted.
    setLearnIconActive (isTimerRunning());

    const auto caretColour = theme->getColour (themeAccent);
    const auto caretHover = caretColour.contrasting (0.95f);
    const auto down = makeCaret (EditorIconText::caretDown, caretColour);
    const auto downOver = makeCaret (EditorIconText::caretDown, caretHover);
    const auto up = makeCaret (EditorIconText::caretUp, caretColour);
    const auto upOver = makeCaret (EditorIconText::caretUp, caretHover);
    // The first four images are for the collapsed state and the last four for the expanded one,
    // each as normal, over, down and disabled. The button copies the drawables, so the local ones
    // may go at the end of this method.
    expandButton.setImages (down.get(), downOver.get(), downOver.get(), nullptr, up.get(), upOver.get(), upOver.get(), nullptr);
}

void ParameterInfo::lookAndFeelChanged()
{
    applyThemeColours();
    repaint();
}

void ParameterInfo::setLearnIconActive (bool active)
{
    midiIcon.setColour (theme->getColour (active ? themeHighlight : themeText));
}

void ParameterInfo::updateFromParameter (Parameter* changed)
{
    if (changed == nullptr || changed != parameter)
        return;
    // The label shows one line, so a two-line text such as "A" over "B" becomes "A, B".
    valueLabel.setText (changed->getDisplayText().replace ("\n", ", "), juce::dontSendNotification);
}

void ParameterInfo::updateMidiCcLabel()
{
    // A negative number means no assignment. Controller 0 is a valid one and shows as "#0".
    const auto controller = plugin.getMidiControlMap().getControllerOf (parameter);
    controllerLabel.setText (controller < 0 ? juce::String ("# ---") : "#" + juce::String (controller), juce::dontSendNotification);
}

void ParameterInfo::timerCallback()
{
    // The poll only refreshes the number. The learn goes on until OK or Cancel ends it, so a
    // controller already shown can still be rejected.
    updateMidiCcLabel();
}

void ParameterInfo::setLearnMode (bool on)
{
    learnButton.setVisible (! on);
    clearButton.setVisible (! on);
    okButton.setVisible (on);
    cancelButton.setVisible (on);
    // Collapsing would hide the button row, and with it the only way to confirm or cancel, so the
    // expander is locked meanwhile.
    expandButton.setEnabled (! on);
}

//==================================================================================================
void ParameterInfo::updateLayout()
{
    const bool expanded = isExpanded();
    midiTitleLabel.setVisible (expanded);
    buttonRow.setVisible (expanded);

    // 214 less two margins of 8 gives 198. The text column gets 198 - 20 - 5 = 173, and the name
    // is wrapped at 214 - 8 - 34 = 172, so the measured height is enough for the column.
    const int innerWidth = panelWidth - 2 * margin;
    // The name wraps inside the text column, less a little room at the right.
    nameText.updateHeight (panelWidth - margin - 34);

    // Slots count from 0 and are shown from 1, so slot 0 reads "Host Parameter Slot: 1". A result
    // of -1 leaves the text empty and drops its row below.
    const auto hostSlot = showsHostAutomation ? plugin.getHostSlotOfParameter (parameter) : -1;
    hostSlotLabel.setText (hostSlot >= 0 ? "Host Parameter Slot: " + juce::String (hostSlot + 1) : juce::String(),
                           juce::dontSendNotification);

    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;
    juce::Grid grid;
    grid.templateColumns = { Track (Px (iconColumnWidth)), Track (juce::Grid::Fr (1)) };
    grid.columnGap = Px (columnGap);
    grid.rowGap = Px (rowGap);
    grid.autoRows = Track (juce::Grid::Fr (1));
    grid.autoColumns = Track (juce::Grid::Fr (1));
    grid.autoFlow = juce::Grid::AutoFlow::row;

    int row = 0;
    // Grid lines count from 1, so the increment comes before the return. Rows appear in the order
    // of these calls, and a part that is not added takes no space.
    auto addRow = [&] (int height) { grid.templateRows.add (Track (Px (height))); return ++row; };
    auto cell = [] (juce::Component& c, int r, int column) { return juce::GridItem (c).withArea (r, column); };
    auto wide = [] (juce::Component& c, int r) { return juce::GridItem (c).withArea (r, 1, r + 1, 3); };

    auto r = addRow (nameText.getHeight());
    grid.items.add (cell (parameterIcon, r, 1), cell (nameText, r, 2));

    // isVisible is the label's own flag, so this also works before the panel is on screen.
    if (valueLabel.isVisible())
        grid.items.add (wide (valueLabel, addRow (buttonHeight)));

    grid.items.add (wide (separator1, addRow (separatorHeight)));

    if (expanded)
    {
        r = addRow (titleRowHeight);
        grid.items.add (cell (midiIcon, r, 1), cell (midiTitleLabel, r, 2));
        grid.items.add (wide (controllerLabel, addRow (buttonHeight)));
        // The top margin of 5 leaves 30 - 5 = 25 of the row, exactly the button height.
        grid.items.add (wide (buttonRow, addRow (buttonRowHeight)).withMargin (juce::GridItem::Margin (5.0f, 0.0f, 0.0f, 0.0f)));
    }
    else
    {
        // Collapsed, the controller label moves up beside the icon, in the place the title has
        // when expanded.
        r = addRow (buttonHeight);
        grid.items.add (cell (midiIcon, r, 1), cell (controllerLabel, r, 2));
    }

    if (showsHostAutomation)
    {
        grid.items.add (wide (separator2, addRow (separatorHeight)));
        r = addRow (hostRowHeight);
        // The negative left margin widens the toggle by 6 pixels to the left, past the column's
        // edge.
        grid.items.add (cell (hostAutomationToggle, r, 1).withMargin (juce::GridItem::Margin (0.0f, 0.0f, 0.0f, -6.0f)),
                        cell (hostAutomationLabel, r, 2));
        hostSlotLabel.setVisible (hostSlot >= 0);
        if (hostSlot >= 0)
            grid.items.add (cell (hostSlotLabel, addRow (hostRowHeight), 2));
    }

    grid.items.add (wide (separator3, addRow (separatorHeight)));
    // The negative top margin lets the expander reach 5 pixels into the gap above, so it is 10
    // high in a row of 5.
    grid.items.add (wide (expandButton, addRow (expanderRowHeight)).withMargin (juce::GridItem::Margin (-5.0f, 0.0f, 0.0f, 0.0f)));

    grid.performLayout ({ margin, margin, innerWidth, provisionalHeight - 2 * margin });

    // Positions inside the button row. The right button starts at 214 - (95 + 16) = 103 and ends
    // at 198, flush with the row. OK shares its place with Clear and Cancel with Learn, since only
    // one pair shows at a time.
    okButton.setTopLeftPosition (panelWidth - (buttonWidth + 2 * margin), 0);
    clearButton.setTopLeftPosition (panelWidth - (buttonWidth + 2 * margin), 0);
    learnButton.setTopLeftPosition (0, 0);
    cancelButton.setTopLeftPosition (0, 0);

    // The expander is the last row, so its bottom gives the height. Collapsed, with a value and no
    // host section, a name 24 high gives 24 + 77 for the other rows, 30 for five gaps and 16 for
    // margins: 147.
    setSize (panelWidth, expandButton.getBottom() + margin);
}

void ParameterInfo::paint (juce::Graphics& g)
{
    g.fillAll (theme->getColour (themeWindowBackground));
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds().toFloat(), 1.0f);
}

//==================================================================================================
void ParameterInfo::buttonClicked (juce::Button* button)
{
    if (button == &learnButton)
        learnClicked();
    else if (button == &clearButton)
        clearClicked();
    else if (button == &okButton)
        okClicked();
    else if (button == &cancelButton)
        cancelClicked();
    else if (button == &expandButton)
        expandButtonClicked();
}

void ParameterInfo::learnClicked()
{
    plugin.getMidiControlMap().startLearn (parameter);
    setLearnIconActive (true);
    setLearnMode (true);
    startTimer (pollMs);
}

void ParameterInfo::clearClicked()
{
    // The removal takes effect at once, and the returned controller is kept for Cancel. If 74 was
    // assigned, the label shows "# ---" until Cancel assigns 74 again or OK forgets it.
    controllerBeforeClear = plugin.getMidiControlMap().assign (parameter, -1);
    updateMidiCcLabel();
    setLearnMode (true);
}

void ParameterInfo::okClicked()
{
    // After Clear there is nothing left to apply here, as the assignment has already gone.
    if (stopRunningLearn (plugin.getMidiControlMap(), true))
    {
        stopTimer();
        setLearnIconActive (false);
    }
    updateMidiCcLabel();
    controllerBeforeClear = -1;
    setLearnMode (false);

    // The owner usually closes the panel here; nobody after that is told.
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.parameterInfoCloseRequested (this); });
}

void ParameterInfo::cancelClicked()
{
    // Without a learn, Cancel undoes "Clear".
    if (stopRunningLearn (plugin.getMidiControlMap(), false))
    {
        stopTimer();
        setLearnIconActive (false);
    }
    else
        plugin.getMidiControlMap().assign (parameter, controllerBeforeClear);
    controllerBeforeClear = -1;
    updateMidiCcLabel();
    setLearnMode (false);
}

void ParameterInfo::expandButtonClicked()
{
    // The click has already flipped the toggle state, so this lays out the new state. It comes
    // before the call to the listeners because they place the panel by its new size.
    updateLayout();
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [this] (Listener& l) { l.parameterInfoSizeChanged (this); });
}
