/*
 * Shows a text with two optional arrows over its right end and reduces clicks, arrow presses and
 * menu choices to action codes that go out through notify. The arrows exist only if the element
 * asks for them, so the methods that place or show them check for null. Mouse events on the arrows
 * also reach the display, which shows or hides them on enter and exit. While they show,
 * getTextArea ends the text before them, using the positions that resized gave them.
 */
#include "widgets/PresetNameDisplay.h"

#include "core/parameters/StringParameter.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/SkinAttributes.h"
#include "skin/SvgIcons.h"

namespace
{
    // Arrowheads with rounded corners in a 1:2 box, drawn in black so they can take the text colour.
    const char* const previousArrowSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 512">)"
        R"(<path d="M200 86 C216 74 240 84 240 104 L240 408 C240 428 216 438 200 426 L40 280 C26 268 26 244 40 232 Z" fill="#000000"/>)"
        R"(</svg>)";

    const char* const nextArrowSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 512">)"
        R"(<path d="M56 86 C40 74 16 84 16 104 L16 408 C16 428 40 438 56 426 L216 280 C230 268 230 244 216 232 Z" fill="#000000"/>)"
        R"(</svg>)";

    /** The background behind the arrows: they sit on the text, so they must hide it. */
    juce::Colour arrowBackground (juce::Colour background, juce::Colour shadow)
    {
        if (background.getARGB() == 0)
        {
            // Premultiplied channels equal the shadow laid over black, here made opaque: a shadow
            // of 0x80ffffff gives the grey 0x808080.
            const auto premultiplied = shadow.getPixelARGB();
            return juce::Colour (premultiplied.getRed(), premultiplied.getGreen(), premultiplied.getBlue());
        }

        // Overlaying onto an opaque colour leaves it opaque, whatever the shadow's alpha.
        return background.withAlpha (1.0f).overlaidWith (shadow);
    }
}

PresetNameDisplay::ArrowButton::ArrowButton (const juce::Drawable& icon, juce::Colour textColour, juce::Colour backgroundColour)
    : juce::DrawableButton ({}, juce::DrawableButton::ImageFitted)
{
    setWantsKeyboardFocus (false);
    setEdgeIndent (0);

    // A copy is recoloured, so the caller's drawable stays black.
    auto image = icon.createCopy();
    image->replaceColour (juce::Colours::black, textColour);

    // Kept under the text display's colour ids, where paintButton looks them up.
    setColour (TextDisplay::textColourId, textColour);
    setColour (TextDisplay::backgroundColourId, backgroundColour);
    // One image serves all three states, so feedback under the mouse comes from the background
    // alone. The button keeps its own copies, so the local image may go.
    setImages (image.get(), image.get(), image.get());
}

// The inset is a tenth of the height on each side: a 20 by 20 button leaves 16 by 16 for the icon.
// The floor of zero matters for a button far narrower than it is high.
juce::Rectangle<float> PresetNameDisplay::ArrowButton::getImageBounds() const
{
    const auto inset = 0.1f * (float) getHeight();
    auto bounds = getLocalBounds().toFloat();
    return { bounds.getX() + inset, bounds.getY() + inset,
             juce::jmax (0.0f, bounds.getWidth() - 2.0f * inset), juce::jmax (0.0f, bounds.getHeight() - 2.0f * inset) };
}

void PresetNameDisplay::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    auto colour = findColour (TextDisplay::backgroundColourId);

    // A press mixes in half of the text colour, hovering 30 percent. The press is tested first
    // because a pressed button is usually highlighted as well.
    if (highlighted || down)
        colour = colour.interpolatedWith (findColour (TextDisplay::textColourId), down ? 0.5f : 0.3f);

    if (colour.isTransparent())
        return;

    g.setColour (colour);
    g.fillRect (getLocalBounds());
}

PresetNameDisplay::PresetNameDisplay (const juce::ValueTree& element, Skin& skin)
    : TextDisplay (element, skin, deferBinding)
{
    // Bound here rather than by the text display, so that the binding asks this class which
    // parameters it can show.
    bindFromXml (element, skin.getContext());
    createContainer (element, *this);

    setTooltipOnOverflow (true);

    if (! readBoolAttribute (element, "showPrevNext"))
        return;

    // resized places the arrows only when both bits are set, so this must come before the call
    // below.
    enabledActions |= previousAction | nextAction;

    const auto previousIcon = createDrawableFromSvgText (previousArrowSvg);
    const auto nextIcon = createDrawableFromSvgText (nextArrowSvg);
    const auto arrowColour = findColour (textColourId);
    const auto background = arrowBackground (findColour (backgroundColourId), findColour (shadowColourId));

    for (auto* made : { &previousButton, &nextButton })
    {
        *made = std::make_unique<ArrowButton> (made == &previousButton ? *previousIcon : *nextIcon, arrowColour, background);
        // Added hidden until the mouse enters. Moving onto an arrow exits the display, which hides
        // both; the arrow's own enter event, heard through the mouse listener, shows them again.
        addChildComponent (made->get());
        (*made)->addListener (this);
        (*made)->addMouseListener (this, true);
    }

    // A size set during base construction came before the arrows existed, so they are placed now.
    resized();
}

