#include "editor/KorvalinEditor.h"

#include "BinaryData.h"
#include "core/content/PresetChangeDetector.h"
#include "core/parameters/ParameterManager.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinParameterManager.h"
#include "skin/Panel.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/SvgIcons.h"
#include "widgets/ImgAnim.h"
#include "widgets/ImgButton.h"
#include "widgets/ImgPictureDisplay.h"
#include "widgets/TextDisplay.h"

// Defined here, where both the product and its editor are visible, so the product builds and
// tests without the GUI layers.
EditorShell* Korvalin::createEditor()
{
    return new KorvalinEditor (*this);
}

namespace
{
using Index = KorvalinParameterIndex;

/** True when the component is the ancestor or one of its descendants. */
bool isWithin (const juce::Component* component, const juce::Component* ancestor)
{
    return component != nullptr && ancestor != nullptr && (component == ancestor || ancestor->isParentOf (component));
}

/** The model the name parameter names: an edited room shows the modified marker in front. */
juce::String modelName (const Parameter& name)
{
    return PresetChangeDetector::withoutMarker (name.getText());
}
} // namespace

KorvalinEditor::KorvalinEditor (Korvalin& pluginToEdit)
    : VorrandEffectEditor (pluginToEdit),
      korvalin (pluginToEdit),
      reverbModelBrowser (pluginToEdit.getContentTypeName (Korvalin::reverbModelSlot), [this] { return makeReverbModelBrowser(); })
{
    reverbModelBrowser.onMade = [this] (ContentBrowser& browser) { reverbModelBrowserMade (browser); };
}

KorvalinEditor::~KorvalinEditor()
{
    if (auto* browser = reverbModelBrowser.getIfMade())
        browser->setLookAndFeel (nullptr);
    if (fxPadlockButton != nullptr)
        static_cast<juce::Button*> (fxPadlockButton)->removeListener (this);
    if (reverbModelName != nullptr)
        reverbModelName->removeListener (this);
}

std::unique_ptr<ContentBrowser> KorvalinEditor::makeReverbModelBrowser()
{
    auto browser = std::make_unique<ContentBrowser> (*this, Korvalin::reverbModelSlot,
                                                     ContentBrowser::Resources { "reverb", "model", "models" });
    browser->onOpen = [this] (ContentBrowser&) { modelSnapshot = korvalin.captureReverbModel(); };
    browser->onClose = [this] (ContentBrowser&, bool accepted)
    {
        if (! accepted)
            korvalin.restoreReverbModel (modelSnapshot);
    };
    // Its layout travels in the editor's state beside the preset browser's.
    browser->onStateChanged = [this] (ContentBrowser&) { browsersStateChanged(); };
    browser->setLookAndFeel (&getContentBrowserLookAndFeel());
    // Room for the longest model names.
    browser->getResultsList().setColumnWidth (modelColumnWidth);
    browser->setShowLeftPane (false);
    browser->setShowRightPane (false);
    browser->getSearchInput().setPlaceholder ("Find reverb model...");
    // Shown in place beside the skin, it is still a choice to confirm: × and Escape go back to
    // the model (and its picture) from before the audition, as Cancel does.
    browser->setDismissCancels (true);
    addChildComponent (browser.get());
    return browser;
}

void KorvalinEditor::reverbModelBrowserMade (ContentBrowser& browser)
{
    if (reverbModelPanel != nullptr)
        ScaledGUI::setBoundsScaled (browser, getReverbModelBrowserArea(), getGuiScale());
    if (auto* model = korvalin.getParameterManager().getParameter (Index::reverbModel))
        browser.selectItem (korvalin.findContentItem (modelName (*model), Korvalin::reverbModelSlot));
}

std::unique_ptr<juce::Drawable> KorvalinEditor::createAboutLogo()
{
    return createDrawableFromSvgText (KorvalinResources::KorvalinLogo_svg, (size_t) KorvalinResources::KorvalinLogo_svgSize);
}

juce::Rectangle<int> KorvalinEditor::getAboutWindowBounds()
{
    const auto shells = VorrandEffectEditor::getAboutWindowBounds();
    return shells.withWidth (juce::jmin (shells.getWidth(), juce::roundToInt ((float) aboutWindowWidth * getGuiScale())));
}

void KorvalinEditor::skinInitialized (Skin& skin, const juce::String& sizeName, const juce::String& theme)
{
    VorrandEffectEditor::skinInitialized (skin, sizeName, theme);

    // The previous skin's widgets are gone with its panel.
    reverbModelPanel = skin.findComponent<Panel> ("ReverbModelPanel");
    reverbModelName = skin.findComponent<PresetNameDisplay> ("ReverbModelName");
    reverbModelImage = skin.findComponent<ImgPictureDisplay> ("ReverbModelImage");
    reverbConfigLeft = skin.findComponent<TextDisplay> ("ReverbConfigL");
    reverbConfigRight = skin.findComponent<TextDisplay> ("ReverbConfigR");
    roomScattering = skin.findComponent<TextDisplay> ("RoomScattering");
    roomDamping = skin.findComponent<TextDisplay> ("RoomDamping");
    fxPadlockButton = skin.findComponent<ImgButton> ("FXPadlock");

    if (reverbModelName != nullptr)
        reverbModelName->addListener (this);

    if (fxPadlockButton != nullptr)
    {
        static_cast<juce::Button*> (fxPadlockButton)->addListener (this);
        fxPadlockButton->setToggleState (korvalin.getProductParameterManager().getFxPadlock().getLockedState() == 1,
                                         juce::dontSendNotification);
    }

    if (auto* browser = reverbModelBrowser.getIfMade(); browser != nullptr && reverbModelPanel != nullptr)
        ScaledGUI::getInstance()->setBoundsScaled (*browser, getReverbModelBrowserArea());

    // Every text and picture derived from parameters is filled now, not at the next change of the
    // parameter: a new skin's displays start blank.
    for (const auto index : { Index::reverbModel, Index::frontWallDamp, Index::wallsScattering, Index::msMode })
        refreshParameter (index);
}

