// The editor shell's interactive side: the settings menu, the command parameters and preset-name
// actions, and the mouse actions on the skin's widgets.
#include "editor/BasePluginEditor.h"

#include <climits>
#include <cstdlib>

#include "browser/ContentBrowser.h"
#include "core/content/ContentSource.h"
#include "core/parameters/BoolParameter.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"
#include "core/state/BasePlugin.h"
#include "core/xml/SafeFile.h"
#include "widgets/ImgAnim.h"
#include "widgets/ImgButton.h"
#include "widgets/ImgSwitch.h"
#include "widgets/TextDisplay.h"
#include "windows/TimeLimitedAlert.h"

namespace
{
/** The menu text of a size: a plain integer width as the percentage of the base width, any other
    name as it stands. */
juce::String sizeItemText (const juce::String& sizeName, int baseWidth)
{
    // The width must survive the round trip through an int to count as a number: "800" gives 800
    // and back "800", while "Large" gives 0 and "800x600" gives 800, so both differ from their
    // text and are shown unchanged. The test on the base width keeps the division below from
    // running with zero.
    const auto width = sizeName.getIntValue();
    if (juce::String (width) != sizeName || baseWidth <= 0)
        return sizeName;
    // With a base width of 800, the size "1200" becomes "150%"; fractions are rounded to the
    // nearest whole percent.
    return juce::String (juce::roundToInt ((double) width / (double) baseWidth * 100.0)) + "%";
}

// Turns a menu id into a scale factor: the first item is 1.0 and each following one adds
// systemScaleStep. The labels in createSettingsMenu are worked out separately, at 25 percent per
// item, so the step and the labels must change together.
float systemScaleOfItem (int itemId)
{
    return (float) (itemId - BasePluginEditor::firstSystemScaleItem) * BasePluginEditor::systemScaleStep + 1.0f;
}

/** The widget's parameter controller: the component itself or the nearest parent that is one, up
    to (not including) the skin panel. */
ParameterController* findController (juce::Component* c, const juce::Component* panel)
{
    // The panel is tested before the cast, so a panel that is itself a controller is not returned.
    // A null component ends the loop at once, and a null panel lets the search climb to the top of
    // the component tree.
    for (; c != nullptr && c != panel; c = c->getParentComponent())
        if (auto* controller = dynamic_cast<ParameterController*> (c))
            return controller;
    return nullptr;
}

/** The real path of an existing folder (symbolic links and ".." resolved); empty when it has none. */
juce::String realPathOf (const juce::File& folder)
{
    char resolved[PATH_MAX];
    // realpath fails when a part of the path does not exist, and callers see that as an empty
    // string. The caller-supplied buffer has to hold PATH_MAX bytes.
    if (::realpath (folder.getFullPathName().toRawUTF8(), resolved) == nullptr)
        return {};
    return juce::String::fromUTF8 (resolved);
}
} // namespace

//==================================================================================================
juce::String BasePluginEditor::getMidiMapExtension() const
{
    return MidiControlMap::getFileExtension (plugin.getShortName());
}

