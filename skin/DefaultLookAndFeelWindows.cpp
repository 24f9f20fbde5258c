// DefaultLookAndFeel: popup menus, tooltips, scroll bars, tabs, the file browser and the
// toolkit's own windows.

#include "skin/DefaultLookAndFeel.h"

#include "skin/BuiltInIcons.h"
#include "skin/DrawingHelpers.h"
#include "skin/EmbeddedFonts.h"
#include "skin/IconButtonFactory.h"
#include "skin/ScaledGUI.h"
#include "skin/SvgIcons.h"

//==============================================================================
juce::Font DefaultLookAndFeel::getPopupMenuFont()
{
    // The preferred size; getIdealPopupMenuItemSize reduces its own copy of the font when the
    // items are too low for it.
    return EmbeddedFonts::defaultFont().withHeight (16.0f);
}

void DefaultLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator,
                                                    int standardMenuItemHeight, int& idealWidth, int& idealHeight)
{
    // Separators return early because they have no text to measure. Given a standard height, they
    // take half of it, so 24 gives 12.
    if (isSeparator)
    {
        // A separator is as tall as the one-pixel line with its 5-pixel margins.
        idealWidth = 50;
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 2 : 11;
        return;
    }

    auto font = getPopupMenuFont();
    const int height = standardMenuItemHeight > 0 ? standardMenuItemHeight : 24;

    // Keeps the text at no more than 1/1.3 of the item height. An 18-pixel item reduces the font
    // from 16 to about 13.8, while the default height of 24 allows 18.4 and leaves it alone. It
    // has to happen before the width is measured below.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) height / 1.3f)
        font.setHeight ((float) height / 1.3f);

    idealHeight = height;
    // Adds two and a half item heights to the text as room beside it: 60 pixels for an item 24
    // high.
    idealWidth = (int) ((float) height * 2.5f) + font.getStringWidth (text);
}

void DefaultLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::black);
    // The frame is drawn two pixels thick, but the fill below starts one pixel in and covers its
    // inner half, so an opaque background leaves a one-pixel black border.
    g.drawRect (0, 0, width, height, 2);
    g.setColour (findColour (juce::PopupMenu::backgroundColourId));
    g.fillRect (1, 1, juce::jmax (0, width - 2), juce::jmax (0, height - 2));
}

void DefaultLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                            bool hasSubMenu, const juce::String& text,
                                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                            const juce::Colour* textColour)
{
    // Only separators are drawn here, to give them the theme's separator colour. The line lies 5
    // pixels below the top, which is the middle of the 11-pixel item that
    // getIdealPopupMenuItemSize asks for when there is no standard height.
    if (isSeparator)
    {
        g.setColour (theme->colours[themeSeparator]);
        g.fillRect (area.getX() + 5, area.getY() + 5, area.getWidth() - 10, 1);
        return;
    }

    // Ordinary items are left to the toolkit, which picks up this look through getPopupMenuFont
    // and the popup menu colour ids that applyTheme fills.
    LookAndFeel_V3::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu,
                                       text, shortcutKeyText, icon, textColour);
}

//==============================================================================
float DefaultLookAndFeel::getGuiScale() const
{
    // Asked anew on each call, so a change of scale shows in the next tooltip. The source is not
    // owned: it has to be reset through setScaleSource before the object it points to goes away.
    return scaleSource != nullptr ? scaleSource->getGuiScale() : ScaledGUI::getInstance()->scale;
}

juce::Rectangle<int> DefaultLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> mouse,
                                                           juce::Rectangle<int> parentArea)
{
    // The sizes worked out here are taken apart again in drawTooltip, so the two must change
    // together. At scale 1 a line is 20 high, the font 16 and the tooltip 24; a text 100 pixels
    // wide gives a width of 114.
    const float s = getGuiScale();
    const int lineHeight = (int) (20.0f * s);
    const auto font = EmbeddedFonts::labelFont().withHeight ((float) lineHeight * 0.8f);

    const int width = (int) std::ceil (font.getStringWidthFloat (tipText)) + (int) (14.0f * s);
    const int height = lineHeight + (int) (4.0f * s);
    const int gapX = (int) (10.0f * s);
    const int gapY = (int) (6.0f * s);

    // The tooltip goes to the side of the mouse that faces the middle of the parent. At scale 1 it
    // stays 10 pixels to the left or right of the pointer; in the lower half its top edge lies 12
    // pixels above the pointer, in the upper half 6 below it.
    const int x = mouse.x > parentArea.getCentreX() ? mouse.x - width - gapX : mouse.x + gapX;
    const int y = mouse.y > parentArea.getCentreY() ? mouse.y - 2 * gapY : mouse.y + gapY;

    // Moves a tooltip that sticks out back inside, and shrinks it only where it is larger than the
    // parent area.
    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void DefaultLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    // Must be the scale getTooltipBounds used, or the text would no longer fit the width measured
    // for it.
    const float s = getGuiScale();
    const juce::Rectangle<int> area (0, 0, width, height);

    fillAndOutlineRoundedRect (g, area, findColour (juce::TooltipWindow::backgroundColourId),
                               findColour (juce::TooltipWindow::outlineColourId), 4.0f * s, s);

    g.setColour (findColour (juce::TooltipWindow::textColourId));
    // Reverses the height sum of getTooltipBounds: at scale 1.5 the tooltip is 36 high, less 6 is
    // the 30-pixel line, and 0.8 of that is the 24-pixel font the text was measured with.
    g.setFont (EmbeddedFonts::labelFont().withHeight ((float) (height - (int) (4.0f * s)) * 0.8f));
    g.drawText (text, area, juce::Justification::centred, false);
}

