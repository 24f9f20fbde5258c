#include "editor/BasePluginEditor.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "browser/ContentBrowser.h"
#include "browser/TextButtonWithIcon.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"
#include "skin/PackageSkin.h"
#include "skin/Panel.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/SkinWorkPool.h"
#include "widgets/ImgAnim.h"
#include "windows/TimeLimitedAlert.h"

// The framework's default editor; products return their own.
EditorShell* BasePlugin::createEditor()
{
    return new BasePluginEditor (*this);
}

BasePluginEditor::BasePluginEditor (BasePlugin& pluginToEdit)
    : FrontWindow (this),
      plugin (pluginToEdit),
      parameterManager (pluginToEdit.getParameterManager()),
      hostIsLive (juce::PluginHostType().isAbletonLive())
{
    // The look-and-feel's icon buttons are the browser's text buttons with icon from here on.
    TextButtonWithIcon::installAsIconButtonMaker();
    setOpaque (true);
    lookAndFeel.setScaleSource (this);
    setLookAndFeel (&lookAndFeel);
    parameterManager.addAsyncListenerToAll (this);
    setEditorSize (emptyWidth, emptyHeight);

    // A desktop drop not taken whole is explained by the browser it landed on. The toolkit hands
    // the taken files to the browser in a message of their own, posted before this: the refusal
    // follows it, so that it joins the report of the import those files start, which would
    // otherwise replace it.
    fileDrops.onRefused = [this] (juce::Point<int> position, const X11FileDrops::Refusal& refusal)
    {
        auto* under = getTopLevelComponent()->getComponentAt (position);
        auto* found = dynamic_cast<ContentBrowser*> (under);
        if (found == nullptr && under != nullptr)
            found = under->findParentComponentOfClass<ContentBrowser>();
        if (found == nullptr)
            return;
        juce::StringArray names, reasons;
        for (const auto& file : refusal.files)
        {
            names.add (file.name);
            reasons.add (file.why);
        }
        juce::MessageManager::callAsync ([browser = juce::Component::SafePointer<ContentBrowser> (found), names, reasons,
                                          whyNothing = refusal.whyNothing]
                                         {
                                             if (browser != nullptr)
                                                 browser->getOperations().reportRefusedDrop (names, reasons, whyNothing);
                                         });
    };
}

BasePluginEditor::~BasePluginEditor()
{
    stopTimer();
    cancelPendingUpdate();
    guiChangedAlertAsync.cancelPendingUpdate();
    dismissWidgetPopups();
    closeAll();
    fileChooser.reset();
    // The loader may be waiting for the message manager's lock: its thread form gives up as soon
    // as the thread is told to stop, so the editor can go while a build is pending.
    skinLoader.stopThread (-1);
    removeAllChildren();
    parameterManager.removeAsyncListenerFromAll (this);
    presetBrowser.reset();
    setLookAndFeel (nullptr);
}

//==================================================================================================
void BasePluginEditor::initialize()
{
    scanSkins();

    if (plugin.supportsPresets())
    {
        createGenericPresetBrowser();
        storeBrowsersState();
    }

    if (indexOfSkin (getDefaultSkin()) >= 0)
        setSkin (getDefaultSkin(), false, false, false);
    else
        showSkinError ("Skin error", "Plugin skins not found in directory:\n" + getSkinsDirectory().getFullPathName()
                                         + "\nPlease reinstall to repair.");

    initialized = true;
    editorInitialized();
}

void BasePluginEditor::setHostRefreshCallback (std::function<void()> callback)
{
    hostRefreshCallback = std::move (callback);
}

void BasePluginEditor::refreshHost()
{
    if (hostRefreshCallback)
        hostRefreshCallback();
}

void BasePluginEditor::callHostDisplayUpdate()
{
    if (! hostIsLive)
        refreshHost();
}

