#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "browser/ActivityHeader.h"
#include "browser/BrowserOperations.h"
#include "browser/FilterDesign.h"
#include "browser/FiltersEditor.h"
#include "browser/IconButton.h"
#include "browser/ItemInfo.h"
#include "browser/PaneBlockHeader.h"
#include "browser/ResultsList.h"
#include "browser/SearchInput.h"
#include "browser/SourcesManager.h"
#include "core/content/AsyncNotification.h"
#include "skin/GlobalGuiTheme.h"
#include "skin/HorizontalLine.h"
#include "windows/AlertWindow.h"
#include "windows/DialogButtonLF.h"
#include "windows/WindowComponent.h"

#include <functional>

class BasePlugin;
class BasePluginEditor;
class ContentItem;
class ContentSource;

/** The in-editor window in which the user finds, filters, marks, loads and saves the items of one
    content type (presets, reverb models): the sources and tag filter on the left, the results in
    the middle, the item's details on the right, the search row and OK / Cancel below. Opened as a
    chooser over the editor (OK keeps what was loaded, Cancel goes back to what was loaded when it
    opened) or shown in place by a product editor. Message thread only. */
class ContentBrowser : public WindowComponent,
                       public Zunt::AlertWindow::Caller
{
public:
    /** The words the dialogs use: a qualifier ("main"), a noun ("preset") and its plural. */
    struct Resources
    {
        juce::String qualifier, noun, plural;
    };

    /** Fired at the end of open(). */
    std::function<void (ContentBrowser&)> onOpen;
    /** Fired at the end of close(). */
    std::function<void (ContentBrowser&, bool accepted)> onClose;
    /** Fired after every change that the browser's state element records. */
    std::function<void (ContentBrowser&)> onStateChanged;
    /** Import hook for dropped files of the second extension. */
    std::function<void (ContentBrowser&, const juce::File&)> onOtherFileDropped;
    /** Worker thread, before a rewrite. */
    std::function<void (ContentBrowser&)> onRewrite;
    std::function<void (ContentBrowser&)> onRewriteFinished;

    ContentBrowser (BasePluginEditor& editor, int contentIndex, const Resources& resources);
    ~ContentBrowser() override;

    //==============================================================================================
    /** As a chooser the browser is shown modal in the front window layer found from parent;
        otherwise it is made visible where its owner placed it. */
    void open (bool asChooser, juce::Component* parent);
    /** Nothing when not showing. A cancelled close goes back to the item current at opening. */
    void close (bool accepted);
    bool isOpenedAsChooser() const noexcept { return openedAsChooser; }

    /** Selects item without loading it (a null item does nothing). */
    void selectItem (const ContentItem* item);
    /** Selects, without loading it again, the item the plug-in has loaded when the list shows
        another (a restored state, a preset loaded from elsewhere). */
    void selectLoadedItem();
    /** The name of the item the plug-in has loaded, without the mark an edit puts in front. */
    juce::String getLoadedItemName();

    /** Rebuilds the design from the sources' tags and refreshes the results. */
    void rebuild();
    /** Filters the sources' items with the active design, the search text and the two toggles. */
    void updateResults();

    void filterDesignEdited (const FilterComp& panel);
    /** Delivers design to the filters editor and the item pane asynchronously; several posts
        before delivery deliver the last one. */
    void postFilterDesign (const FilterDesign& design);

    /** The "ContentBrowser" element: pane sizes, section states, search, toggles, sources and
        filter. */
    juce::ValueTree saveState() const;
    /** Ignores elements of another type or another browser's name. The changes it makes are
        reported once, after the whole layout is applied. */
    void loadState (const juce::ValueTree& tree);

    /** Whether the frame's close button and Escape put back what was loaded at opening, as
        Cancel does. A browser shown in place beside the skin is dismissed that way; one opened
        as a chooser always takes Escape as Cancel. Off at construction: × then accepts. */
    void setDismissCancels (bool shouldCancel) noexcept { dismissCancels = shouldCancel; }
    bool getDismissCancels() const noexcept { return dismissCancels; }

    /** Owners may switch the panes off before the browser is first laid out. */
    void setShowLeftPane (bool shouldShow) { showLeftPane = shouldShow; resized(); }
    void setShowRightPane (bool shouldShow) { showRightPane = shouldShow; resized(); }

    //==============================================================================================
    // Hooks for derived browsers.
    virtual std::unique_ptr<juce::Component> createExtraComponent (const ContentItem& item);
    virtual bool canRemoveSource (ContentSource* source);
    void alertWindowClosed (Zunt::AlertWindow* window, int result) override;
    virtual bool dropFiles (const juce::StringArray& paths);
    /** Worker thread under the message-manager lock: a dropped file of the second extension. */
    virtual void importOtherFile (const juce::File& file);

    //==============================================================================================
    // Writing to the sources (the editor's "save preset" action, dropped files).
    /** Asks for a name (proposing defaultName) and saves the current state under it. */
    void showSaveDialog (const juce::String& defaultName);
    /** Saves without a dialog; the saved item is selected once the list has it. */
    bool saveItem (const juce::String& name);
    bool isInterestedInFiles (const juce::StringArray& paths) const;

    //==============================================================================================
    // Component
    void setName (const juce::String& newName) override;
    void lookAndFeelChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    //==============================================================================================
    /** The drag bar between two panes; dragging it changes the width it is bound to. */
    class Resizer : public juce::Component
    {
    public:
        Resizer (ContentBrowser& owner, int& boundWidth, std::function<void (int start, int delta)> callback);
        ~Resizer() override;

        void lookAndFeelChanged() override;
        void mouseDown (const juce::MouseEvent& event) override;
        void mouseDrag (const juce::MouseEvent& event) override;
        void mouseUp (const juce::MouseEvent& event) override;
        void paint (juce::Graphics&) override {}
        void resized() override;

        juce::DrawableButton& getGrip() noexcept { return grip; }

    private:
        ContentBrowser& browser;
        int* width;
        int widthAtMouseDown = 0;
        juce::DrawableButton grip { {}, juce::DrawableButton::ImageFitted };
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
        std::function<void (int, int)> onDrag;

        JUCE_DECLARE_NON_COPYABLE (Resizer)
    };

    /** The left pane: the "Sources" and "Filter" sections in a scrolling column. */
    class ContentPanel : public juce::Component
    {
    public:
        explicit ContentPanel (ContentBrowser& owner);
        ~ContentPanel() override;

        void resized() override;

        PaneBlockHeader& getSourcesHeader() noexcept { return sourcesHeader; }
        HorizontalLine& getLine() noexcept { return line; }
        ActivityHeader& getFilterHeader() noexcept { return filterHeader; }
        juce::Viewport& getViewport() noexcept { return viewport; }

    private:
        /** Lays the panel out again whenever a section changes its size. */
        struct Container : public juce::Component
        {
            explicit Container (ContentPanel& p) : panel (p) {}
            void childBoundsChanged (juce::Component*) override { panel.resized(); }
            ContentPanel& panel;
        };

        ContentBrowser& browser;
        Container container { *this };
        juce::Viewport viewport;
        PaneBlockHeader sourcesHeader { "Sources" };
        HorizontalLine line;
        ActivityHeader filterHeader { "Filter" };
        bool layingOut = false;

        JUCE_DECLARE_NON_COPYABLE (ContentPanel)
    };

    /** A design posted from any edit, delivered once on the message thread. */
    struct AsyncUpdateFilterDesign : public AsyncNotification
    {
        FilterDesign design;
    };

    //==============================================================================================
    // Parts, for the editors and for tests.
    BasePluginEditor& getEditor() noexcept { return editor; }
    BasePlugin& getPlugin() noexcept { return *plugin; }
    int getContentIndex() const noexcept { return contentIndex; }
    const juce::String& getTypeName() const noexcept { return typeName; }
    const Resources& getResources() const noexcept { return resources; }
    FiltersEditor& getFiltersEditor() noexcept { return filtersEditor; }
    ContentPanel& getContentPanel() noexcept { return contentPanel; }
    SearchInput& getSearchInput() noexcept { return searchInput; }
    IconButton& getPinnedButton() noexcept { return pinnedButton; }
    IconButton& getFavouriteButton() noexcept { return favouriteButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    ResultsList& getResultsList() noexcept { return resultsList; }
    ItemInfo& getItemInfo() noexcept { return itemInfo; }
    SourcesManager& getSourcesManager() noexcept { return sourcesManager; }
    BrowserOperations& getOperations() noexcept { return operations; }
    int getLeftPaneWidth() const noexcept { return leftPaneWidth; }
    int getRightPaneWidth() const noexcept { return rightPaneWidth; }

    static constexpr int minimumPaneWidth = 150;
    static constexpr int maximumPaneWidth = 300;
    static constexpr int buttonRowHeight = 25;
    static constexpr int buttonRowGap = 10;
    /** The search field's width when the row has room; it gives way first when it has not. */
    static constexpr int searchFieldWidth = 300;
    static constexpr int minimumSearchFieldWidth = 60;
    static constexpr int buttonRowColumnGap = 4;

    Resizer leftResizer, rightResizer;

private:
    class FocusTraverser;

    void wireParts();
    void tagMoved (const FilterComp& panel, const juce::String& tag, const juce::String& group);
    void deliverFilterDesign();
    void notifyStateChanged();
    void applyLayout (const juce::ValueTree& tree);
    void loadCurrentItem();
    void sourcesChanged();
    void selectionUpdated();
    void refreshItemInfo();
    void updateRightPane();
    void editModeChanged();
    void wireTagPanel (FilterComp& panel, bool isTagEditor);
    void selectByNames (const juce::StringArray& names);
    void followRenamedItem (const ResultsList::ItemKey& renamed, const juce::String& oldName);
    juce::Component* nextFocus (juce::Component* current);

    BasePluginEditor& editor;
    BasePlugin* plugin;
    const int contentIndex;
    juce::String typeName;
    juce::File contentFolder, settingsFolder;
    FilterDesign packageDesign;
    DialogButtonLF dialogButtonLF;
    ItemInfo itemInfo;
    ResultsList resultsList;
    SourcesManager sourcesManager;
    FiltersEditor filtersEditor;
    ContentPanel contentPanel;
    SearchInput searchInput { "Find preset..." };
    IconButton pinnedButton, favouriteButton;
    juce::TextButton okButton { "OK" }, cancelButton { "Cancel" };
    bool showRightPane = true, showLeftPane = true;
    int leftPaneWidth = 200, rightPaneWidth = 200;
    ResultsList::ItemKey itemAtOpen;
    bool openedAsChooser = false;
    bool dismissCancels = false;
    juce::String nameToSelect;
    /** The refusal of the user's filter file last shown, so one refusal is shown once. */
    juce::String refusalShown;
    bool readingLayout = false, layoutChangedWhileReading = false;
    Resources resources;
    AsyncUpdateFilterDesign designUpdate;
    BrowserOperations operations;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ContentBrowser)
};
