/*
 * Builds everything the window shows once, in the constructors, from texts and pictures asked of
 * the plug-in and the editor; later calls only place, show or hide it. The window gives its left
 * column to the picture and the remaining width to the pane, and each nested component lays out
 * its own children when its size changes. Closing, by button or Escape, is just a change of
 * visibility, which in turn stops the credits if the plug-in shows them.
 */
#include "editor/AboutWindow.h"

#include <cmath>

#include "core/state/BasePlugin.h"
#include "editor/BasePluginEditor.h"
#include "editor/EditorIcons.h"
#include "skin/ColourIds.h"
#include "skin/EmbeddedFonts.h"
#include "skin/SvgIcons.h"
#include "windows/WindowComponent.h"

namespace
{
constexpr int closeButtonSize = 25;
constexpr float productLogoHeight = 85.0f;
constexpr int productLogoGap = 25; // between the product logo and the texts below it
// The sum of what ExtraInfo::resized stacks: 15 + 5 + 20 + 20.
constexpr int extraInfoHeight = 60;
const juce::Colour infoPaneColour (0xff202020);
} // namespace

// The plugin member has to be declared before credits, which is built from it; it is not owned and
// must outlive the window. The pane receives this window half built and leaves the reference
// unused.
AboutWindow::AboutWindow (BasePluginEditor& owner)
    : plugin (&owner.getPlugin()),
      logo (createDrawableFromSvgText (EditorIconText::aboutLogo)),
      infoPane (*this, owner),
      credits (plugin->getCreditsText())
{
    // One ground for the picture and the texts: the round picture sits on it without a black
    // square around it.
    setColour (aboutWindowBackgroundColourId, infoPaneColour);

    if (logo != nullptr)
        addAndMakeVisible (*logo);
    addAndMakeVisible (infoPane);

    if (plugin->getBuildBranch() != "master")
    {
        branchLabel.setJustificationType (juce::Justification::centredLeft);
        branchLabel.setColour (juce::Label::backgroundColourId, juce::Colours::black);
        branchLabel.setColour (juce::Label::textColourId, juce::Colour (0xffffff00));
        branchLabel.setText (plugin->getVersionString(), juce::dontSendNotification);
        addAndMakeVisible (branchLabel);
        branchLabel.toFront (false);
    }

    infoPane.closeButton.addListener (this);
    // Needed for Escape: a key press goes to the focused component and then up through its
    // parents.
    setWantsKeyboardFocus (true);

    if (plugin->showCredits())
        addAndMakeVisible (credits);
}

AboutWindow::~AboutWindow()
{
    credits.stop();
    infoPane.closeButton.removeListener (this);
}

juce::String AboutWindow::makeVersionText (BasePlugin& plugin)
{
    // With the parts "2.1", "Linux", "x64" and "VST3" and no processor name, this gives "Version
    // 2.1 - Linux x64 VST3 "; the space meant for the bracket is trimmed at the end.
    auto text = "Version " + plugin.getDesignationVersion() + " - " + plugin.getPlatformName() + " " + plugin.getArchitecture()
              + " " + plugin.getWrapperTypeName() + " ";
    if (const auto processor = plugin.getProcessorName(); processor.isNotEmpty())
        text << "(" << processor << ")";
    return text.trimEnd();
}

juce::String AboutWindow::makeNoticeText (BasePlugin& plugin)
{
    // The years run from the first release to the build's year.
    auto years = plugin.getFirstReleaseYear();
    const auto buildYear = plugin.getBuildDate().substring (0, 4);
    // With a first release in 2019, a build from 2024 gives 2019-2024 and one from 2019 just 2019.
    // An empty build year counts as 0 and leaves the first year alone; with neither known the
    // notice has no year.
    if (years.isEmpty())
        years = buildYear;
    else if (buildYear.getIntValue() > years.getIntValue())
        years << "-" << buildYear;
    auto notice = juce::String (juce::CharPointer_UTF8 ("\xc2\xa9 "));
    if (years.isNotEmpty())
        notice << years << " ";
    return notice + "Zunt Group. All rights reserved.";
}

void AboutWindow::buttonClicked (juce::Button* button)
{
    if (button == &infoPane.closeButton)
        setVisible (false);
}

bool AboutWindow::keyPressed (const juce::KeyPress& key)
{
    // Compares the key code alone, so Escape closes the window with modifiers held too.
    if (! key.isKeyCode (juce::KeyPress::escapeKey))
        return false;
    setVisible (false);
    return true;
}

void AboutWindow::visibilityChanged()
{
    if (! plugin->showCredits())
        return;
    if (isVisible())
        credits.start();
    else
        credits.stop();
}

void AboutWindow::paint (juce::Graphics& g)
{
    g.fillAll (findColour (aboutWindowBackgroundColourId));
}