// Builds the whole menu afresh from the current state. It also refills themeNames and sizeNames,
// which handleSettingsMenuResult later uses to turn an id back into a name, so the lists must stay
// as they are between showing the menu and handling its answer.
juce::PopupMenu BasePluginEditor::createSettingsMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&lookAndFeel);

    juce::PopupMenu midi;
    midi.addItem (loadMidiMapItem, "Load Map");
    midi.addItem (saveMidiMapItem, "Save Map");
    // The extension hooks are optional, so each one is tested before it is called. Their items
    // land at the end of what the submenu holds at that moment.
    if (menuExtensions.addMidiItems)
        menuExtensions.addMidiItems (midi);
    // The summary item appears once, either here or in the main menu below, under the same id, so
    // the handler needs no distinction.
    if (! plugin.supportsHostAutomationMap())
    {
        midi.addSeparator();
        midi.addItem (summaryItem, "Show Map");
    }
    menu.addSubMenu ("MIDI", midi);

    if (plugin.supportsHostAutomationMap())
    {
        juce::PopupMenu host;
        host.addItem (loadHostTemplateItem, "Load Template");
        host.addItem (saveHostTemplateItem, "Save Template");
        menu.addSubMenu ("Host Automation", host);
        menu.addItem (summaryItem, "MIDI / Automation Summary");
        menu.addSeparator();
    }

    // Themes are collected from all installed skins, but sizes only from those of the current
    // theme. With A/800, A/1000 and B/800 installed and A current, the themes are A and B and the
    // sizes 800 and 1000.
    const auto current = getCurrentSkin();
    themeNames.clear();
    sizeNames.clear();
    for (const auto& desc : getInstalledSkins())
    {
        themeNames.addIfNotAlreadyThere (desc.theme);
        if (desc.theme == current.theme)
            sizeNames.addIfNotAlreadyThere (desc.size);
    }
    // Natural order puts "800" before "1000", where plain text order would not. Sorting has to
    // come before the ids are given out, because an id is the first id of its range plus the index
    // in the sorted list.
    themeNames.sortNatural();
    sizeNames.sortNatural();
    // The ids have room for 10 themes and 40 sizes.
    themeNames.removeRange (firstSizeItem - firstThemeItem, themeNames.size());
    // removeRange is clipped to the array, so a shorter list stays whole. An entry beyond the
    // limit would receive an id of the next range, and choosing that size would set a system scale
    // instead.
    sizeNames.removeRange (firstSystemScaleItem - firstSizeItem, sizeNames.size());

    juce::PopupMenu gui;
    // With a single theme there is nothing to choose, so the submenu is left out.
    if (themeNames.size() > 1)
    {
        juce::PopupMenu themes;
        for (int i = 0; i < themeNames.size(); ++i)
            themes.addItem (firstThemeItem + i, themeNames[i], true, themeNames[i] == current.theme);
        gui.addSubMenu ("Theme", themes);
    }

    juce::PopupMenu sizes;
    for (int i = 0; i < sizeNames.size(); ++i)
        sizes.addItem (firstSizeItem + i, sizeItemText (sizeNames[i], getBaseWidth()), true, sizeNames[i] == current.size);
    gui.addSubMenu ("Size", sizes);

    juce::PopupMenu scales;
    // The atomic is read once, so that all items are compared with the same value even if it
    // changes meanwhile.
    const auto scale = systemScale.load();
    for (int id = firstSystemScaleItem; id <= lastSystemScaleItem; ++id)
    {
        // The tick needs an exact match of the floats; a scale between two steps leaves all items
        // unticked. The third item, for example, is labelled 150%.
        scales.addItem (id, juce::String (100 + 25 * (id - firstSystemScaleItem)) + "%", true, scale == systemScaleOfItem (id));
        // The lines fall after 175%, 275% and 375%, so that 200%, 300% and 400% each open a group.
        if (id == firstSystemScaleItem + 3 || id == firstSystemScaleItem + 7 || id == firstSystemScaleItem + 11)
            scales.addSeparator();
    }
    gui.addSubMenu ("System Scale", scales);
    if (menuExtensions.addGuiItems)
        menuExtensions.addGuiItems (gui);
    menu.addSubMenu ("GUI", gui);

    // A missing parameter or one of another type gives null here, and the Quality submenu then
    // appears only if both casts succeed.
    auto* realtime = dynamic_cast<EnumParameter*> (parameterManager.getParameter (BasePlugin::realtimeQualityId));
    auto* offline = dynamic_cast<EnumParameter*> (parameterManager.getParameter (BasePlugin::offlineQualityId));
    if (realtime != nullptr && offline != nullptr)
    {
        juce::PopupMenu quality, realtimeChoices, offlineChoices;
        const auto realtimeItems = realtime->getItems();
        // The item's index is the parameter's integer value; the handler gets it back by
        // subtracting the first id of the range.
        for (int i = 0; i < realtimeItems.size(); ++i)
            realtimeChoices.addItem (firstRealtimeQualityItem + i, realtimeItems[i], true, realtime->getIntValue() == i);
        const auto offlineItems = offline->getItems();
        for (int i = 0; i < offlineItems.size(); ++i)
            offlineChoices.addItem (firstOfflineQualityItem + i, offlineItems[i], true, offline->getIntValue() == i);
        quality.addSubMenu ("Real-time", realtimeChoices);
        quality.addSubMenu ("Offline", offlineChoices);
        menu.addSubMenu ("Quality", quality);
    }

    juce::PopupMenu defaultState;
    defaultState.addItem (restoreDefaultStateItem, "Restore factory");
    defaultState.addItem (saveDefaultStateItem, "Save current");
    menu.addSubMenu ("Default State", defaultState);

    if (menuExtensions.addMainItems)
        menuExtensions.addMainItems (menu);

    menu.addSeparator();
    menu.addItem (aboutItem, "About");

    if (plugin.isDeveloperModeEnabled())
    {
        juce::PopupMenu superPowers;
        superPowers.addItem (printScreenItem, "Print Screen");
        if (menuExtensions.addSuperPowersItems)
            menuExtensions.addSuperPowersItems (superPowers);
        menu.addSeparator();
        menu.addSubMenu ("Super Powers", superPowers);
    }
    return menu;
}

