#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/ContentBrowserLAF.h"
#include "core/content/Preset.h"
#include "core/parameters/Parameter.h"
#include "core/state/EditorShell.h"
#include "editor/AboutWindow.h"
#include "editor/ClickFocusKeeper.h"
#include "editor/DeferredBrowser.h"
#include "editor/HostAutomationWindow.h"
#include "editor/HoverTooltips.h"
#include "editor/ParameterInfo.h"
#include "editor/ParameterTooltip.h"
#include "editor/X11FileDrops.h"
#include "skin/DefaultLookAndFeel.h"
#include "skin/GlobalGuiTheme.h"
#include "skin/ParameterController.h"
#include "skin/ScaledGUI.h"
#include "skin/SkinWarmUp.h"
#include "widgets/PresetNameDisplay.h"
#include "windows/AlertWindow.h"
#include "windows/FileChooserWindow.h"
#include "windows/FrontWindow.h"

class BasePlugin;
class ContentBrowser;
class ImgAnim;
class ParameterManager;
class Skin;
namespace Zunt { class TimeLimitedAlert; }

/** The framework's persistent editor component: created once by the plug-in object, kept for the
    plug-in's life and embedded by each host window. It finds the installed skins, builds the
    requested one (the first synchronously when the host first shows the editor, every later one
    on the "SkinLoader" thread behind an overlay), installs it, and keeps its "Editor" element in
    the plug-in state. Message thread unless an operation says otherwise. */
