/*
 * Shows one group of the tag panel as a row and turns clicks on it into filter changes. The row
 * makes one chip per tag of its TagGroup; applyStates pushes the panel's state down into the
 * chips, and a clicked chip changes its own state first and then reports it to the owner. The
 * All/Any switch writes straight into the shared TagGroup before it calls the owner back. Layout
 * runs from width to height: the row is given a width, flows its chips into lines and sets its own
 * height. Fresh chips ignore left clicks until applyStates has given them a state.
 */
#include "browser/FilterGroupComp.h"

#include "browser/BrowserColours.h"
#include "browser/FilterComp.h"
#include "skin/DrawingHelpers.h"
#include "skin/SvgIcons.h"

namespace
{
    constexpr int chipHeight = 16;
    // A chip's 16 pixels plus a gap of 5, the same gap that layoutTags leaves between chips in a
    // line.
    constexpr int lineHeight = 21;

    // Black drawings, recoloured where they are shown.
    const char* const factoryIcon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path fill="#000000" d="M1 15V7l4 2.5V7l4 2.5V7l4 2.5V2h2v13z"/></svg>)";
    const char* const personIcon =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle fill="#000000" cx="8" cy="4.5" r="3.5"/><path fill="#000000" d="M1 16c0-4 3-6.5 7-6.5s7 2.5 7 6.5z"/></svg>)";
    const char* const changedMarkSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><g stroke="#000000" stroke-width="2.4" stroke-linecap="round"><path d="M8 1.5v13"/><path d="M2.4 4.75l11.2 6.5"/><path d="M2.4 11.25l11.2-6.5"/></g></svg>)";
    const char* const lockedMarkSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><g fill="none" stroke="#000000" stroke-width="2"><circle cx="8" cy="8" r="6.5"/><path d="M3.4 12.6l9.2-9.2"/></g></svg>)";

    // The result can be null, so the code using the marks tests for it.
    std::unique_ptr<juce::Drawable> whiteMark (const char* svg)
    {
        auto drawing = createDrawableFromSvgText (svg);
        if (drawing != nullptr)
            drawing->replaceColour (juce::Colours::black, juce::Colours::white);
        return drawing;
    }

    void makeOutlineTransparent (juce::Button& button)
    {
        button.setColour (buttonOutlineColourId, juce::Colours::transparentBlack);
        button.setColour (buttonOutlineOnColourId, juce::Colours::transparentBlack);
    }

    // Off is looked up first and wins for a tag in both sets; a tag in neither is neutral (2). The
    // result is not -1, which is only a chip's value before its first setStates.
    int stateOf (const juce::String& tag, const FilterGroupComp::TagStateSets::Set& on,
                 const FilterGroupComp::TagStateSets::Set& off)
    {
        if (off.count (tag) > 0)
            return 0;
        return on.count (tag) > 0 ? 1 : 2;
    }
}

//==================================================================================================
FilterTagComp::FilterTagComp (FilterComp& o, const juce::String& tag)
    : juce::TextButton (tag), owner (&o), changedMark (whiteMark (changedMarkSvg)), lockedMark (whiteMark (lockedMarkSvg))
{
    setButtonText (tag);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* mark : { changedMark.get(), lockedMark.get() })
    {
        if (mark != nullptr)
        {
            // Clicks on a mark have to reach the chip beneath it.
            mark->setInterceptsMouseClicks (false, false);
            // Added hidden; updateIcons decides when a mark shows.
            addChildComponent (mark);
        }
    }

    makeOutlineTransparent (*this);
    updateSize();
}

FilterTagComp::~FilterTagComp() = default;

void FilterTagComp::setStates (int current, int initial)
{
    if (current == state)
        return;

    state = current;
    initialState = initial;
    // Decides where a click on neutral leads. Initial 0 gives the cycle 0, 1, 2, 0; initial 1
    // gives 1, 2, 1 and initial 2 gives 2, 1, 2, so in the last two a click does not reach off.
    stateAfterNeutral = initial == 0 ? 0 : (initial == -1 ? -1 : 1);
    updateIcons();
    repaint();
}