// Returns as soon as the menu is up; the choice arrives later in the callback.
void BasePluginEditor::showSettingsMenu()
{
    auto menu = createSettingsMenu();
    // The skin's settings component takes precedence over the button. Either pointer may be null,
    // and if both are, the menu is shown without a target component.
    juce::Component* anchor = settingsComponent != nullptr ? static_cast<juce::Component*> (settingsComponent) : settingsButton;

    // The target lies over the settings widget at the skin's scale, so the menu opens there at
    // this editor's size; it stays until the menu has answered.
    menuTarget = std::make_unique<ScaledGUI::PopupMenuTargetComponent> (anchor);
    // A target without a parent was not placed in the component tree and cannot give a position,
    // so the anchor itself is used.
    auto* target = menuTarget->getParentComponent() != nullptr ? static_cast<juce::Component*> (menuTarget.get()) : anchor;
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent (target);

    // The editor can be closed while the menu is open. The safe pointer turns null then, and the
    // callback must test it before it touches any member.
    juce::Component::SafePointer<BasePluginEditor> safeThis (this);
    menu.showMenuAsync (options, [safeThis] (int result)
    {
        if (safeThis == nullptr)
            return;
        // The target is released on a dismissal too, which answers with 0, and before the chosen
        // action runs.
        safeThis->menuTarget.reset();
        if (result != 0)
            safeThis->handleSettingsMenuResult (result);
    });
}

