#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"
#include "skin/MultiLineText.h"
#include "windows/DialogButtonLF.h"
#include "windows/WindowComponent.h"

namespace Zunt
{
/** The editor's message and question dialog: a framed window with a title, a wrapped message and
    a right-aligned row of buttons from a fixed table of ids. It is shown modally in the editor's
    front window layer (never as a desktop window and never in a modal loop); when a button, the
    Escape key or the close button finishes it, it leaves the layer and reports the button's id
    to its Caller, which owns it and usually deletes it there. Message thread only. */
class AlertWindow : public WindowComponent,
                    public juce::AsyncUpdater
{
public:
    /** Whoever opens an alert: it keeps the alert, hears which button finished it, and deletes it. */
    class Caller
    {
    public:
        virtual ~Caller() = default;

        /** The alert may be deleted here; nothing touches it afterwards. */
        virtual void alertWindowClosed (AlertWindow* alert, int buttonId) = 0;
    };

    /** Button ids: indices into the button text table. */
    enum ButtonId
    {
        cancelButton = 0,
        noButton,
        yesButton,
        okButton,
        overwriteButton,
        saveAsButton,
        discardButton,
        replaceButton,
        skipButton,
        noToAllButton,
        yesToAllButton,
        replaceAllButton,
        skipAllButton,
        renameButton,
        numButtonIds
    };

    /** Ends a list of button ids. */
    static constexpr int endOfButtons = -1;

    static constexpr int buttonHeight = 25;
    static constexpr int buttonGap = 10;
    static constexpr int messageWidth = 300;

    AlertWindow (Caller* caller, const juce::String& title, const juce::String& message);
    ~AlertWindow() override;

    /** The text of a button id; empty outside the table. */
    static juce::String getButtonText (int buttonId);

    /** Builds and shows an alert with the buttons listed in buttonIds (ended by a negative id;
        null for none). parent names the editor whose front layer shows it; when null, the caller
        if it is a component. */
    static std::unique_ptr<AlertWindow> create (Caller* caller, const juce::String& title,
                                                const juce::String& message, const int* buttonIds,
                                                int escapeId, int defaultId, juce::Component* parent);

    /** An "OK" message; Escape, "OK" and the close button answer 3. */
    static std::unique_ptr<AlertWindow> showMessage (Caller* caller, const juce::String& title,
                                                     const juce::String& message, juce::Component* parent);

    /** A "Cancel" / "OK" question; Escape and the close button answer 0, "OK" 3. */
    static std::unique_ptr<AlertWindow> showQuestion (Caller* caller, const juce::String& title,
                                                      const juce::String& message, juce::Component* parent);

    /** Adds a button showing customText, or the table's text for the id when that is empty. A
        later button marked escape or default takes that role from an earlier one. */
    juce::TextButton* addButton (int buttonId, bool isEscape, bool isDefault,
                                 const juce::String& customText = {});

    /** Sizes the alert at the GUI scale and shows it modally, centred over the front layer found
        from parent. */
    void show (juce::Component* parent);

    void setMessage (const juce::String& text, bool resize);
    juce::String getMessage() const { return message.getText(); }

    /** Leaves the front layer, runs windowClosing() and tells the caller. The caller may delete
        the alert in there, so nothing may use it after this returns. */
    void closeWithResult (int buttonId);

    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton (int index) const noexcept { return buttons[index]; }
    int getButtonId (int index) const noexcept { return buttonIds[index]; }
    juce::Button* getDefaultButton() const noexcept { return defaultButton; }
    juce::Button* getEscapeButton() const noexcept { return escapeButton; }

    void getContentSize (int& width, int& height) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void parentHierarchyChanged() override;
    void lookAndFeelChanged() override;
    void parentSizeChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    /** Hands the keys on to the key target, so that whoever gives them to the alert gives them
        to the part that uses them. */
    void focusGained (FocusChangeType cause) override;

    /** The part that takes the keys while the alert is up: the default button, or the alert. */
    virtual juce::Component* getKeyTarget();

protected:
    /** Runs just before the caller is told. */
    virtual void windowClosing (int buttonId);

    /** After show(): gives the keyboard focus to the key target. */
    void handleAsyncUpdate() override;

    Caller* getCaller() const noexcept { return caller; }
    static juce::Component* resolveParent (Caller* caller, juce::Component* parent);

    /** The message label, laid out at the top of the content area. */
    MultiLineText& getMessageLabel() noexcept { return message; }
    GlobalGuiTheme& getTheme() { return *theme; }

private:
    /** Tab and shift-Tab cycle through the alert's buttons only. */
    class FocusTraverser : public juce::KeyboardFocusTraverser
    {
    public:
        explicit FocusTraverser (AlertWindow& owner) : alert (owner) {}

        juce::Component* getDefaultComponent (juce::Component*) override { return nullptr; }
        juce::Component* getNextComponent (juce::Component* current) override;
        juce::Component* getPreviousComponent (juce::Component* current) override;

    private:
        AlertWindow& alert;
    };

    void applyThemeColours();

    DialogButtonLF buttonLookAndFeel;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::Array<int> buttonIds;
    MultiLineText message;
    Caller* caller = nullptr;
    juce::Button* defaultButton = nullptr;
    juce::Button* escapeButton = nullptr;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AlertWindow)
};
} // namespace Zunt