class BasePluginEditor : public juce::Component,
                         public FrontWindow,
                         public FrontWindow::Callback,
                         public EditorShell,
                         public juce::AsyncUpdater,
                         public Parameter::Listener,
                         public ParameterController::Listener,
                         public Zunt::AlertWindow::Caller,
                         public juce::Button::Listener,
                         public ParameterInfo::Listener,
                         public PresetNameDisplay::Listener,
                         public ScaledGUI::Source,
                         private juce::Timer
{
public:
    /** One installed skin: the file <size name>.zuntskin in the theme's folder under "Skins". */
    struct SkinDesc
    {
        SkinDesc() = default;
        SkinDesc (const juce::String& themeName, const juce::String& sizeName)
            : theme (themeName.isEmpty() ? juce::String (".") : themeName), size (sizeName) {}

        bool operator== (const SkinDesc& other) const { return theme == other.theme && size == other.size; }
        bool operator!= (const SkinDesc& other) const { return ! operator== (other); }
        bool isEmpty() const { return theme.isEmpty() && size.isEmpty(); }

        juce::String theme, size;
    };

    static constexpr int frameworkBaseWidth = 1200;
    static constexpr int emptyWidth = 800;
    static constexpr int emptyHeight = 600;
    static constexpr int guiChangedSeconds = 15;

    explicit BasePluginEditor (BasePlugin& plugin);
    ~BasePluginEditor() override;

    static bool usesSystemScaleTransform() { return true; }
    static constexpr float minimumSystemScale = 1.0f;
    static constexpr float maximumSystemScale = 4.0f;
    static constexpr float systemScaleStep = 0.25f;
    static constexpr int systemScaleSeconds = 15;

    /** A system scale from outside (a state, a menu id): 1 to 4 in steps of 0.25; anything not
        finite reads as 1. */
    static float sanitiseSystemScale (double scale);

    /** Message thread. Applies the scale (sanitised) at once: the editor draws at 1 / scale and
        the host window follows. Unless it is a revert or asked not to, a 15-second confirmation
        asks whether to keep it and goes back to the previous scale when nobody answers. */
    void setSystemScale (bool isRevert, bool noConfirm, float scale);
    /** The "System scale was changed" confirmation while it is open. */
    Zunt::TimeLimitedAlert* getSystemScaleAlert() const noexcept { return systemScaleAlert.get(); }

    /** The scale of windows shown outside the skin tree: the skin's width over the base width.
        Message thread. */
    float getGuiScale() const override { return guiScale; }

    // EditorShell
    juce::Component& getComponent() override { return *this; }
    void initialize() override;
    void setHostRefreshCallback (std::function<void()> callback) override;
    void startEditorTimer (int intervalMs) override;
    void stopEditorTimer() override { stopTimer(); }
    void readyForDisplay() override;
    /** The host's window that the editor shows in, or 0 (see X11FileDrops::setHostWindow). Any thread. */
    void setHostWindow (juce::pointer_sized_uint window) { fileDrops.setHostWindow (window); }
    /** Any thread: starts making ready the skin the host's window will show. */
    void displayExpected() override;
    float getSystemScale() const override { return systemScale.load(); }
    juce::String getStateTagName() const override { return "Editor"; }
    /** Any thread. */
    std::unique_ptr<juce::XmlElement> createEditorState (bool forDefaultState) override;
    /** Any thread. */
    void restoreEditorState (const juce::XmlElement& state) override;
    /** Message thread: a message over the editor, as for a map that could not be used. */
    void showRefusal (const juce::String& title, const juce::String& message) override;
    /** Once a host window showed the editor and while no skin is being built. */
    bool canShowMessages() const override;

    //==============================================================================================
    // Skins.
    void scanSkins();
    juce::File getSkinsDirectory() const;
    int indexOfSkin (const SkinDesc& desc) const;
    SkinDesc getInstalledSkin (int index) const;
    juce::Array<SkinDesc> getInstalledSkins() const;
    SkinDesc getDefaultSkin() const;
    /** A copy taken under the lock. Any thread. */
    SkinDesc getCurrentSkin() const;
    SkinDesc getRequestedSkin() const;

    /** Asks for a skin; once the editor has been shown, the change is built on the loader thread. */
    void setSkin (const SkinDesc& desc, bool force, bool showGuiChangedAlert, bool restoring);
    /** For a skin named by a state: an uninstalled theme falls back to the default theme with the
        same size; when that is not installed either nothing changes. Any thread. */
    void setSkinIfInstalled (SkinDesc desc);

    /** The root component of the skin on screen; null before the first successful build. */
    juce::Component* getSkinPanel() const noexcept { return panel.get(); }
    bool isLoadingSkin() const noexcept;
    /** Whether the skin the host asked to show is still being made ready in the background. */
    bool isWarmingSkin() const { return skinWarmUp.isWarming(); }
    /** The package file of an installed skin. */
    juce::File getSkinPackageFile (const SkinDesc& desc) const;
    bool isReadyForDisplay() const noexcept { return displayed; }
    bool isInitialized() const noexcept { return initialized; }
    /** The title and text of the last skin error ("Skin error", "Skin loading error"); empty
        when the last build succeeded. */
    const juce::String& getSkinErrorTitle() const noexcept { return skinErrorTitle; }
    const juce::String& getSkinErrorText() const noexcept { return skinErrorText; }
    /** The message alert of the last skin error while it is open. */
    Zunt::AlertWindow* getSkinErrorAlert() const noexcept { return skinErrorAlert.get(); }
    /** The "GUI was changed" confirmation while it is open. */
    Zunt::AlertWindow* getGuiChangedAlert() const noexcept;
    /** The open file chooser of the MIDI map or snapshot items; null when none is open. */
    Zunt::FileChooserWindow* getFileChooser() const noexcept { return fileChooser.get(); }

    /** Message thread: tells the host to re-read latency, parameter information and program. */
    void refreshHost();

    /** One tick of the editor's timer (its callback; tests call it instead of waiting). */
    void timerCallback() override;

    /** The editor timer's current interval in milliseconds, 0 when it is stopped. Message thread. */
    int getEditorTimerInterval() const noexcept { return isTimerRunning() ? getTimerInterval() : 0; }

    /** How long the editor's timer waits while its ticks find nothing to do. */
    static constexpr int idleTimerMs = 250;

    //==============================================================================================
    // The settings menu (message thread). Derived editors add items through these; their ids
    // must lie outside the menu's own ranges (100-699).
    struct MenuExtensions
    {
        std::function<void (juce::PopupMenu&)> addMainItems;
        std::function<void (int)> handleMainResult;
        std::function<void (juce::PopupMenu&)> addGuiItems;
        std::function<void (int)> handleGuiResult;
        std::function<void (juce::PopupMenu&)> addMidiItems;
        std::function<void (int)> handleMidiResult;
        std::function<void (juce::PopupMenu&)> addSuperPowersItems;
        std::function<void (int)> handleSuperPowersResult;
    };
    MenuExtensions menuExtensions;

    enum MenuItemId
    {
        loadMidiMapItem = 100,
        saveMidiMapItem = 101,
        loadHostTemplateItem = 201,
        saveHostTemplateItem = 202,
        summaryItem = 210,
        firstThemeItem = 300,
        firstSizeItem = 310,
        firstSystemScaleItem = 350,
        lastSystemScaleItem = 362,
        firstRealtimeQualityItem = 400,
        firstOfflineQualityItem = 450,
        restoreDefaultStateItem = 500,
        saveDefaultStateItem = 501,
        aboutItem = 510,
        printScreenItem = 600
    };

    /** The menu as it would show now; it also fills the theme and size names the ids index. */
    juce::PopupMenu createSettingsMenu();
    /** Shows the menu next to the settings widget, at the skin's scale, without blocking. */
    void showSettingsMenu();
    void handleSettingsMenuResult (int itemId);
    /** Asks for an installed skin and, once it is on screen, whether to keep it. */
    void selectSkin (const SkinDesc& desc);
    /** The file extension of MIDI CC map files (".kvccmap" for this product). */
    juce::String getMidiMapExtension() const;
    /** Developer mode's "Print Screen": asks where to save a PNG of the editor. */
    void saveSnapshot();
    /** Where snapshots go by default; only files inside the plug-in's own folders are written. */
    juce::File getSnapshotFolder() const;
    /** Writes the picture as PNG (extension ".png"); false, and nothing written, for an empty
        picture or a file outside the plug-in's own folders. */
    bool writeSnapshot (const juce::Image& image, const juce::File& file);

    /** The question alerts of the "Default State" items while they are open. */
    Zunt::AlertWindow* getRestoreDefaultQuestion() const noexcept { return restoreDefaultQuestion.get(); }
    Zunt::AlertWindow* getSaveDefaultQuestion() const noexcept { return saveDefaultQuestion.get(); }
    /** The message of a failed MIDI map or default-state file while it is open. */
    Zunt::AlertWindow* getMessageAlert() const noexcept { return messageAlert.get(); }

    //==============================================================================================
    // Parameter and preset actions, mouse actions on the skin's widgets (message thread).
    /** Resets the widget's first parameter; force also when its controller is disabled. */
    void resetWidgetParameter (const juce::MouseEvent& event, bool force);
    /** Returns the parameter (as the manager names it) to its init value unless padlocked. */
    void resetParameterToDefault (Parameter* parameter);
    /** Runs the editor's reaction to a parameter again (derived editors refresh texts with it). */
    void refreshParameter (int parameterIndex);
    void presetNameDisplayAction (PresetNameDisplay& display, int action) override;
    /** The preset actions: 1 previous, 2 next, 4 browse, 8 save, 16 init, 32 reload. Acts only for
        the editor's own preset-name display, or for none when the skin has none (the command
        parameters pass that). */
    virtual void presetNameDisplayAction (PresetNameDisplay* display, int action);
    /** The preset slot whose values the "Editor" element carries. */
    static constexpr int editorPresetSlot = 30;

    /** The named preset-name display of the skin on screen; null when it has none. */
    PresetNameDisplay* getPresetNameDisplay() const noexcept { return presetNameDisplay; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;

    BasePlugin& getPlugin() noexcept { return plugin; }

    //==============================================================================================
    // Content browsers. Message thread. Each is made the first time something reaches it through
    // these accessors: an editor nobody browses in holds none of their text fields.
    /** The browser of a content type, made now if it was not yet: here the generic preset browser
        whatever the type (null when the plug-in has no presets); product editors answer for their
        own types through getDeferredBrowser. */
    ContentBrowser* getContentBrowser (int contentType);
    /** The browser of a content type if it was made; null otherwise. */
    ContentBrowser* findContentBrowser (int contentType);
    /** The generic preset browser (made now if it was not yet); null when the plug-in has no presets. */
    ContentBrowser* getPresetBrowser();
    /** The generic preset browser if it was made; null otherwise. */
    ContentBrowser* findPresetBrowser() const noexcept;
    /** The preset-name action: closes the preset browser as accepted when it is showing, else
        opens it as a chooser over the editor, sized to 90 % of it at the skin's scale. */
    void togglePresetBrowser();
    /** Opens the preset browser as a chooser over the editor (see togglePresetBrowser). */
    void openPresetBrowser();
    /** The look-and-feel that product editors give the browsers they create. */
    ContentBrowserLAF& getContentBrowserLookAndFeel() noexcept { return contentBrowserLAF; }

    /** A "Browsers" tree with one "ContentBrowser" child per content type that has a browser.
        Message thread: it reads the browsers. */
    virtual juce::ValueTree writeBrowsersState();
    /** Passes to each browser the editor has the last child naming its content type, once; other
        children are skipped. */
    virtual void restoreBrowsersState (const juce::ValueTree& tree);
    /** Takes the browsers' layouts into the copy the state writer reads, and tells the host.
        Browsers call it whenever their layout changed. */
    void browsersStateChanged();
    virtual bool isEditorStateElement (const juce::XmlElement& element) const;

    // Component
    void paint (juce::Graphics& g) override;
    void resized() override { repaint(); }

    // Listeners
    void handleAsyncUpdate() override;
    void parameterChanged (Parameter& parameter) override;
    void controllerChanged (ParameterController* controller) override;
    void frontWindowItemClosed (juce::Component* item, juce::Component* cause) override;
    void alertWindowClosed (Zunt::AlertWindow* alert, int buttonId) override;
    void buttonClicked (juce::Button*) override {}

    //==============================================================================================
    // The windows that belong to a widget or to the settings menu: the parameter info panel with
    // MIDI learn, the value tooltip, the MIDI summary and the About window. The editor owns at
    // most one of each and deletes a closed one after the call that closed it has returned.
    // Message thread.

    /** Ends any running learn without keeping it and opens the info panel for parameter beside
        widget (right of it when it fits inside the skin, else left), expanded as the last panel
        was when it closed. Nothing for a null parameter or widget. */
    void showParameterInfo (Parameter* parameter, juce::Component* widget);
    /** Closes the info panel (a running learn is given up). */
    void closeParameterInfo();
    ParameterInfo* getParameterInfo() const noexcept { return parameterInfo.get(); }
    /** Whether the open info panel shows this parameter (a second right click opens none). */
    bool isInfoPanelShowing (const Parameter* parameter) const noexcept
    {
        return parameterInfo != nullptr && parameter != nullptr && parameterInfo->getShownParameter() == parameter;
    }

    /** A new value tooltip for parameter at widget replaces the current one; it shows itself on
        the next value change and closes when the change gesture ends. Nothing for null. */
    void showParameterTooltip (Parameter* parameter, juce::Component* widget);
    void closeParameterTooltip();
    ParameterTooltip* getParameterTooltip() const noexcept { return parameterTooltip.get(); }

    /** The widget the info panel or the tooltip belongs to; null once it has gone. */
    juce::Component* getInfoWidget() const noexcept { return infoWidget.getComponent(); }
    /** The expanded state the next info panel opens with. */
    bool getRememberedInfoToggle() const noexcept { return rememberedInfoToggle; }

    /** A new "MIDI Summary" window over the editor, 50 px in from every edge, replacing the last. */
    void showSummaryWindow();
    HostAutomationWindow* getSummaryWindow() const noexcept { return summaryWindow.get(); }

    /** A new About window from createAboutWindow, shown modally at getAboutWindowBounds. */
    void showAboutWindow();
    AboutWindow* getAboutWindow() const noexcept { return aboutWindow.get(); }

    // ParameterInfo::Listener
    void parameterInfoSizeChanged (ParameterInfo* info) override;
    void parameterInfoCloseRequested (ParameterInfo* info) override;

    //==============================================================================================
    // Hooks of the editor's windows; product editors override them.
    virtual std::unique_ptr<AboutWindow> createAboutWindow();
    /** 950 x 320 at the skin's scale. */
    virtual juce::Rectangle<int> getAboutWindowBounds() { return aboutWindowBounds; }
    /** The product's logo at the top of the About window's info pane; none here. */
    virtual std::unique_ptr<juce::Drawable> createAboutLogo() { return {}; }
    /** The tooltip's text: the parameter's display text. */
    virtual juce::String getTooltipText (Parameter* parameter);
    virtual juce::Colour getTooltipBackgroundColour() { return juce::Colour (0xff000000); }
    virtual juce::Colour getTooltipTextColour() { return juce::Colour (0xffffffff); }
    virtual juce::Colour getTooltipOutlineColour() { return juce::Colour (0xff808080); }
    /** The point of the widget the tooltip sits against: centred, on top. */
    virtual int getTooltipJustification (int /*parameterIndex*/) { return juce::Justification::centredTop; }
    virtual juce::Point<int> getTooltipOffset (int /*parameterIndex*/) { return {}; }

    BasePlugin& getPlugin() const noexcept { return plugin; }

    /** The overlay that covers the editor while a skin is built, and the thread that builds it. */
    class SkinLoader : public juce::Component,
                       public juce::Thread,
                       private juce::Timer
    {
    public:
        static constexpr int pollMs = 50;

        explicit SkinLoader (BasePluginEditor& owner);
        ~SkinLoader() override;

        void start (const SkinDesc& desc, bool async, bool isRestoring);
        /** Builds the skin; on the loader thread under the message manager's lock, or directly on
            the message thread for the first skin. */
        void buildSkin();
        /** Message thread: hands the built skin to the editor and leaves the screen. */
        void finishLoading();
        juce::File getSkinFile() const;
        bool isBusy() const noexcept { return busy.load() != 0 || isTimerRunning(); }
        const juce::String& getText() const noexcept { return text; }

        void paint (juce::Graphics& g) override;
        void parentSizeChanged() override;
        void run() override;
        /** One poll (the timer's callback; tests call it instead of waiting). */
        void timerCallback() override;

    private:
        void stopPreviousRun();

        BasePluginEditor& owner;
        SkinDesc desc;
        std::unique_ptr<Skin> skin;
        std::unique_ptr<juce::Component> builtPanel;
        juce::String text;
        std::atomic<int> busy { 0 }, built { 0 };
        bool painted = false;
        int ticksWaiting = 0;
    };

    SkinLoader& getSkinLoader() noexcept { return skinLoader; }

protected:
    //==============================================================================================
    // Hooks for product editors.
    virtual int getBaseWidth() const { return frameworkBaseWidth; }
    virtual juce::String getDefaultSkinTheme() const { return "Default"; }
    /** Children named after a colour scheme with a "pluginThemes" attribute listing skin themes
        separated by "|". */
    virtual juce::ValueTree getGuiThemeMapping() const { return {}; }
    virtual void editorInitialized() {}
    virtual void editorStateRestored() {}
    /** The built-in command parameters and the host notice for parameters the host cannot see;
        derived editors call it for what they do not handle. */
    virtual void editorParameterChanged (Parameter& parameter);
    /** After a widget's parameter went back to its default. */
    virtual void parameterResetToDefault (Parameter*) {}
    /** Each tick of the editor's timer while no skin is being built; products read their meters
        here. */
    virtual void editorTimerTick (bool /*editorVisible*/) {}
    /** A tick that found nothing to show lets the timer wait idleTimerMs until the next one; a
        tick that found work brings it back to the rate the framework started it at. So a still
        editor wakes a few times a second, and what changes is noticed within idleTimerMs.
        Message thread. */
    void setEditorTimerIdle (bool idle);
    virtual void skinWillChange() {}
    virtual void skinInitialized (Skin&, const juce::String& /*sizeName*/, const juce::String& /*theme*/) {}
    virtual void skinChanged() {}

    /** The file chooser of the MIDI map and snapshot items, shown inside the editor without
        blocking; the callback gets the chosen file and is not called when the user cancels.
        Tests replace it. */
    virtual void launchFileChooser (const juce::String& title, const juce::File& initialFile, const juce::String& patterns,
                                    int chooserFlags, std::function<void (const juce::File&)> onChosen);
    /** What the MIDI map items do with the chosen file. */
    void midiMapFileChosen (bool save, const juce::File& file);
    void fileChooserClosed (int buttonId);

    void startSkinChange (bool async);
    void showGuiChangedAlert();
    void internalSkinChange (const SkinDesc& desc, const juce::File& file, std::unique_ptr<Skin> builtSkin,
                             std::unique_ptr<juce::Component> builtPanel);
    void setEditorSize (int width, int height);
    bool setDefaultSkinIfInstalled (const SkinDesc& desc);

    /** The browser slot of a content type; null when it has no browser. Product editors answer
        for their own types and pass the others on. */
    virtual DeferredBrowser* getDeferredBrowser (int contentType);
    /** Sets up the generic preset browser just made: product editors dock it or wire it their way. */
    virtual void presetBrowserMade (ContentBrowser& browser);

    void createGenericPresetBrowser();
    /** The state of preset slot 0 when the preset browser opens, loaded back on a cancelled close. */
    void takePresetSnapshot();
    void restorePresetSnapshot (bool accepted);

    BasePlugin& plugin;
    ParameterManager& parameterManager;

    // The named widgets of the installed skin; null when the skin has none.
    ImgAnim* settingsComponent = nullptr;
    PresetNameDisplay* presetNameDisplay = nullptr;
    juce::Button* settingsButton = nullptr;
    juce::Button* presetPreviousButton = nullptr;
    juce::Button* presetNextButton = nullptr;
    juce::Button* presetSaveButton = nullptr;

private:
    void showSkinError (const juce::String& title, const juce::String& message);
    void callHostDisplayUpdate();
    bool isInSkinPanel (const juce::Component* c) const;
    /** How often a command parameter was pressed since its last notice (and forgets them). */
    static int takeCommandPresses (Parameter& parameter);
    /** The widget at the event's point (the deepest component there). */
    juce::Component* widgetAt (const juce::MouseEvent& event) const;
    bool isInsidePluginFolders (const juce::File& file) const;
    /** Refreshes the copy of the browsers' layouts; false when there are no browsers to ask. */
    bool storeBrowsersState();
    /** The browser a "ContentBrowser" state element is for (by its "name"), or null. */
    DeferredBrowser* browserForState (const juce::String& tagName, const juce::String& typeName);
    /** A copy of a "Browsers" element holding only what restoreBrowsersState reads: per browser
        the last element for it. A state from outside may repeat them any number of times. */
    std::unique_ptr<juce::XmlElement> browserStatesToRead (const juce::XmlElement& browsers);

    struct GuiChangedAlertAsync : public juce::AsyncUpdater
    {
        explicit GuiChangedAlertAsync (BasePluginEditor& e) : editor (e) {}
        void handleAsyncUpdate() override { editor.showGuiChangedAlert(); }
        BasePluginEditor& editor;
    };

    std::function<void()> hostRefreshCallback;
    HoverTooltips tooltips { *this, 1000 };
    int activeTimerMs = 0;
    const bool hostIsLive;
    std::atomic<float> systemScale { 1.0f };
    float previousSystemScale = 1.0f;
    float guiScale = 1.0f;
    std::unique_ptr<Zunt::TimeLimitedAlert> systemScaleAlert;
    std::unique_ptr<Zunt::AlertWindow> restoreDefaultQuestion, saveDefaultQuestion;
    juce::StringArray themeNames, sizeNames;
    std::unique_ptr<Zunt::FileChooserWindow> fileChooser;
    std::function<void (const juce::File&)> fileChosen;
    std::unique_ptr<Zunt::AlertWindow> messageAlert;
    std::unique_ptr<ScaledGUI::PopupMenuTargetComponent> menuTarget;
    bool initialized = false;
    std::atomic<bool> displayed { false }; // read by displayExpected on any thread

    mutable juce::CriticalSection skinLock; // the skin descs: the state thread reads and writes them
    juce::Array<SkinDesc> installedSkins;
    SkinDesc defaultSkin, currentSkin, requestedSkin, previousSkin;
    bool restoring = false;
    bool guiChangedAlertPending = false;
    std::unique_ptr<Zunt::TimeLimitedAlert> guiChangedAlert;
    GuiChangedAlertAsync guiChangedAlertAsync { *this };

    SkinLoader skinLoader { *this };
    // From the host's first asking for the editor, the skin it opens is made ready on the pool;
    // going away only tells that work to stop.
    SkinWarmUp skinWarmUp;
    std::unique_ptr<juce::Component> panel;
    juce::String skinErrorTitle, skinErrorText;
    std::unique_ptr<Zunt::AlertWindow> skinErrorAlert;
    juce::SharedResourcePointer<GlobalGuiTheme> guiTheme;
    std::unique_ptr<DeferredBrowser> presetBrowser;
    Preset presetSnapshot;
    ContentBrowserLAF contentBrowserLAF;
    DefaultLookAndFeel lookAndFeel;

    // What the state writer reads: hosts save the state on threads of their own, so the
    // "Editor" element is built from copies kept under this lock, never from components.
    juce::CriticalSection stateLock;
    std::unique_ptr<juce::XmlElement> browsersStateCopy;

    // The widget windows. A closed one waits in retiredWindows until the current call returns,
    // so that none is deleted inside its own callback.
    void dismissWidgetPopups();
    void retire (std::unique_ptr<juce::Component> window);

    struct RetiredWindows : public juce::AsyncUpdater
    {
        void handleAsyncUpdate() override
        {
            // Taken out first: a window may retire another one while it is being deleted.
            auto gone = std::move (windows);
            windows.clear();
        }
        std::vector<std::unique_ptr<juce::Component>> windows;
    };

    std::unique_ptr<ParameterInfo> parameterInfo;
    std::unique_ptr<ParameterTooltip> parameterTooltip;
    juce::Component::SafePointer<juce::Component> infoWidget;
    bool rememberedInfoToggle = false;
    std::unique_ptr<AboutWindow> aboutWindow;
    std::unique_ptr<HostAutomationWindow> summaryWindow;
    juce::Rectangle<int> aboutWindowBounds { 0, 0, 950, 320 };
    RetiredWindows retiredWindows;
    /** A click into any text field of the editor (search, rename, tags, dialogs) keeps it the
        keys' target, whatever the host's window does with the X input focus. */
    ClickFocusKeeper clickFocusKeeper { *this };
    /** Files dragged from desktop applications reach the editor's drop targets. */
    X11FileDrops fileDrops { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasePluginEditor)
};