void BasePluginEditor::readyForDisplay()
{
    if (! displayed)
    {
        displayExpected(); // the fonts are read beside the build, which decodes the images on the pool
        displayed = true;
        if (getCurrentSkin() != getRequestedSkin())
            startSkinChange (false);
    }
    // What the plug-in had to tell while no window showed the editor (a state refused as a
    // project loaded) is shown now.
    plugin.showPendingEditorMessages();
}

bool BasePluginEditor::canShowMessages() const
{
    // A skin build closes every window over the editor, a message among them.
    return displayed && ! isLoadingSkin() && ! isUpdatePending();
}

void BasePluginEditor::displayExpected()
{
    // Only when a host asks for the editor is its skin read: a host that makes instances to scan
    // them or to play a project never pays for a skin nobody sees. Once shown, skin changes are
    // the loader's.
    if (displayed.load())
        return;
    SkinDesc requested, current;
    {
        const juce::ScopedLock lock (skinLock);
        requested = requestedSkin;
        current = currentSkin;
    }
    if (requested != current && indexOfSkin (requested) >= 0)
        skinWarmUp.warm (getSkinPackageFile (requested));
}

//==================================================================================================
juce::File BasePluginEditor::getSkinsDirectory() const
{
    return plugin.getFolder ("AppData").getChildFile ("Skins");
}

void BasePluginEditor::scanSkins()
{
    juce::Array<SkinDesc> found;
    const auto skinsFolder = getSkinsDirectory();
    auto themes = skinsFolder.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::yes);
    themes.sort();

    for (const auto& themeFolder : themes)
    {
        auto files = themeFolder.findChildFiles (juce::File::findFiles, false, juce::String ("*") + Skin::packageExtension,
                                                 juce::File::FollowSymlinks::yes);
        files.sort();
        for (const auto& file : files)
            found.add (SkinDesc (themeFolder.getRelativePathFrom (skinsFolder), file.getFileNameWithoutExtension()));
    }

    {
        const juce::ScopedLock lock (skinLock);
        installedSkins = found;
    }

    for (const auto& candidate : { SkinDesc (getDefaultSkinTheme(), juce::String (getBaseWidth())), SkinDesc ({}, "_prototype_"),
                                   SkinDesc ({}, "_base_") })
        if (setDefaultSkinIfInstalled (candidate))
            break;
}

bool BasePluginEditor::setDefaultSkinIfInstalled (const SkinDesc& desc)
{
    const juce::ScopedLock lock (skinLock);
    if (! installedSkins.contains (desc))
        return false;
    defaultSkin = desc;
    return true;
}

int BasePluginEditor::indexOfSkin (const SkinDesc& desc) const
{
    const juce::ScopedLock lock (skinLock);
    return installedSkins.indexOf (desc);
}

BasePluginEditor::SkinDesc BasePluginEditor::getInstalledSkin (int index) const
{
    const juce::ScopedLock lock (skinLock);
    return juce::isPositiveAndBelow (index, installedSkins.size()) ? installedSkins.getReference (index) : SkinDesc();
}

juce::Array<BasePluginEditor::SkinDesc> BasePluginEditor::getInstalledSkins() const
{
    const juce::ScopedLock lock (skinLock);
    return installedSkins;
}

BasePluginEditor::SkinDesc BasePluginEditor::getDefaultSkin() const
{
    const juce::ScopedLock lock (skinLock);
    return defaultSkin;
}

BasePluginEditor::SkinDesc BasePluginEditor::getCurrentSkin() const
{
    const juce::ScopedLock lock (skinLock);
    return currentSkin;
}

BasePluginEditor::SkinDesc BasePluginEditor::getRequestedSkin() const
{
    const juce::ScopedLock lock (skinLock);
    return requestedSkin;
}

void BasePluginEditor::setSkin (const SkinDesc& desc, bool force, bool showGuiChangedAlert, bool isRestoring)
{
    {
        const juce::ScopedLock lock (skinLock);
        if (! force && desc == currentSkin)
            return;
        requestedSkin = desc;
        guiChangedAlertPending = showGuiChangedAlert;
        restoring = isRestoring;
    }
    if (displayed)
        triggerAsyncUpdate();
}