juce::Rectangle<int> KorvalinEditor::getReverbModelBrowserArea() const
{
    // The space right of the model panel, 20 px in from the top and bottom edges.
    const auto right = getLocalArea (reverbModelPanel, reverbModelPanel->getLocalBounds()).getRight();
    auto area = juce::Rectangle<int> (right, 20, getWidth() - right, juce::jmax (0, getHeight() - 40));

    // The settings widget sits in that corner: the browser starts below it, so the menu (theme,
    // size, about) stays one click away while a model is auditioned.
    const juce::Component* settings = settingsButton != nullptr ? static_cast<const juce::Component*> (settingsButton)
                                                                : static_cast<const juce::Component*> (settingsComponent);
    if (settings != nullptr && settings->isVisible())
    {
        const auto gear = getLocalArea (settings, settings->getLocalBounds());
        if (gear.intersects (area))
            area.setTop (juce::jmin (area.getBottom(), gear.getBottom() + area.getY()));
    }
    return area;
}

juce::ValueTree KorvalinEditor::getGuiThemeMapping() const
{
    // The product skin's Dark theme takes the Dark colour scheme, so the browsers, dialogs, menus,
    // tooltips and the info panel turn dark with the skin.
    juce::ValueTree mapping ("GuiThemes");
    juce::ValueTree dark ("Dark");
    dark.setProperty ("pluginThemes", "Dark", nullptr);
    mapping.appendChild (dark, nullptr);
    return mapping;
}

void KorvalinEditor::editorParameterChanged (Parameter& parameter)
{
    VorrandEffectEditor::editorParameterChanged (parameter);
    updateModelDisplays (parameter);
}

void KorvalinEditor::updateModelDisplays (Parameter& parameter)
{
    auto& manager = korvalin.getProductParameterManager();
    const auto index = parameter.index;

    if (index == Index::reverbModel)
    {
        if (auto* browser = reverbModelBrowser.getIfMade())
            browser->selectItem (korvalin.findContentItem (modelName (parameter), Korvalin::reverbModelSlot));
        if (reverbModelImage != nullptr)
            reverbModelImage->showPicture (modelName (parameter));
    }
    else if (index >= Index::frontWallDamp && index <= Index::rightWallDamp)
    {
        if (roomDamping != nullptr)
            roomDamping->setText (manager.getDampingText());
    }
    else if (index == Index::wallsScattering || index == Index::msMode)
    {
        if (index == Index::msMode && reverbConfigLeft != nullptr && reverbConfigRight != nullptr)
        {
            reverbConfigLeft->setText (manager.getConfigLeftText());
            reverbConfigRight->setText (manager.getConfigRightText());
        }
        if (roomScattering != nullptr)
            roomScattering->setText (manager.getScatteringText());
    }
}

void KorvalinEditor::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == fxPadlockButton)
        korvalin.getProductParameterManager().getFxPadlock().setLocked (button->getToggleState() ? 1 : 0);
}

void KorvalinEditor::mouseDown (const juce::MouseEvent& event)
{
    // A click anywhere on the model's panel opens the model browser, except on the name display,
    // whose own click action does that (and whose arrows step through the models).
    if (event.mods.isLeftButtonDown() && isWithin (event.eventComponent, reverbModelPanel)
        && ! isWithin (event.eventComponent, reverbModelName))
        openReverbModelBrowser();

    VorrandEffectEditor::mouseDown (event);
}

void KorvalinEditor::presetNameDisplayAction (PresetNameDisplay* display, int action)
{
    // A skin without a model name display must not take the preset commands, which arrive with a
    // null display when the skin has no preset name display either.
    if (display == nullptr || display != reverbModelName)
    {
        VorrandEffectEditor::presetNameDisplayAction (display, action);
        return;
    }

    if (action == PresetNameDisplay::previousAction || action == PresetNameDisplay::nextAction)
        reverbModelBrowser.get().getResultsList().moveSelection (false, action == PresetNameDisplay::previousAction ? -1 : 1, false);
    else if (action == PresetNameDisplay::clickAction)
        openReverbModelBrowser();
}

DeferredBrowser* KorvalinEditor::getDeferredBrowser (int contentType)
{
    return contentType == Korvalin::reverbModelSlot ? &reverbModelBrowser : VorrandEffectEditor::getDeferredBrowser (contentType);
}

void KorvalinEditor::openReverbModelBrowser()
{
    // It stays inside the skin's area, so the editor keeps its size.
    auto& browser = reverbModelBrowser.get();
    if (! browser.isVisible())
        browser.open (false, nullptr);
}
