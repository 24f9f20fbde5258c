#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/GlobalGuiTheme.h"
#include "skin/HorizontalLine.h"
#include "skin/Icon.h"
#include "skin/MultiLineText.h"
#include "skin/ParameterController.h"
#include "windows/DialogButtonLF.h"
#include "windows/DialogLabelLF.h"

class BasePlugin;

/** The small panel that a right click on a bound widget opens beside it: the parameter's name and
    value and, in a section that expands, the MIDI controller assigned to it, with MIDI learn
    ("Learn"), removal ("Clear") and the confirmation pair "OK" / "Cancel".

    It works on the plug-in's MidiControlMap only through the map's own operations and by polling
    it every 50 ms while a learn it started runs; the audio thread moves the learned parameter.
    The panel never deletes itself: it asks its listeners (the editor) to place or close it.
    Message thread only. */
class ParameterInfo : public juce::Component,
                      public ParameterController,
                      public juce::Button::Listener,
                      public juce::Timer
{
public:
    /** The owner of a panel: it places the panel again when its size changes, and closes it. */
    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** The panel has a new size and must be placed again. */
        virtual void parameterInfoSizeChanged (ParameterInfo* panel) = 0;
        /** The panel asks to be closed; the panel may be deleted in here (later is safer). */
        virtual void parameterInfoCloseRequested (ParameterInfo* panel) = 0;
    };

    static constexpr int panelWidth = 214;
    static constexpr int margin = 8;
    static constexpr int buttonWidth = 95;
    static constexpr int buttonHeight = 25;
    static constexpr int pollMs = 50;

    /** Builds the panel for parameter, collapsed or expanded, showing its value and controller. */
    ParameterInfo (BasePlugin& plugin, Parameter* parameter, bool expanded);
    ~ParameterInfo() override;

    void addListener (Listener* listener) { listeners.add (listener); }
    void removeListener (Listener* listener) { listeners.remove (listener); }

    Parameter* getShownParameter() const noexcept { return parameter; }
    bool isExpanded() const { return expandButton.getToggleState(); }
    /** True while "OK" and "Cancel" are shown (after "Learn" or "Clear"). */
    bool isInLearnMode() const { return okButton.isVisible(); }

    /** Shows the controller the map now holds for the parameter: "#" and its number, or "# ---". */
    void updateMidiCcLabel();
    /** "Learn" / "Clear" when off, "OK" / "Cancel" when on; the expander works only when off. */
    void setLearnMode (bool on);
    /** Shows the rows of the collapsed or expanded state, lays them out and sizes the panel. */
    void updateLayout();

    void buttonClicked (juce::Button* button) override;
    /** One poll of the learned controller (the timer's callback; tests call it instead of waiting). */
    void timerCallback() override;
    void paint (juce::Graphics& g) override;
    void lookAndFeelChanged() override;

    // The parts, for the editor and for tests that press them.
    juce::TextButton& getLearnButton() noexcept { return learnButton; }
    juce::TextButton& getClearButton() noexcept { return clearButton; }
    juce::TextButton& getOkButton() noexcept { return okButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::DrawableButton& getExpandButton() noexcept { return expandButton; }
    const juce::Label& getNameLabel() const noexcept { return nameText; }
    const juce::Label& getValueLabel() const noexcept { return valueLabel; }
    const juce::Label& getControllerLabel() const noexcept { return controllerLabel; }
    const juce::Label& getMidiTitleLabel() const noexcept { return midiTitleLabel; }
    const Icon& getMidiIcon() const noexcept { return midiIcon; }

protected:
    void updateFromParameter (Parameter* parameter) override;

private:
    void applyThemeColours();
    void setLearnIconActive (bool active);
    void expandButtonClicked();
    void learnClicked();
    void clearClicked();
    void okClicked();
    void cancelClicked();

    BasePlugin& plugin;
    Parameter* parameter;
    DialogButtonLF buttonLookAndFeel;
    DialogLabelLF labelLookAndFeel;
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    MultiLineText nameText;
    juce::Label valueLabel;
    HorizontalLine separator1;
    juce::Label midiTitleLabel;
    juce::Label controllerLabel;
    juce::TextButton learnButton { "Learn" }, clearButton { "Clear" }, okButton { "OK" }, cancelButton { "Cancel" };
    juce::Component buttonRow;
    HorizontalLine separator2;
    juce::DrawableButton expandButton { {}, juce::DrawableButton::ImageFitted };
    HorizontalLine separator3;
    juce::ToggleButton hostAutomationToggle;
    juce::Label hostAutomationLabel { {}, "Enable Host Automation" };
    juce::Label hostSlotLabel;
    Icon parameterIcon, midiIcon;
    juce::ListenerList<Listener> listeners;
    int controllerBeforeClear = -1;
    const bool showsHostAutomation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInfo)
};