void BasePluginEditor::setSkinIfInstalled (SkinDesc desc)
{
    if (indexOfSkin (desc) < 0)
        desc = SkinDesc (getDefaultSkinTheme(), desc.size);
    if (indexOfSkin (desc) >= 0)
        setSkin (desc, false, false, false);
}

void BasePluginEditor::handleAsyncUpdate()
{
    startSkinChange (true);
}

void BasePluginEditor::startSkinChange (bool async)
{
    const auto desc = getRequestedSkin();
    // Only a skin found by the scan is ever opened: the theme and size names come from the file
    // system, never from a state's text, so they cannot point outside the skins folder.
    if (indexOfSkin (desc) < 0)
        return;

    if (auto* browser = findPresetBrowser())
        browser->close (true);

    // The info panel and the tooltip point at widgets of the skin that is about to go.
    dismissWidgetPopups();
    closeAll();
    skinWillChange();
    bool isRestoring;
    {
        const juce::ScopedLock lock (skinLock);
        isRestoring = restoring;
    }
    skinLoader.start (desc, async, isRestoring);
}

bool BasePluginEditor::isLoadingSkin() const noexcept
{
    return skinLoader.isBusy();
}

void BasePluginEditor::showSkinError (const juce::String& title, const juce::String& message)
{
    skinErrorTitle = title;
    skinErrorText = message;
    repaint();
    skinErrorAlert.reset();
    skinErrorAlert = Zunt::AlertWindow::showMessage (this, title, message, nullptr);
}

void BasePluginEditor::internalSkinChange (const SkinDesc& desc, const juce::File& file, std::unique_ptr<Skin> builtSkin,
                                           std::unique_ptr<juce::Component> newPanel)
{
    if (builtSkin == nullptr || newPanel == nullptr)
    {
        const auto reason = builtSkin == nullptr ? juce::String ("Internal error.") : builtSkin->getLoadResult().getErrorMessage();
        showSkinError ("Skin loading error", reason + "\n" + file.getFullPathName());
        return;
    }

    skinErrorTitle = {};
    skinErrorText = {};
    juce::String theme;
    {
        const juce::ScopedLock lock (skinLock);
        previousSkin = currentSkin;
        currentSkin = desc;
        theme = currentSkin.theme;
    }

    if (panel != nullptr)
    {
        panel->removeMouseListener (this);
        removeChildComponent (panel.get());
    }
    settingsComponent = nullptr;
    settingsButton = nullptr;
    presetNameDisplay = nullptr;
    infoWidget = nullptr;

    // The colour scheme whose "pluginThemes" list names this skin's theme; the last match wins.
    juce::String colourTheme;
    const auto mapping = getGuiThemeMapping();
    for (const auto& child : mapping)
        if (juce::StringArray::fromTokens (child.getProperty ("pluginThemes").toString(), "|", "").contains (theme))
            colourTheme = child.getType().toString();
    guiTheme->setTheme (colourTheme);

    panel = std::move (newPanel);
    panel->setVisible (false);
    addChildComponent (panel.get(), 1);

    guiScale = (float) panel->getWidth() / (float) getBaseWidth();
    // Only what lies in no editor reads the shared scale; this editor's windows read guiScale.
    ScaledGUI::getInstance()->scale = guiScale;
    aboutWindowBounds = juce::Rectangle<float> (0.0f, 0.0f, 950.0f * guiScale, 320.0f * guiScale).getSmallestIntegerContainer();

    if (auto* rootPanel = dynamic_cast<Panel*> (panel.get()))
        rootPanel->addParameterControllerListener (this);
    panel->addMouseListener (this, true);

    if (panel->getWidth() > 0 && panel->getHeight() > 0)
        setEditorSize (panel->getWidth(), panel->getHeight());
    else
        setEditorSize (emptyWidth, emptyHeight);

    settingsComponent = builtSkin->findComponent<ImgAnim> ("Settings");
    if (settingsComponent != nullptr)
        settingsComponent->setInterceptsMouseClicks (true, false); // a picture, but the menu's handle
    settingsButton = builtSkin->findComponent<juce::Button> ("Settings");
    if (settingsButton != nullptr)
        settingsButton->onClick = [this] { showSettingsMenu(); };
    presetNameDisplay = builtSkin->findComponent<PresetNameDisplay> ("PresetName");
    if (presetNameDisplay != nullptr)
    {
        presetNameDisplay->addListener (this);
        presetNameDisplay->enabledActions |= PresetNameDisplay::initAction | PresetNameDisplay::reloadAction;
    }
    presetPreviousButton = builtSkin->findComponent<juce::Button> ("PresetPrevious");
    presetNextButton = builtSkin->findComponent<juce::Button> ("PresetNext");
    presetSaveButton = builtSkin->findComponent<juce::Button> ("PresetSave");

    skinInitialized (*builtSkin, desc.size, desc.theme);
    panel->setVisible (true);
    skinChanged();
    sendLookAndFeelChange();

    bool askToKeep;
    {
        const juce::ScopedLock lock (skinLock);
        askToKeep = std::exchange (guiChangedAlertPending, false);
    }
    if (askToKeep)
        guiChangedAlertAsync.triggerAsyncUpdate();
}