// Dispatches by id. The range tests rely on the order of the ids: themes, sizes, system scales,
// real-time quality, offline quality, then the default-state items. A new range has to keep that
// order or its ids will be taken by a neighbour.
void BasePluginEditor::handleSettingsMenuResult (int id)
{
    const auto current = getCurrentSkin();
    const bool hostMap = plugin.supportsHostAutomationMap();

    if (id == loadMidiMapItem || id == saveMidiMapItem)
    {
        const bool save = id == saveMidiMapItem;
        const int chooserFlags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting
                               : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        juce::Component::SafePointer<BasePluginEditor> safeThis (this);
        launchFileChooser (juce::String (save ? "Save" : "Load") + " MIDI CC Map", juce::File(), "*" + getMidiMapExtension(),
                           chooserFlags, [safeThis, save] (const juce::File& file)
                           {
                               if (safeThis != nullptr)
                                   safeThis->midiMapFileChosen (save, file);
                           });
    }
    else if ((id == loadHostTemplateItem || id == saveHostTemplateItem) && hostMap)
    {
        const bool save = id == saveHostTemplateItem;
        // A short name "Abc" gives the extension ".abcautomap", used both for the chooser's filter
        // and for the saved file.
        const auto extension = "." + plugin.getShortName().toLowerCase() + "automap";
        const int chooserFlags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                     | juce::FileBrowserComponent::warnAboutOverwriting
                               : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;
        juce::Component::SafePointer<BasePluginEditor> safeThis (this);
        launchFileChooser (juce::String (save ? "Save" : "Load") + " Host Automation Map", juce::File(), "*" + extension,
                           chooserFlags, [safeThis, save, extension] (const juce::File& file)
        {
            if (safeThis == nullptr)
                return;
            // Saving replaces whatever extension was typed, while loading takes the file exactly
            // as chosen.
            if (save)
                safeThis->plugin.saveHostAutomationTemplate (file.withFileExtension (extension));
            else
                safeThis->plugin.loadHostAutomationTemplate (file);
        });
    }
    else if (id == summaryItem)
        showSummaryWindow();
    else if (id >= firstThemeItem && id < firstSizeItem)
    {
        // The range has room for more ids than there are themes, so the index is checked against
        // the list before use. The current size is kept with the new theme.
        if (juce::isPositiveAndBelow (id - firstThemeItem, themeNames.size()))
            selectSkin ({ themeNames[id - firstThemeItem], current.size });
    }
    else if (id >= firstSizeItem && id < firstSystemScaleItem)
    {
        if (juce::isPositiveAndBelow (id - firstSizeItem, sizeNames.size()))
            selectSkin ({ current.theme, sizeNames[id - firstSizeItem] });
    }
    else if (id >= firstSystemScaleItem && id < firstRealtimeQualityItem)
        setSystemScale (false, false, systemScaleOfItem (id));
    else if (id >= firstRealtimeQualityItem && id < restoreDefaultStateItem)
    {
        // The two quality ranges are adjacent, so one comparison tells them apart. The third
        // offline item, firstOfflineQualityItem + 2, sets the offline parameter to 2.
        const bool realtime = id < firstOfflineQualityItem;
        if (auto* quality = dynamic_cast<EnumParameter*> (
                parameterManager.getParameter (realtime ? BasePlugin::realtimeQualityId : BasePlugin::offlineQualityId)))
            quality->setIntValue (id - (realtime ? firstRealtimeQualityItem : firstOfflineQualityItem), true);
    }
    else if (id == restoreDefaultStateItem)
    {
        // The old window is destroyed before the new one is made; assigning alone would create the
        // second while the first still existed. This branch only asks and restores nothing itself.
        restoreDefaultQuestion.reset();
        restoreDefaultQuestion = Zunt::AlertWindow::showQuestion (
            this, "Restore default state ",
            "Do you want to restore factory default state?\n\nIt'll be loaded now and used each time plugin is inserted.", nullptr);
    }
    else if (id == saveDefaultStateItem)
    {
        saveDefaultQuestion.reset();
        saveDefaultQuestion = Zunt::AlertWindow::showQuestion (
            this, "Save default state", "Do you want to save current plugin's state as default?\n\nIt'll be used each time plugin is inserted.",
            nullptr);
    }
    else if (id == aboutItem)
        parameterManager.setParameterBool (ParameterManager::aboutIndex, true);
    else if (id == printScreenItem)
        saveSnapshot();
    else
    {
        // Ids not handled above go to each handler that is set, not just to the one whose submenu
        // held the item. A handler therefore has to ignore ids it does not know. The list holds
        // pointers, so the handlers are not copied.
        for (auto* handler : { &menuExtensions.handleMainResult, &menuExtensions.handleGuiResult,
                               &menuExtensions.handleMidiResult, &menuExtensions.handleSuperPowersResult })
            if (*handler)
                (*handler) (id);
    }
}

// A pair of theme and size that is not installed is ignored, so choosing a theme that lacks the
// current size leaves the skin as it is.
void BasePluginEditor::selectSkin (const SkinDesc& desc)
{
    if (indexOfSkin (desc) >= 0)
        setSkin (desc, false, true, false);
}

// One chooser exists at a time. The callback is kept in fileChosen until fileChooserClosed runs
// it, and only for a confirmed file.
void BasePluginEditor::launchFileChooser (const juce::String& title, const juce::File& initialFile, const juce::String& patterns,
                                          int chooserFlags, std::function<void (const juce::File&)> onChosen)
{
    if (fileChooser != nullptr)
        retire (std::move (fileChooser));
    // Overwriting the stored callback drops the one that belonged to a chooser still open.
    fileChosen = std::move (onChosen);
    fileChooser = Zunt::FileChooserWindow::show (this, title, initialFile, patterns, chooserFlags, nullptr);
}

// The result is read first, because the chooser is given away below. Any button other than OK
// yields an empty file, and the callback is then not called.
void BasePluginEditor::fileChooserClosed (int buttonId)
{
    const auto file = buttonId == Zunt::AlertWindow::okButton ? fileChooser->getResult() : juce::File();
    // The callback is moved out before it runs, since it may open another chooser and store a new
    // one in the same member. A moved-from function has no defined content, hence the explicit
    // null afterwards.
    const auto onChosen = std::move (fileChosen);
    fileChosen = nullptr;
    // It is still inside its own callback: deleted once that has returned.
    retire (std::move (fileChooser));
    if (file != juce::File() && onChosen)
        onChosen (file);
}