//==============================================================================
int DefaultLookAndFeel::getDefaultScrollbarWidth()                { return 10; }
int DefaultLookAndFeel::getScrollbarButtonSize (juce::ScrollBar&) { return 12; }
// While this is false, the button size above and drawScrollbarButton have no visible effect; they
// serve a derived look that turns the buttons on.
bool DefaultLookAndFeel::areScrollbarButtonsVisible()             { return false; }

void DefaultLookAndFeel::drawScrollbarButton (juce::Graphics& g, juce::ScrollBar& bar, int, int, int direction,
                                              bool, bool isMouseOver, bool)
{
    // The order is the toolkit's numbering of directions, clockwise from the top: 0 up, 1 right, 2
    // down, 3 left. The check below must stay ahead of the array access.
    const juce::Path* arrows[] = { &arrowUp, &arrowRight, &arrowDown, &arrowLeft };

    if (direction < 0 || direction > 3)
        return;

    auto colour = isMouseOver ? juce::Colours::black : findColour (juce::ScrollBar::thumbColourId);
    g.setColour (bar.isEnabled() ? colour : colour.withAlpha (0.5f));
    // Filled without scaling, whatever the button's size. The arrows reach at most 11.4 pixels
    // across or down, which fits the 12 pixels of getScrollbarButtonSize.
    g.fillPath (*arrows[direction]);
}

void DefaultLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                        bool vertical, int thumbStart, int thumbSize, bool isMouseOver, bool)
{
    const auto background = findColour (juce::ScrollBar::backgroundColourId);

    if (! background.isTransparent())
    {
        g.setColour (background);
        g.fillRect (x, y, width, height);
    }

    // Searches the bar and its parent components before falling back to the look, so a panel can
    // give its scroll bars their own thumb colour. Hovering overrides both with black.
    auto thumb = isMouseOver ? juce::Colours::black : bar.findColour (juce::ScrollBar::thumbColourId, true);

    if (! bar.isEnabled())
        thumb = thumb.withAlpha (0.5f);

    // The thumb is trimmed by 3 pixels on both long sides, so the default 10-pixel bar shows a
    // thumb 4 pixels wide. Its start and length are used as given, along the direction of
    // scrolling.
    const auto thumbArea = vertical ? juce::Rectangle<int> (x + 3, thumbStart, width - 6, thumbSize)
                                    : juce::Rectangle<int> (thumbStart, y + 3, thumbSize, height - 6);
    g.setColour (thumb);
    fillRoundedRect (g, thumbArea, 1.5f);
}

void DefaultLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // Dragging counts as well as hovering, so the corner stays highlighted when the mouse leaves
    // it during a resize.
    const bool active = isMouseOver || isMouseDragging;
    juce::Path triangle;
    // Fills the lower right half of the corner. For a 16 by 16 area the points are (4, 13), (13,
    // 4) and (13, 13).
    triangle.addTriangle (4.0f, (float) h - 3.0f, (float) w - 3.0f, 4.0f, (float) w - 3.0f, (float) h - 3.0f);

    g.setColour (active ? juce::Colours::black : juce::Colour (0xff808080));
    // Stroked before the fill, which then covers the inner half of the line and leaves only a thin
    // edge outside.
    g.strokePath (triangle, juce::PathStrokeType (1.0f));
    g.setColour (active ? juce::Colour (0xffccff52) : juce::Colour (0xff808080));
    g.fillPath (triangle);
}

//==============================================================================
int DefaultLookAndFeel::getTabButtonOverlap (int) { return -1; }

juce::Font DefaultLookAndFeel::getTabButtonFont (juce::TabBarButton&, float)
{
    // The height passed in is ignored. That matters because getTabButtonBestWidth passes the tab
    // depth and drawTabButtonText the text area's height, yet both need the same font for the
    // measured width to fit.
    return EmbeddedFonts::buttonFont().withHeight (14.5f);
}

int DefaultLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth)
{
    const auto font = getTabButtonFont (button, (float) tabDepth);
    // Adds an indent on both sides: at a depth of 30, a text 100 pixels wide gives a tab of 130.
    return (int) std::ceil (font.getStringWidthFloat (button.getButtonText()))
         + (int) (getButtonTextIndentFactor() * (float) tabDepth * 2.0f);
}

// Builds the shape, fills it and puts the text on top. Each step is a virtual call, so a derived
// look can replace one and keep the others.
void DefaultLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::Path shape;
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);
    fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

void DefaultLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto area = button.getActiveArea();
    // The four flags round the two upper corners and leave the lower two square.
    path.addRoundedRectangle (0.0f, 0.0f, (float) area.getWidth(), (float) area.getHeight(), 4.0f, 4.0f,
                              true, true, false, false);
}

void DefaultLookAndFeel::fillTabButtonShape (juce::TabBarButton& button, juce::Graphics& g, const juce::Path& path,
                                             bool, bool)
{
    const auto colour = button.getTabBackgroundColour();

    // The front tab keeps its plain colour and gets no line along its bottom edge. Tabs behind it
    // are darkened and get that line in the theme's text colour, which sets them apart.
    if (button.isFrontTab())
    {
        g.setColour (colour);
        g.fillPath (path);
        return;
    }

    g.setColour (colour.darker (0.2f));
    g.fillPath (path);

    const auto area = button.getActiveArea();
    g.setColour (theme->colours[themeText]);
    fillHorizontalLine (g, (float) area.getHeight() - 0.5f, (float) area.getX(), (float) area.getRight(), 1.0f);
}