void BasePluginEditor::showGuiChangedAlert()
{
    guiChangedAlert.reset();
    guiChangedAlert = std::make_unique<Zunt::TimeLimitedAlert> (
        this, "GUI was changed", "Do you want to keep this settings?\n\nPrevious ones will be restored in", guiChangedSeconds,
        nullptr);
}

Zunt::AlertWindow* BasePluginEditor::getGuiChangedAlert() const noexcept
{
    return guiChangedAlert.get();
}

void BasePluginEditor::alertWindowClosed (Zunt::AlertWindow* alert, int buttonId)
{
    if (alert != nullptr && alert == guiChangedAlert.get())
    {
        guiChangedAlert.reset();
        if (buttonId == Zunt::AlertWindow::okButton)
            callHostDisplayUpdate();
        else if (buttonId == Zunt::AlertWindow::cancelButton)
        {
            SkinDesc previous;
            {
                const juce::ScopedLock lock (skinLock);
                previous = previousSkin;
            }
            setSkin (previous, false, false, true);
        }
    }
    else if (alert != nullptr && alert == systemScaleAlert.get())
    {
        systemScaleAlert.reset();
        if (buttonId == Zunt::AlertWindow::okButton)
            callHostDisplayUpdate();
        else if (buttonId == Zunt::AlertWindow::cancelButton)
            setSystemScale (true, false, previousSystemScale);
    }
    else if (alert != nullptr && alert == restoreDefaultQuestion.get())
    {
        restoreDefaultQuestion.reset();
        if (buttonId == Zunt::AlertWindow::okButton)
            plugin.restoreDefaultState();
    }
    else if (alert != nullptr && alert == saveDefaultQuestion.get())
    {
        saveDefaultQuestion.reset();
        if (buttonId != Zunt::AlertWindow::okButton)
            return;

        if (const auto saved = plugin.saveDefaultState(); saved.failed())
        {
            messageAlert.reset();
            messageAlert = Zunt::AlertWindow::showMessage (this, "Save default state",
                                                           "The default state could not be written to:\n"
                                                               + plugin.getDefaultStateFile().getFullPathName()
                                                               + "\n" + saved.getErrorMessage().upToFirstOccurrenceOf (":\n", false, false),
                                                           nullptr);
        }
    }
    else if (alert != nullptr && alert == skinErrorAlert.get())
        skinErrorAlert.reset();
    else if (alert != nullptr && alert == messageAlert.get())
        messageAlert.reset();
    else if (alert != nullptr && alert == fileChooser.get())
        fileChooserClosed (buttonId);
}

void BasePluginEditor::setEditorSize (int width, int height)
{
    if (getWidth() != width || getHeight() != height)
        setSize (width, height);
}

