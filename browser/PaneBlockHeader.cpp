/*
 * Lays out a section header in one row: the arrow at the left, the title as wide as its text, then
 * the cells a subclass has put into the extra arrays. Clicks are passed on through the callbacks,
 * and nothing here hides or shows the section itself. The arrow pictures are recoloured from two
 * templates at construction and on each look-and-feel change.
 */
#include "browser/PaneBlockHeader.h"

#include "browser/BrowserIcons.h"
#include "browser/BrowserColours.h"

PaneBlockHeader::PaneBlockHeader (const juce::String& titleText)
    : arrowDown (BrowserIcons::createArrowDown()),
      arrowRight (BrowserIcons::createArrowRight()),
      title (titleText)
{
    arrowButton.setClickingTogglesState (true);
    arrowButton.setToggleState (true, juce::dontSendNotification);
    arrowButton.setWantsKeyboardFocus (false);
    BrowserColours::makeBackgroundTransparent (arrowButton);
    arrowButton.onClick = [this]
    {
        if (onExpandChanged)
            onExpandChanged (arrowButton.getToggleState());
    };
    addAndMakeVisible (arrowButton);

    title.setSize (getWidth(), 20);
    title.setBorderSize ({ 0, 0, 0, 0 });
    title.onClick = [this]
    {
        if (onTitleClicked)
            onTitleClicked();
    };
    addAndMakeVisible (title);

    // Makes the first set of arrow pictures; until this runs the button has none.
    lookAndFeelChanged();
}

PaneBlockHeader::~PaneBlockHeader() = default;

void PaneBlockHeader::lookAndFeelChanged()
{
    const auto accent = theme->getColour (themeAccent);
    const auto hover = accent.contrasting (0.95f);

    downNormal = BrowserIcons::recoloured (*arrowDown, juce::Colours::black, accent);
    downHover = BrowserIcons::recoloured (*arrowDown, juce::Colours::black, hover);
    rightNormal = BrowserIcons::recoloured (*arrowRight, juce::Colours::black, accent);
    rightHover = BrowserIcons::recoloured (*arrowRight, juce::Colours::black, hover);

    // The first four pictures are for the collapsed state and the last four for the expanded one.
    arrowButton.setImages (rightNormal.get(), rightHover.get(), rightHover.get(), nullptr,
                           downNormal.get(), downHover.get(), downHover.get(), nullptr);
}

void PaneBlockHeader::resized()
{
    const auto h = getHeight();
    const auto indent = juce::roundToInt ((float) h * 0.225f);
    arrowButton.setEdgeIndent (indent);
    // Shifts the button left by its own indent, so the picture meets the header's edge: at height
    // 40 the indent is 9 and the button spans -9 to 31.
    arrowButton.setBounds (-indent, 0, h, h);

    // The label font follows the label's height: measure at the height the title will have.
    title.setSize (title.getWidth(), h);
    const auto textWidth = std::ceil (getLookAndFeel().getLabelFont (title).getStringWidthFloat (title.getText()));

    juce::Grid grid;
    grid.autoFlow = juce::Grid::AutoFlow::column;
    grid.templateRows = { juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.autoColumns = juce::Grid::TrackInfo (juce::Grid::Fr (1));
    grid.templateColumns = { juce::Grid::TrackInfo (juce::Grid::Px (textWidth)), juce::Grid::TrackInfo (juce::Grid::Fr (1)) };
    grid.templateColumns.addArray (extraColumns);
    // The empty item fills the second column, so extra items begin where extraColumns does.
    grid.items = { juce::GridItem (title), juce::GridItem() };
    grid.items.addArray (extraItems);

    grid.performLayout (getLocalBounds().withLeft (arrowButton.getRight()));
}