void BasePluginEditor::midiMapFileChosen (bool save, const juce::File& file)
{
    if (file == juce::File())
        return;

    auto& map = plugin.getMidiControlMap();
    // A saved map gets the plug-in's own extension whatever was typed; a loaded one may have any
    // name.
    const bool done = save ? map.saveFile (file.withFileExtension (getMidiMapExtension())) : map.loadFile (file);
    if (done)
        return;

    // A map that was not written, or a file that was not taken, is something the user must know.
    messageAlert.reset();
    // The map's own error text is preferred; the general sentence stands in when it gives none.
    messageAlert = Zunt::AlertWindow::showMessage (this, save ? "Save MIDI CC Map" : "Load MIDI CC Map",
                                                   map.getLastError().isNotEmpty() ? map.getLastError()
                                                                                    : juce::String ("The file could not be used."),
                                                   nullptr);
}

//==================================================================================================
juce::File BasePluginEditor::getSnapshotFolder() const
{
    return BasePlugin::getChildInFolder (plugin.getFolder ("UserData"), "Snapshots");
}

// The picture is taken before the chooser opens, so it shows the editor as it was when the command
// was given. The lambda keeps the image alive until a file is chosen.
void BasePluginEditor::saveSnapshot()
{
    // An editor without an area has nothing to draw.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;
    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    if (! image.isValid())
        return;

    const auto folder = getSnapshotFolder();
    if (folder == juce::File())
        return;
    folder.createDirectory();
    // The time is written with dashes because a colon is not allowed in file names on every
    // platform.
    const auto suggested = folder.getChildFile (plugin.getName() + juce::Time::getCurrentTime().formatted (" %Y-%m-%d %H-%M-%S")
                                                + ".png");
    juce::Component::SafePointer<BasePluginEditor> safeThis (this);
    launchFileChooser ("Save snapshot as", suggested, "*.png",
                       juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting,
                       [safeThis, image] (const juce::File& file)
                       {
                           if (safeThis != nullptr)
                               safeThis->writeSnapshot (image, file);
                       });
}

bool BasePluginEditor::isInsidePluginFolders (const juce::File& file) const
{
    // The folder that would receive the file, with links and ".." resolved, must be one of the
    // plug-in's own folders or lie inside one; the file itself must not be a link elsewhere.
    if (file.getFileName().isEmpty() || file.isSymbolicLink() || file.isDirectory())
        return false;
    // The parent is resolved rather than the file, which need not exist yet. A parent that does
    // not exist resolves to empty and is refused.
    const auto parent = realPathOf (file.getParentDirectory());
    if (parent.isEmpty())
        return false;

    for (const auto& own : { plugin.getFolder ("UserData"), plugin.getFolder ("AppData"), plugin.getTempFolder() })
    {
        if (own == juce::File())
            continue;
        // The plug-in's folder is resolved as well, so both sides are compared in the same form
        // even if it is reached through a link.
        const auto root = realPathOf (own);
        // The slash keeps siblings apart: with the root "/a/Data", "/a/Data/Snapshots" matches but
        // "/a/Data2" does not. An empty root must be skipped, since the prefix would then be "/"
        // alone and fit every absolute path.
        if (root.isNotEmpty() && (parent == root || parent.startsWith (root + "/")))
            return true;
    }
    return false;
}

bool BasePluginEditor::writeSnapshot (const juce::Image& image, const juce::File& chosen)
{
    if (! image.isValid() || chosen == juce::File())
        return false;
    // The extension is set before the folder check, so the path that is checked is the very path
    // that is written.
    const auto file = chosen.withFileExtension (".png");
    if (! isInsidePluginFolders (file))
        return false;

    // The picture is encoded in memory first; if that fails, a file already at this place has not
    // been touched.
    juce::MemoryOutputStream png;
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
        return false;
    return replaceFileContent (file, png.getData(), png.getDataSize());
}