//==================================================================================================
void BasePluginEditor::startEditorTimer (int intervalMs)
{
    activeTimerMs = intervalMs;
    startTimer (intervalMs);
}

void BasePluginEditor::setEditorTimerIdle (bool idle)
{
    const int wanted = idle ? juce::jmax (idleTimerMs, activeTimerMs) : activeTimerMs;
    // Restarting the timer resets its countdown: only a change of rate restarts it.
    if (isTimerRunning() && wanted > 0 && getTimerInterval() != wanted)
        startTimer (wanted);
}

void BasePluginEditor::timerCallback()
{
    if (skinLoader.isBusy())
        return;
    editorTimerTick (isVisible());
}

void BasePluginEditor::parameterChanged (Parameter& parameter)
{
    if (skinLoader.isBusy())
    {
        // A command pressed while the skin loads is dropped, not acted on after the load.
        takeCommandPresses (parameter);
        return;
    }
    editorParameterChanged (parameter);
}

void BasePluginEditor::controllerChanged (ParameterController*) {}

void BasePluginEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1d20));
    if (skinErrorTitle.isEmpty() || (panel != nullptr && panel->isVisible()))
        return;

    // Without a skin the editor still tells the user what is wrong and how to mend it.
    auto area = getLocalBounds().reduced (40);
    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.drawText (skinErrorTitle, area.removeFromTop (40), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xffd9d9d9));
    g.setFont (juce::Font (15.0f));
    g.drawMultiLineText (skinErrorText, area.getX(), area.getY() + 20, area.getWidth());
}

//==================================================================================================
void BasePluginEditor::createGenericPresetBrowser()
{
    presetBrowser = std::make_unique<DeferredBrowser> (plugin.getContentTypeName (0), [this]
    {
        auto browser = std::make_unique<ContentBrowser> (*this, 0, ContentBrowser::Resources { "main", "preset", "presets" });
        addChildComponent (browser.get());
        // The editor handed its look down before this browser existed: its parts take it now,
        // as they did when the browser was made with the editor.
        browser->sendLookAndFeelChange();
        browser->toFront (false);
        browser->setSize ((int) (getWidth() * 0.9), (int) (getHeight() * 0.9));
        presetBrowserMade (*browser);
        return browser;
    });
    // Presets loaded before the browser existed: its list starts at the one loaded now.
    presetBrowser->onMade = [] (ContentBrowser& browser) { browser.selectLoadedItem(); };
}

void BasePluginEditor::presetBrowserMade (ContentBrowser& browser)
{
    browser.onOpen = [this] (ContentBrowser&) { takePresetSnapshot(); };
    browser.onClose = [this] (ContentBrowser&, bool accepted) { restorePresetSnapshot (accepted); };
    browser.onStateChanged = [this] (ContentBrowser&) { browsersStateChanged(); };
}

void BasePluginEditor::takePresetSnapshot()
{
    presetSnapshot = Preset();
    plugin.capturePreset (&presetSnapshot, 0);
}

void BasePluginEditor::restorePresetSnapshot (bool accepted)
{
    if (accepted)
        return;

    plugin.loadPreset (&presetSnapshot, 0, true, false);
    presetSnapshot = Preset();
}

DeferredBrowser* BasePluginEditor::getDeferredBrowser (int)
{
    return presetBrowser.get();
}

ContentBrowser* BasePluginEditor::getContentBrowser (int contentType)
{
    auto* browser = getDeferredBrowser (contentType);
    return browser != nullptr ? &browser->get() : nullptr;
}

ContentBrowser* BasePluginEditor::findContentBrowser (int contentType)
{
    auto* browser = getDeferredBrowser (contentType);
    return browser != nullptr ? browser->getIfMade() : nullptr;
}

ContentBrowser* BasePluginEditor::getPresetBrowser()
{
    return presetBrowser != nullptr ? &presetBrowser->get() : nullptr;
}

ContentBrowser* BasePluginEditor::findPresetBrowser() const noexcept
{
    return presetBrowser != nullptr ? presetBrowser->getIfMade() : nullptr;
}