void DefaultLookAndFeel::drawTabButtonText (juce::TabBarButton& button, juce::Graphics& g, bool, bool)
{
    const auto area = button.getTextArea();
    g.setFont (getTabButtonFont (button, (float) area.getHeight()));
    // Takes the theme's text colour directly, so a colour id set on a single tab has no effect
    // here.
    g.setColour (theme->colours[themeText].withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.drawText (button.getButtonText(), area, juce::Justification::centred, false);
}

//==============================================================================
const juce::Drawable* DefaultLookAndFeel::getDefaultFolderImage()       { return folderIcon.get(); }
const juce::Drawable* DefaultLookAndFeel::getDefaultDocumentFileImage() { return documentIcon.get(); }

juce::Button* DefaultLookAndFeel::createFileBrowserGoUpButton()
{
    auto icon = createDrawableFromSvgText (LookAndFeelIconText::goUp);
    // The toolkit's file browser takes ownership of the returned raw pointer, hence the release.
    return IconButtonFactory::create ({}, *icon).release();
}

void DefaultLookAndFeel::layoutFileBrowserComponent (juce::FileBrowserComponent& browser,
                                                     juce::DirectoryContentsDisplayComponent* fileList,
                                                     juce::FilePreviewComponent* preview, juce::ComboBox* pathBox,
                                                     juce::TextEditor* fileNameBox, juce::Button* goUpButton)
{
    int w = browser.getWidth();
    constexpr int rowHeight = 22, gap = 4, fileLabelWidth = 40;

    // The preview goes first because it narrows the width that the later rows use. In a browser
    // 600 wide it takes 200 at x 400, and 396 remain after the 4-pixel gap.
    if (preview != nullptr)
    {
        preview->setBounds (w - w / 3, 0, w / 3, browser.getHeight());
        w -= w / 3 + 4;
    }

    if (pathBox != nullptr)
        pathBox->setBounds (0, 0, w - 56, rowHeight);

    // With those 396 pixels the path box is 340 wide and the button starts at 346, which leaves 6
    // pixels between them.
    if (goUpButton != nullptr)
        goUpButton->setBounds (w - 50, 0, 50, rowHeight);

    // The file-name field is where a name to save under is typed; without it nothing can be
    // saved. It takes the bottom row, its "file:" label to its left.
    const int fileRow = fileNameBox != nullptr ? rowHeight + gap : 0;

    // The list interface is not itself a Component, so the cast finds the component behind it. It
    // also gives null for a missing list, which is then skipped. At a height of 400 with a
    // file-name field, the list runs from y 26 to 374 and the field starts at 378.
    if (auto* listComponent = dynamic_cast<juce::Component*> (fileList))
        listComponent->setBounds (0, rowHeight + gap, w, juce::jmax (0, browser.getHeight() - (rowHeight + gap) - fileRow));

    if (fileNameBox != nullptr)
        fileNameBox->setBounds (fileLabelWidth, juce::jmax (0, browser.getHeight() - rowHeight), juce::jmax (0, w - fileLabelWidth), rowHeight);
}

void DefaultLookAndFeel::drawFileBrowserRow (juce::Graphics& g, int width, int height, const juce::File&,
                                             const juce::String& filename, juce::Image* icon,
                                             const juce::String& fileSizeDescription,
                                             const juce::String& fileTimeDescription, bool isDirectory,
                                             bool isItemSelected, int, juce::DirectoryContentsDisplayComponent& list)
{
    auto* listComponent = dynamic_cast<juce::Component*> (&list);
    // Asks the list first, so colours set on one browser win; a list that sets none ends up with
    // its look's colours.
    const auto colourOf = [&] (int id) { return listComponent != nullptr ? listComponent->findColour (id) : findColour (id); };

    if (isItemSelected)
        g.fillAll (colourOf (juce::DirectoryContentsDisplayComponent::highlightColourId));

    // The area ends at x 30 and the names start at 32. The placement only shrinks icons, so small
    // ones keep their size and are centred.
    const juce::Rectangle<int> iconArea (2, 2, 28, height - 4);
    const auto placement = juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize;

    // A valid icon supplied for the file wins; the folder or document picture is the fallback.
    if (icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, iconArea.getX(), iconArea.getY(), iconArea.getWidth(), iconArea.getHeight(),
                           placement, false);
    else if (auto* d = isDirectory ? getDefaultFolderImage() : getDefaultDocumentFileImage())
    {
        // The black icons take the text's colour, so they stay visible on a dark list.
        const auto textColour = colourOf (juce::DirectoryContentsDisplayComponent::textColourId);
        // Black text needs no recolouring, so the shared picture is drawn as it is. Otherwise a
        // copy is recoloured, because changing the shared one would affect every later row and
        // leave no black to replace.
        if (textColour == juce::Colours::black)
            d->drawWithin (g, iconArea.toFloat(), placement, 1.0f);
        else if (auto recoloured = d->createCopy())
        {
            recoloured->replaceColour (juce::Colours::black, textColour);
            recoloured->drawWithin (g, iconArea.toFloat(), placement, 1.0f);
        }
    }

    // The text grows with the row: at 22 pixels high the name is 15.4 and the details drawn
    // further down are 11.
    auto font = EmbeddedFonts::defaultFont().withHeight ((float) height * 0.7f);
    g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::textColourId));
    g.setFont (font);

    // Folders, and rows too narrow for columns, give the whole width to the name and leave out
    // size and time.
    if (width < 451 || isDirectory)
    {
        g.drawFittedText (filename, 32, 0, width - 32, height, juce::Justification::centredLeft, 1);
        return;
    }

    // In a row 500 wide the name has 318 pixels from x 32, the size ends at 392 and the time runs
    // from 400 to 492. The 8 pixels taken off both detail columns keep them apart from each other
    // and from the right edge.
    const int sizeX = juce::roundToInt ((float) width * 0.7f);
    const int timeX = juce::roundToInt ((float) width * 0.8f);
    g.drawFittedText (filename, 32, 0, sizeX - 32, height, juce::Justification::centredLeft, 1);

    g.setFont (font.withHeight ((float) height * 0.5f));
    // Dimmer than the name: on the light list the grey of 0xff555555, on a dark one still legible.
    g.setColour (colourOf (juce::DirectoryContentsDisplayComponent::textColourId).withMultipliedAlpha (0.67f));
    g.drawFittedText (fileSizeDescription, sizeX, 0, timeX - sizeX - 8, height, juce::Justification::centredRight, 1);
    g.drawFittedText (fileTimeDescription, timeX, 0, width - timeX - 8, height, juce::Justification::centredRight, 1);
}

//==============================================================================
void DefaultLookAndFeel::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                                     int titleSpaceX, int, const juce::Image*, bool)
{
    g.fillAll (juce::Colour (0xffcbcbcb));
    g.setColour (juce::Colours::black);
    g.setFont (EmbeddedFonts::defaultFont().withHeight ((float) h * 0.65f));
    // The title may use everything from titleSpaceX to the right edge and is shortened with an
    // ellipsis if it is longer. The window's buttons are child components and paint over it.
    g.drawText (window.getName(), titleSpaceX, 0, w - titleSpaceX, h, juce::Justification::centredLeft, true);
}

void DefaultLookAndFeel::positionDocumentWindowButtons (juce::DocumentWindow&, int, int, int titleBarW, int titleBarH,
                                                        juce::Button*, juce::Button*, juce::Button* closeButton, bool)
{
    // Only the close button is moved, and it keeps its size. In a bar of 300 by 26, a 16 by 16
    // button lands at x 283, one pixel from the right edge, and at y 8, three below the centred
    // position.
    if (closeButton != nullptr)
        closeButton->setTopLeftPosition (titleBarW - closeButton->getWidth() - 1,
                                         (titleBarH - closeButton->getHeight()) / 2 + 3);
}
