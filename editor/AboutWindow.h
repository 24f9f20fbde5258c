#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/CreditsText.h"

class BasePlugin;
class BasePluginEditor;
class SoftwareDesignation;

/** Who the plug-in is: a large picture on the left and, on the right, the product logo, the web
    address, the version line and the rights notice, with an optional scroller of credits. It has
    no window frame; the editor shows it modally and deletes it once it is closed. The close
    button only hides it. Message thread only. */
class AboutWindow : public juce::Component,
                    public juce::Button::Listener
{
public:
    explicit AboutWindow (BasePluginEditor& editor);
    ~AboutWindow() override;

    void buttonClicked (juce::Button* button) override;
    /** Escape closes it as the close button does. */
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The right side: product logo, close button and the texts. */
    class InfoPane : public juce::Component
    {
    public:
        InfoPane (AboutWindow& window, BasePluginEditor& owner);

        void paint (juce::Graphics& g) override;
        void resized() override;

        /** Web link, version line and rights notice. */
        class ExtraInfo : public juce::Component
        {
        public:
            ExtraInfo (BasePlugin& product);
            void resized() override;

            juce::HyperlinkButton link;
            juce::Label versionLabel;
            juce::Label noticeLabel;
        };

        std::unique_ptr<juce::Drawable> productLogo;
        juce::DrawableButton closeButton { "CloseButton", juce::DrawableButton::ImageFitted };
        ExtraInfo extraInfo;
    };

    juce::Drawable* getLogo() const noexcept { return logo.get(); }
    const juce::Label& getBranchLabel() const noexcept { return branchLabel; }
    InfoPane& getInfoPane() noexcept { return infoPane; }
    CreditsText& getCredits() noexcept { return credits; }

    /** The version line: "Version ", the version, " - ", platform, architecture, wrapper type and,
        when known, the processor in brackets. */
    static juce::String makeVersionText (BasePlugin& plugin);
    /** The rights notice under the version line. */
    static juce::String makeNoticeText (BasePlugin& plugin);

private:
    BasePlugin* plugin;
    std::unique_ptr<juce::Drawable> logo;
    juce::Label branchLabel;
    InfoPane infoPane;
    CreditsText credits;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutWindow)
};