void BasePluginEditor::togglePresetBrowser()
{
    if (auto* browser = findPresetBrowser(); browser != nullptr && browser->isVisible())
        browser->close (true);
    else
        openPresetBrowser();
}

void BasePluginEditor::openPresetBrowser()
{
    auto* browser = getPresetBrowser();
    if (browser == nullptr)
        return;

    // Drawn at the skin's scale, so that the browser of a large skin is as legible as the skin.
    const auto scale = getGuiScale() > 0.0f ? getGuiScale() : 1.0f;
    ScaledGUI::applyTransform (*browser, scale);
    browser->setSize ((int) (getWidth() * 0.9 / scale), (int) (getHeight() * 0.9 / scale));
    browser->open (true, this);
}

namespace
{
/** Per browser (in order of first appearance) the last of the children that browserOf maps to it. */
template <typename Child, typename Children, typename BrowserOf>
std::vector<std::pair<DeferredBrowser*, Child>> lastStatePerBrowser (const Children& children, BrowserOf&& browserOf)
{
    std::vector<std::pair<DeferredBrowser*, Child>> chosen;

    for (Child child : children)
        if (auto* browser = browserOf (child))
        {
            auto same = std::find_if (chosen.begin(), chosen.end(), [browser] (const auto& entry) { return entry.first == browser; });

            if (same != chosen.end())
                same->second = child;
            else
                chosen.emplace_back (browser, child);
        }

    return chosen;
}
} // namespace

juce::ValueTree BasePluginEditor::writeBrowsersState()
{
    juce::ValueTree tree ("Browsers");
    // The shell's one browser answers for every type: it is written once. A browser not made yet
    // writes the layout it was given: a session in which nobody browsed keeps what it had.
    juce::Array<DeferredBrowser*> written;

    for (int type = 0; type < plugin.getNumPresetSlots(); ++type)
        if (auto* browser = getDeferredBrowser (type); browser != nullptr && written.addIfNotAlreadyThere (browser))
            tree.appendChild (browser->saveState(), nullptr);

    return tree;
}

void BasePluginEditor::restoreBrowsersState (const juce::ValueTree& tree)
{
    if (! tree.isValid() || ! tree.hasType ("Browsers"))
        return;

    // Each browser reads once, the last element for it: a state from outside may repeat them any
    // number of times, and every read is a full rebuild of the browser.
    const auto chosen = lastStatePerBrowser<juce::ValueTree> (tree, [this] (const juce::ValueTree& child)
    {
        return browserForState (child.getType().toString(), child.getProperty ("name").toString());
    });

    // What the browsers do not take over stays as it was given until a browser reports its own.
    {
        juce::ValueTree kept ("Browsers");
        for (const auto& entry : chosen)
            kept.appendChild (entry.second.createCopy(), nullptr);
        auto xml = kept.createXml();
        const juce::ScopedLock lock (stateLock);
        browsersStateCopy = std::move (xml);
    }

    for (const auto& entry : chosen)
        entry.first->loadState (entry.second);

    storeBrowsersState();
}

DeferredBrowser* BasePluginEditor::browserForState (const juce::String& tagName, const juce::String& typeName)
{
    if (tagName != "ContentBrowser")
        return nullptr;

    const auto type = plugin.getContentTypeByName (typeName);
    return type >= 0 ? getDeferredBrowser (type) : nullptr;
}

std::unique_ptr<juce::XmlElement> BasePluginEditor::browserStatesToRead (const juce::XmlElement& browsers)
{
    const auto chosen = lastStatePerBrowser<const juce::XmlElement*> (browsers.getChildIterator(), [this] (const juce::XmlElement* child)
    {
        return browserForState (child->getTagName(), child->getStringAttribute ("name"));
    });

    auto trimmed = std::make_unique<juce::XmlElement> (browsers.getTagName());

    for (const auto& entry : chosen)
        trimmed->addChildElement (new juce::XmlElement (*entry.second));

    return trimmed;
}