//==================================================================================================
void BasePluginEditor::editorParameterChanged (Parameter& parameter)
{
    const auto index = parameter.index;
    auto inSlot = [this, index] (int slot) { return plugin.getPresetSlotParameters (slot).contains (index); };

    // Parameters the host does not see still change what it must store: it is told to look again.
    if (! parameter.isAutomatable && inSlot (0))
        callHostDisplayUpdate();
    // For these two slots the host is told whether or not the parameter is automatable, unlike
    // slot 0 above.
    if (inSlot (BasePlugin::notPresetableSlot) || inSlot (editorPresetSlot))
        callHostDisplayUpdate();
    if (index == BasePlugin::realtimeQualityId || index == BasePlugin::offlineQualityId)
        callHostDisplayUpdate();

    // The preset's name changes with every load, also one the browser did not make (a restored
    // state): the list marks the preset now loaded.
    if (index == ParameterManager::presetNameIndex)
        if (auto* browser = plugin.supportsPresets() ? findPresetBrowser() : nullptr)
            browser->selectLoadedItem();

    // Taking the presses uses them up, so the index is tested first. The parameter goes back to
    // false before the window is shown, so that the next request is a change again. Several
    // presses in one notice open the window once.
    if (index == ParameterManager::aboutIndex && takeCommandPresses (parameter) > 0)
    {
        parameterManager.setParameterBool (ParameterManager::aboutIndex, false);
        showAboutWindow();
    }

    if (index >= ParameterManager::presetPreviousIndex && index <= ParameterManager::presetSaveIndex)
    {
        // The table follows the order of the parameter indices from presetPreviousIndex to
        // presetSaveIndex, which must be consecutive. An index two above the first, for example,
        // selects clickAction. A command added to the range needs its entry at the same position.
        static constexpr int codes[] = { PresetNameDisplay::previousAction, PresetNameDisplay::nextAction,
                                         PresetNameDisplay::clickAction,    PresetNameDisplay::initAction,
                                         PresetNameDisplay::reloadAction,   PresetNameDisplay::saveAction };

        // The count is taken once, before the loop, and each press acts by itself: two presses of
        // "next" in one notice move two presets on.
        for (auto presses = takeCommandPresses (parameter); presses > 0; --presses)
            presetNameDisplayAction (presetNameDisplay, codes[index - ParameterManager::presetPreviousIndex]);
    }
}

int BasePluginEditor::takeCommandPresses (Parameter& parameter)
{
    // This notice comes a message-loop turn after the change: a press released in the meantime
    // reads false now, and two presses may share one notice. The parameter counted them.
    if (auto* command = dynamic_cast<BoolParameter*> (&parameter))
        return command->takePresses();
    // A parameter of another type keeps no count, so its present value stands for one press or
    // none.
    return parameter.getBoolValue() ? 1 : 0;
}

// Runs the same reactions as a real change, for callers that want the editor brought up to date.
// An unknown index does nothing.
void BasePluginEditor::refreshParameter (int parameterIndex)
{
    if (auto* parameter = parameterManager.getParameter (parameterIndex))
        editorParameterChanged (*parameter);
}

void BasePluginEditor::presetNameDisplayAction (PresetNameDisplay& display, int action)
{
    presetNameDisplayAction (&display, action);
}

void BasePluginEditor::presetNameDisplayAction (PresetNameDisplay* display, int action)
{
    // Only the current display may act. The comparison also holds when both are null, so the
    // command parameters still work in a skin without a preset display.
    if (display != presetNameDisplay)
        return;

    switch (action)
    {
        case PresetNameDisplay::previousAction:
        case PresetNameDisplay::nextAction:
            // The step is -1 for previous and 1 for next, applied to the browser's results list,
            // so the order of that list decides which preset comes next.
            if (auto* browser = plugin.supportsPresets() ? getPresetBrowser() : nullptr)
                browser->getResultsList().moveSelection (false, action == PresetNameDisplay::previousAction ? -1 : 1, false);
            break;
        case PresetNameDisplay::clickAction:
            if (plugin.supportsPresets())
                togglePresetBrowser();
            break;
        case PresetNameDisplay::saveAction:
            if (auto* browser = plugin.supportsPresets() ? getPresetBrowser() : nullptr)
                browser->showSaveDialog (plugin.getPresetSlotName (0));
            break;
        case PresetNameDisplay::initAction:
            // The selection is cleared only after the init preset has really loaded; a failed load
            // leaves the list as it was.
            if (auto* factory = plugin.getFactoryContent (0))
                if (factory->loadItem (plugin.getInitPresetName()))
                    if (auto* browser = findPresetBrowser())
                        browser->getResultsList().clearSelection();
            break;
        case PresetNameDisplay::reloadAction:
            plugin.loadInitPreset (0);
            break;
        default:
            break;
    }
}