void FilterTagComp::setLocked (bool shouldBeLocked)
{
    locked = shouldBeLocked;
    updateIcons();
}

void FilterTagComp::setShowIcons (bool shouldShowIcons)
{
    if (showIcons == shouldShowIcons)
        return;

    showIcons = shouldShowIcons;
    // The text moves right to make room for the marks, so the chip's width changes too; the row
    // has to be laid out again afterwards, as applyStates does.
    updateSize();
    updateIcons();
}

void FilterTagComp::updateSize()
{
    // The extra 12 pixels match the left text edge in paintButton, which is where iconArea ends (4
    // + 8).
    auto w = getLookAndFeel().getTextButtonWidthToFitText (*this, chipHeight) + (showIcons ? 12 : 0);
    setSize (w, chipHeight);
}

void FilterTagComp::updateIcons()
{
    if (changedMark == nullptr || lockedMark == nullptr)
        return;

    // The two marks share one place, so at most one shows, and a lock hides the changed mark. With
    // initial state 1, a click to 2 shows the changed mark and a click back to 1 hides it.
    lockedMark->setVisible (showIcons && locked);
    changedMark->setVisible (showIcons && ! locked && state != initialState);
}

void FilterTagComp::mouseUp (const juce::MouseEvent& e)
{
    if (isEnabled())
    {
        // A release that reports neither button counts as a left click unless it asks for a popup
        // menu.
        if (e.mods.isLeftButtonDown() || (! e.mods.isRightButtonDown() && ! e.mods.isPopupMenu()))
        {
            // Only the left-click branch tests this, so a locked chip still opens its menu.
            if (locked || state == -1)
                return;

            // Off (0) goes to on (1) and on to neutral (2); neutral takes the state that setStates
            // worked out.
            state = state == 2 ? stateAfterNeutral : state + 1;
            repaint();
            updateIcons();
            // Told last, so an owner that reads the chips from here finds the new state.
            owner->setTagState (getButtonText(), state);
        }
        else
        {
            owner->showTagMenu (this);
        }
    }

    // The chip is still used after the owner's calls above, so their handlers must not delete it
    // on the spot.
    juce::TextButton::mouseUp (e);
}

void FilterTagComp::paintButton (juce::Graphics& g, bool, bool down)
{
    auto& theme = owner->getTheme();
    const bool enabled = isEnabled();
    auto base = theme.getColour (enabled ? themeChipBase : themeChipBaseDisabled);
    auto on = theme.getColour (enabled ? themeChipOn : themeChipOnDisabled);
    auto textColour = theme.getColour (enabled ? themeChipText : themeChipTextDisabled);
    auto bounds = getLocalBounds().toFloat();

    // Only on fills the whole chip with the on colour. Off gets it on the lower half below, while
    // neutral and not set show the plain base.
    g.setColour (translucentIf (state == 1 ? on : base, down));
    g.fillRoundedRectangle (bounds, 4.0f);

    if (state == 0)
    {
        juce::Path lowerHalf;
        auto half = bounds.withTrimmedTop (bounds.getHeight() / 2.0f);
        // Only the bottom corners are rounded, so the half has a straight upper edge and still
        // follows the chip's outline.
        lowerHalf.addRoundedRectangle (half.getX(), half.getY(), half.getWidth(), half.getHeight(), 4.0f, 4.0f,
                                       false, false, true, true);
        g.setColour (on);
        g.fillPath (lowerHalf);
    }

    const int h = getHeight();
    const int left = showIcons ? 12 : h / 4;
    g.setColour (textColour);
    g.setFont (getLookAndFeel().getTextButtonFont (*this, h));
    // At height 16 a chip 60 wide with icons has its text from x 12 over 60 - 4 - 12 = 44 pixels.
    // A chip squeezed below 16 would give a negative width, hence the floor of zero.
    g.drawText (getButtonText(), juce::Rectangle<int> (left, 0, juce::jmax (0, getWidth() - h / 4 - left), h),
                juce::Justification::centred, false);
}