void AboutWindow::resized()
{
    const auto h = getHeight();
    // For a height of 320 the column is 288 wide, the picture's side is 259.2 and its centre lies
    // at 144, 160; the pane starts at 288.
    const auto c = (int) (0.9 * h);

    if (logo != nullptr)
    {
        // The whole round picture inside its column (c wide, the window high) with a margin,
        // centred there: a larger square would cut the circle off at the window's edges.
        const auto side = 0.9f * (float) juce::jmin (c, h);
        logo->setTransformToFit ({ 0.0f, 0.0f, side, side }, juce::RectanglePlacement::stretchToFit);
        // Measured after the fit, because the shift to the centre depends on where the scaled
        // picture landed; the shift is added to that scaling.
        const auto bounds = logo->getBoundsInParent();
        logo->setTransform (logo->getTransform().translated ((float) (c / 2) - bounds.toFloat().getCentreX(),
                                                             (float) (h / 2) - bounds.toFloat().getCentreY()));
        // Only the size is set, so the label stays in the window's top left corner, over the
        // picture's column.
        branchLabel.setSize (juce::roundToInt (side), 20);
    }
    else
    {
        branchLabel.setSize (getWidth(), 20);
    }

    infoPane.setBounds (c, 0, getWidth() - c, h);
    repaint();
}

//==================================================================================================
AboutWindow::InfoPane::InfoPane (AboutWindow&, BasePluginEditor& owner)
    : productLogo (owner.createAboutLogo()),
      extraInfo (owner.getPlugin())
{
    const auto normal = WindowComponent::createCloseIcon (juce::Colour (0xffe6e6e6));
    const auto over = WindowComponent::createCloseIcon (juce::Colour (0xffff6c00));
    // The button keeps copies of the images, so both icons may go at the end of this constructor.
    closeButton.setImages (normal.get(), over.get());
    closeButton.setWantsKeyboardFocus (false);
    closeButton.setSize (closeButtonSize, closeButtonSize);
    closeButton.setEdgeIndent (5);
    closeButton.setColour (juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
    closeButton.setColour (buttonOutlineColourId, juce::Colours::transparentBlack);

    if (productLogo != nullptr)
        addAndMakeVisible (*productLogo);
    addAndMakeVisible (extraInfo);
    // Added last, so it lies in front of the logo and the texts and gets the clicks where they
    // overlap.
    addAndMakeVisible (closeButton);
}

void AboutWindow::InfoPane::paint (juce::Graphics& g)
{
    g.fillAll (infoPaneColour);
}

void AboutWindow::InfoPane::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // The product logo and the texts below it stand together in the pane's middle, rather than
    // at its top and bottom edges with an empty band between them.
    const auto logoHeight = productLogo != nullptr ? (int) productLogoHeight + productLogoGap : 0;
    // For a height of 320 with a logo, (320 - 110 - 60) / 2 puts the logo at 75 and the texts at
    // 185, leaving 75 below them; without a logo the texts start at 130. In a pane too low for
    // both, the block starts at 0 and runs off the bottom.
    const auto top = juce::jmax (0, (h - logoHeight - extraInfoHeight) / 2);

    if (productLogo != nullptr)
    {
        // These bounds are in the drawable's own coordinates, without its transform, so repeated
        // resizing starts from the same size and does not scale the logo twice. A height of zero
        // would make the division below meaningless.
        const auto current = productLogo->getDrawableBounds();
        if (current.getHeight() > 0.0f)
        {
            const auto factor = productLogoHeight / current.getHeight();
            const auto target = juce::Rectangle<float> (0.0f, 0.0f, current.getWidth() * factor, productLogoHeight)
                                    .getSmallestIntegerContainer()
                                    .withCentre ({ w / 2, top + (int) productLogoHeight / 2 });
            productLogo->setTransformToFit (target.toFloat(), juce::RectanglePlacement::stretchToFit);
        }
    }

    extraInfo.setBounds (0, top + logoHeight, w, extraInfoHeight);
    closeButton.setTopRightPosition (w, 0);
}

//==================================================================================================
// The link gets its address when it is made: the toolkit's setURL assigns the address's empty
// post data with a copy of a null block, which undefined-behaviour checks stop on.
AboutWindow::InfoPane::ExtraInfo::ExtraInfo (BasePlugin& product)
    : link (product.getWebAddress(), juce::URL (product.getWebAddress()))
{
    // The link's constructor sets the address as its tooltip; this clears it.
    link.setTooltip ({});
    link.setWantsKeyboardFocus (false);
    link.setColour (juce::HyperlinkButton::textColourId, juce::Colours::white);
    // The false keeps the font at 16; otherwise the button would fit it to its own height.
    link.setFont (EmbeddedFonts::makeFont (16.0f, juce::Font::bold), false, juce::Justification::centred);

    versionLabel.setText (AboutWindow::makeVersionText (product), juce::dontSendNotification);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    versionLabel.setFont (EmbeddedFonts::makeFont (16.0f));

    noticeLabel.setText (AboutWindow::makeNoticeText (product), juce::dontSendNotification);
    noticeLabel.setJustificationType (juce::Justification::centred);
    noticeLabel.setColour (juce::Label::textColourId, juce::Colour (0xffb0b0b0));
    noticeLabel.setFont (EmbeddedFonts::makeFont (13.0f));

    addAndMakeVisible (link);
    addAndMakeVisible (versionLabel);
    addAndMakeVisible (noticeLabel);
}

void AboutWindow::InfoPane::ExtraInfo::resized()
{
    const auto w = getWidth();
    link.setBounds (0, 0, w, 15);
    versionLabel.setBounds (0, link.getBottom() + 5, w, 20);
    noticeLabel.setBounds (0, versionLabel.getBottom(), w, 20);
}