PresetNameDisplay::~PresetNameDisplay()
{
    nextButton.reset();
    previousButton.reset();
}

void PresetNameDisplay::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void PresetNameDisplay::removeListener (Listener* listener)
{
    listeners.removeAllInstancesOf (listener);
}

juce::PopupMenu PresetNameDisplay::createActionMenu() const
{
    juce::PopupMenu menu;

    if (enabledActions & saveAction)
        menu.addItem (saveAction, "Save");
    if (enabledActions & initAction)
        menu.addItem (initAction, "Init");
    if (enabledActions & reloadAction)
        menu.addItem (reloadAction, "Reload");

    if (enabledActions & setNameAction)
    {
        // The separator is added only when there is an item above it to separate from.
        if (menu.getNumItems() > 0)
            menu.addSeparator();

        menu.addItem (setNameAction, "Set Name");
    }

    return menu;
}

void PresetNameDisplay::mouseEnter (const juce::MouseEvent&)
{
    showArrows (true);
}

void PresetNameDisplay::mouseExit (const juce::MouseEvent&)
{
    showArrows (false);
}

void PresetNameDisplay::showArrows (bool shouldShow)
{
    if (previousButton == nullptr || nextButton == nullptr)
        return;

    previousButton->setVisible (shouldShow);
    nextButton->setVisible (shouldShow);
    // The text must be redrawn too, because its area depends on whether the arrows show.
    repaint();
}

void PresetNameDisplay::mouseDown (const juce::MouseEvent& e)
{
    // Presses on the arrows reach here as their listener; they are the arrows' own.
    if (e.eventComponent != this)
        return;

    // Such a press never becomes a clickAction, even when no menu action is enabled.
    if (e.mods.isShiftDown() || e.mods.isRightButtonDown())
    {
        if ((enabledActions & menuActions) == 0)
            return;

        auto menu = createActionMenu();
        menu.setLookAndFeel (&getLookAndFeel());

        // Inside an editor the menu opens at the editor's scale; elsewhere next to the display.
        ScaledGUI::PopupMenuTargetComponent target (this);
        auto* targetComponent = target.getParentComponent() != nullptr ? static_cast<juce::Component*> (&target) : this;
        // The menu stays open after this method returns and the display may be deleted meanwhile,
        // so the callback checks a safe pointer. A result of 0 means the menu was dismissed, which
        // is why no action code may be 0.
        juce::Component::SafePointer<PresetNameDisplay> safeThis (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (targetComponent),
                            [safeThis] (int result)
                            {
                                if (result != 0 && safeThis != nullptr)
                                    safeThis->notify (result);
                            });
        return;
    }

    if (enabledActions & clickAction)
        notify (clickAction);
}

void PresetNameDisplay::resized()
{
    if ((enabledActions & (previousAction | nextAction)) != (previousAction | nextAction)
        || previousButton == nullptr || nextButton == nullptr)
        return;

    // A display 200 wide and 40 high gets arrows of 34 with a gap of 3: next at x 166, previous at
    // 166 - 3 - 34 = 129.
    const auto side = (int) ((float) getHeight() * 0.85f);
    const auto gap = (int) ((float) (getHeight() - side) * 0.5f);

    nextButton->setBounds (getWidth() - side, gap, side, side);
    previousButton->setBounds (nextButton->getX() - gap - side, gap, side, side);
}

juce::Rectangle<float> PresetNameDisplay::getTextArea()
{
    if (previousButton == nullptr || ! previousButton->isVisible())
        return getLocalBounds().toFloat();

    // Leaves a quarter of an arrow's width free before the arrows: with previous at 129 and 34
    // wide, the text ends at 120.5.
    const auto right = (float) previousButton->getX() - (float) previousButton->getWidth() * 0.25f;
    // If the arrows leave no room, right is negative and the area gets zero width instead of a
    // negative one.
    return { juce::jmin (right, 0.0f), 0.0f, juce::jmax (right, 0.0f), (float) getHeight() };
}

void PresetNameDisplay::buttonClicked (juce::Button* button)
{
    if (button == previousButton.get())
        notify (previousAction);
    else if (button == nextButton.get())
        notify (nextAction);
}

// Limits the display to string parameters; the constructor's own bindFromXml call depends on this
// answer.
bool PresetNameDisplay::canControl (Parameter* parameter)
{
    return dynamic_cast<StringParameter*> (parameter) != nullptr;
}

void PresetNameDisplay::notify (int action)
{
    // Last registered first, and a listener may remove itself (or others) while it is told.
    for (int i = listeners.size(); --i >= 0;)
    {
        // If the last of three listeners removes all of them, i drops to 1 while the size is 0, so
        // i becomes -1 and the loop ends before the unchecked read.
        i = juce::jmin (i, listeners.size() - 1);

        if (i < 0)
            break;

        listeners.getUnchecked (i)->presetNameDisplayAction (*this, action);
    }
}