void FilterTagComp::resized()
{
    // The area is fixed in chip coordinates and 8 high in a chip of 16, so a mark sits centred in
    // height at the left edge whatever the width.
    for (auto* mark : { changedMark.get(), lockedMark.get() })
        if (mark != nullptr)
            mark->setTransformToFit (iconArea, juce::RectanglePlacement::centred);
}

//==================================================================================================
FilterTagsOperatorComp::FilterTagsOperatorComp (FilterComp& o, TagGroup& g) : owner (o), group (&g)
{
    setClickingTogglesState (true);
    setWantsKeyboardFocus (false);
    // Set without notification, so building a row does not report a change of operator. It has to
    // precede updateText, which reads the toggle state.
    setToggleState (group->all == 1, juce::dontSendNotification);
    updateText();
    changeWidthToFitText (chipHeight);
}

void FilterTagsOperatorComp::updateText()
{
    setButtonText (getToggleState() ? "All" : "Any");
}

void FilterTagsOperatorComp::clicked()
{
    // The button has already toggled when clicked runs, so this is the new value; it is stored
    // before the callback so that the owner filters by it.
    group->all = getToggleState() ? 1 : 0;
    updateText();

    if (owner.onOperatorChanged)
        owner.onOperatorChanged();
}

void FilterTagsOperatorComp::lookAndFeelChanged()
{
    // On and off get the same colours, so the switch tells its state by its text alone.
    setColour (textColourOffId, theme->getColour (themeAccent));
    setColour (textColourOnId, theme->getColour (themeAccent));
    setColour (buttonColourId, theme->getColour (themeButtonFace));
    setColour (buttonOnColourId, theme->getColour (themeButtonFace));
    juce::TextButton::lookAndFeelChanged();
}

//==================================================================================================
FilterGroupComp::FilterGroupComp (FilterComp& o, TagGroup& g)
    : owner (o), group (g), operatorSwitch (o, g)
{
    nameLabel.setText (group.name.isEmpty() ? juce::String ("Unassigned") : group.name, juce::dontSendNotification);
    // The label is a member of this row, so the captured pointer lives as long as the callback.
    nameLabel.onClick = [this] { owner.showGroupMenu (*this); };

    if (group.name.isNotEmpty())
    {
        auto icon = createDrawableFromSvgText (owner.isProtectedGroup (group.name) ? factoryIcon : personIcon);
        // The button keeps its own copy of the drawing, so the local one may go.
        iconButton.setImages (icon.get());
        BrowserColours::makeBackgroundTransparent (iconButton);
        iconButton.setClickingTogglesState (false);
        iconButton.setWantsKeyboardFocus (false);
        iconButton.setEdgeIndent (4);
        // Made visible for named groups only; hasIcon and the label's position in layoutTags
        // follow from this.
        addAndMakeVisible (iconButton);
    }
    else
    {
        nameLabel.setEnabled (false);
    }

    addAndMakeVisible (nameLabel);
    // Comes before the width is fitted, since text is measured through the look and feel. The
    // change also runs the switch's lookAndFeelChanged, which gives it its theme colours.
    operatorSwitch.setLookAndFeel (&tagLookAndFeel);
    operatorSwitch.changeWidthToFitText (chipHeight);
    addChildComponent (operatorSwitch);
    layoutTags();
    rebuildTags();
    lookAndFeelChanged();
}

FilterGroupComp::~FilterGroupComp()
{
    // No rebuild may run on a dying row. Chips and switch must also let go of tagLookAndFeel
    // before it is destroyed: the chips are deleted, the switch is detached.
    cancelPendingUpdate();
    chips.clear();
    operatorSwitch.setLookAndFeel (nullptr);
}

void FilterGroupComp::setWidth (int newWidth)
{
    if (width == newWidth)
        return;

    width = newWidth;
    layoutTags();
}

void FilterGroupComp::setNameClickable (bool clickable)
{
    if (nameClickable == clickable)
        return;

    nameClickable = clickable;
    nameLabel.setClickable (clickable);
    nameLabel.repaint();
    layoutTags();
}