BasePluginEditor::SkinLoader::SkinLoader (BasePluginEditor& editor) : juce::Thread ("SkinLoader"), owner (editor)
{
    setInterceptsMouseClicks (true, true);
}

BasePluginEditor::SkinLoader::~SkinLoader()
{
    stopTimer();
    stopThread (-1);
}

void BasePluginEditor::SkinLoader::stopPreviousRun()
{
    // A run still waiting for the lock gives up when told to stop; one that has finished building
    // is only ending. Either way its result is dropped: this request replaces it. Without this wait
    // startThread would do nothing while the old run's handle is still set, and the overlay would
    // stay for ever.
    stopTimer();
    stopThread (-1);
    built.store (0);
    skin.reset();
    builtPanel.reset();
}

void BasePluginEditor::SkinLoader::start (const SkinDesc& skinDesc, bool async, bool isRestoring)
{
    stopPreviousRun();
    text = isRestoring ? "RESTORING SKIN" : "LOADING SKIN";
    busy.store (0);
    painted = false;
    ticksWaiting = 0;
    setBounds (owner.getLocalBounds());
    owner.showItem (&owner, this, FrontWindow::modalCoveredMode);
    desc = skinDesc;

    if (async)
        startTimer (pollMs);
    else
    {
        buildSkin();
        finishLoading();
    }
}

juce::File BasePluginEditor::getSkinPackageFile (const SkinDesc& desc) const
{
    return getSkinsDirectory().getChildFile (desc.theme).getChildFile (desc.size).withFileExtension (Skin::packageExtension);
}

juce::File BasePluginEditor::SkinLoader::getSkinFile() const
{
    return owner.getSkinPackageFile (desc);
}

void BasePluginEditor::SkinLoader::buildSkin()
{
    auto packageSkin = std::make_unique<PackageSkin> (getSkinFile(), owner.plugin);
    // The user waits for this build: the images decode on a few cores at once.
    packageSkin->decodeImagesAhead (SkinWorkPool::getNumThreads() + 1);
    skin = std::move (packageSkin);
    // Only a panel is a skin's root; any other component is dropped as no result.
    auto root = skin->createRootPanel ({});
    if (dynamic_cast<Panel*> (root.get()) != nullptr)
        builtPanel = std::move (root);
    built.store (1);
}

void BasePluginEditor::SkinLoader::run()
{
    // The thread form of the lock: when the editor closes while this waits, stopThread ends the
    // wait instead of dead-locking with the message thread.
    const juce::MessageManagerLock lock (this);
    if (! lock.lockWasGained())
        return;
    buildSkin();
}

void BasePluginEditor::SkinLoader::timerCallback()
{
    // The overlay is painted before the build blocks the message thread; a hidden editor is never
    // painted, so it does not wait for that longer than a few polls.
    if (busy.load() == 0 && (painted || ++ticksWaiting > 3))
    {
        busy.store (1);
        built.store (0);
        stopThread (-1);
        startThread();
    }
    else if (busy.load() != 0 && built.exchange (0) == 1)
    {
        stopTimer();
        stopThread (-1);
        finishLoading();
        return;
    }
    repaint();
}

void BasePluginEditor::SkinLoader::finishLoading()
{
    const auto file = getSkinFile();
    owner.internalSkinChange (desc, file, std::move (skin), std::move (builtPanel));
    skin.reset();
    builtPanel.reset();
    owner.close (this);
    busy.store (0);
    // A message that waited for the build can be shown now.
    owner.plugin.showPendingEditorMessages();
}

void BasePluginEditor::SkinLoader::paint (juce::Graphics& g)
{
    painted = true;
    g.fillAll (juce::Colours::black.withAlpha (0.65f));
    g.setColour (juce::Colours::white);
    g.setFont (g.getCurrentFont().withHeight (0.05f * (float) getWidth()).boldened());
    g.drawText (text, getLocalBounds(), juce::Justification::centred, true);
}

void BasePluginEditor::SkinLoader::parentSizeChanged()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
    repaint();
}