//==================================================================================================
bool BasePluginEditor::isInSkinPanel (const juce::Component* c) const
{
    // The panel itself counts as inside; without a panel nothing does.
    return c != nullptr && panel != nullptr && (c == panel.get() || panel->isParentOf (c));
}

void BasePluginEditor::mouseEnter (const juce::MouseEvent& event)
{
    // Frame 1 is the hover picture and frame 0, set in mouseExit, the resting one. The original
    // component is compared because this listener also receives events of other widgets.
    if (settingsComponent != nullptr && event.originalComponent == settingsComponent)
        settingsComponent->setCurrentFrame (1);
}

void BasePluginEditor::mouseExit (const juce::MouseEvent& event)
{
    if (settingsComponent != nullptr && event.originalComponent == settingsComponent)
        settingsComponent->setCurrentFrame (0);
}

// The settings component is tested before the panel check and answers to any mouse button.
// Elsewhere a left press resets or shows a tooltip, and a right press opens the parameter's info.
void BasePluginEditor::mouseDown (const juce::MouseEvent& event)
{
    auto* component = event.originalComponent;
    if (settingsComponent != nullptr && component == settingsComponent)
    {
        showSettingsMenu();
        return;
    }
    if (! isInSkinPanel (component))
        return;

    auto* controller = findController (component, panel.get());
    auto* parameter = controller != nullptr ? controller->getParameter (0) : nullptr;

    if (event.mods.isLeftButtonDown())
    {
        // Shift and click resets by force, even where the controller has resetEnabled off. The
        // return below keeps a left press from reaching the right-button part when both are held.
        if (event.mods.isShiftDown())
            resetWidgetParameter (event, true);
        else if (parameter != nullptr && parameterManager.isFloatParameter (parameter))
            showParameterTooltip (parameter, component);
        return;
    }

    if (event.mods.isRightButtonDown() && parameter != nullptr)
    {
        if (isInfoPanelShowing (parameter) || dynamic_cast<StringParameter*> (parameter) != nullptr
            || ! parameterManager.isMidiLearnable (*parameter))
            return;
        // The parameter shown may differ from the one clicked, and null means there is no info to
        // show.
        if (auto* shown = parameterManager.getParameterForInfo (parameter))
            showParameterInfo (shown, component);
    }
}

void BasePluginEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    // The widget under the mouse; the toolkit may hand listeners the event relative to a parent.
    // The toolkit reports a double click on the release, where the left button may already be up.
    auto* component = widgetAt (event);
    if (event.mods.isRightButtonDown() || event.mods.isMiddleButtonDown() || ! isInSkinPanel (component))
        return;
    // Switches, buttons and texts take a double click as two presses of their own.
    if (dynamic_cast<ImgSwitch*> (component) != nullptr || dynamic_cast<TextDisplay*> (component) != nullptr
        || dynamic_cast<ImgButton*> (component) != nullptr)
        return;
    // Without force, the controller's resetEnabled decides whether a double click resets.
    resetWidgetParameter (event, false);
}

juce::Component* BasePluginEditor::widgetAt (const juce::MouseEvent& event) const
{
    auto* c = event.originalComponent;
    if (c == nullptr)
        return nullptr;
    // The position is converted to the component's own coordinates before the deepest child there
    // is looked up. A point outside it finds nothing, and the component itself is used instead.
    auto* hit = c->getComponentAt (event.getEventRelativeTo (c).getPosition());
    return hit != nullptr ? hit : c;
}

void BasePluginEditor::resetWidgetParameter (const juce::MouseEvent& event, bool force)
{
    // The search starts at the widget under the mouse, so a child of a controller resets the
    // parameter of that controller.
    auto* controller = findController (widgetAt (event), panel.get());
    if (controller != nullptr && (force || controller->resetEnabled))
        resetParameterToDefault (controller->getParameter (0));
}

void BasePluginEditor::resetParameterToDefault (Parameter* parameter)
{
    if (parameter == nullptr)
        return;
    // The manager may name another parameter to reset in place of this one, or none, in which case
    // nothing happens. The notice below follows the reset, so it is given once the reset has been
    // carried out.
    if (auto* reset = parameterManager.getParameterForReset (parameter))
    {
        plugin.resetParameterToInit (reset->index);
        parameterResetToDefault (reset);
    }
}