void FilterGroupComp::applyStates (bool enabled, bool showIcons, const TagStateSets& states)
{
    for (auto* chip : chips)
    {
        auto tag = chip->getButtonText();
        chip->setShowIcons (showIcons);
        chip->setEnabled (enabled);
        chip->setStates (stateOf (tag, states.on, states.off), stateOf (tag, states.initialOn, states.initialOff));
        chip->setLocked (states.locked.count (tag) > 0);
        chip->repaint();
    }

    // Showing or hiding icons changes chip widths, so the lines are flowed again, once after all
    // chips are updated.
    layoutTags();
}

void FilterGroupComp::setOperatorVisible (bool shouldShow)
{
    // With fewer than two tags All and Any make no difference. The count is read at the time of
    // the call, so a change of tags calls for another one.
    operatorSwitch.setVisible (shouldShow && group.tags.size() > 1);
}

juce::StringArray FilterGroupComp::getTagsInState (int state) const
{
    juce::StringArray tags;

    for (auto* chip : chips)
        if (chip->getState() == state)
            tags.add (chip->getButtonText());

    return tags;
}

FilterTagComp* FilterGroupComp::findChip (const juce::String& tag) const
{
    for (auto* chip : chips)
        if (chip->getButtonText() == tag)
            return chip;

    return nullptr;
}

// Deletes every chip, so pointers from findChip or getChip end here, and it must not run inside a
// chip's own mouse handler.
void FilterGroupComp::rebuildTags()
{
    chips.clear();

    for (auto& tag : group.tags)
    {
        auto* chip = chips.add (new FilterTagComp (owner, tag));
        chip->setLookAndFeel (&tagLookAndFeel);
        // The constructor measured the text with the default look and feel; this measures it again
        // with the row's.
        chip->updateSize();
        addAndMakeVisible (chip);
    }

    layoutTags();
}

void FilterGroupComp::layoutTags()
{
    const int w = width;
    const int m = group.name.isNotEmpty() ? 4 : 3;

    iconButton.setBounds (7 - m, m, 17, 17);
    operatorSwitch.setTopRightPosition (w - m, m);

    // The icon's box reaches from 3 to 20, but its indent of 4 ends the drawing at 16, where the
    // label starts.
    const int labelX = iconButton.isVisible() ? 16 : 0;
    // The switch's width is taken off even while it is hidden, so the label keeps its size when
    // the switch appears.
    nameLabel.setBounds (labelX, m, juce::jmax (0, w - 7 - labelX - operatorSwitch.getWidth()), 17);

    int y = nameLabel.getBottom() + 5;

    if (! chips.isEmpty())
    {
        int x = 5;

        for (auto* chip : chips)
        {
            // An earlier, narrower layout may have cut the chip, so each pass starts from its
            // natural width.
            chip->updateSize();

            if (chip->getWidth() >= w - 10)
                chip->setSize (juce::jmax (0, w - 10), chip->getHeight());

            // The first chip of a line does not wrap, or an overwide one would leave an empty
            // line. In a named row 200 wide, chips of 80, 70 and 60 start at x 5, 90 and 165; the
            // last would end at 225, past 195, so it drops from y 26 to 47.
            if (x > 5 && x + chip->getWidth() > w - 5)
            {
                x = 5;
                y += lineHeight;
            }

            chip->setTopLeftPosition (x, y);
            x += chip->getWidth() + 5;
        }

        // The loop adds a line only on a wrap, so the last line is added here.
        y += lineHeight;
    }

    setSize (w, y);
}

void FilterGroupComp::paint (juce::Graphics& g)
{
    g.setColour (theme->getColour (themeSeparator));
    // The half-pixel inset keeps the whole one-pixel line inside the bounds.
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 4.0f, 1.0f);
}

void FilterGroupComp::lookAndFeelChanged()
{
    auto colour = theme->getColour (themeText);

    // There is no image in an unnamed group. Otherwise the colour last applied is swapped for the
    // new one, starting from the drawing's black; iconColour must be updated below, or the next
    // theme change would find nothing to replace.
    if (auto* image = iconButton.getNormalImage())
        const_cast<juce::Drawable*> (image)->replaceColour (iconColour, colour);

    iconColour = colour;
    iconButton.repaint();
}
