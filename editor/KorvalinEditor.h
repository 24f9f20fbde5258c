#pragma once

#include "browser/ContentBrowser.h"
#include "editor/VorrandEffectEditor.h"
#include "effect/Korvalin.h"

class ImgButton;
class ImgPictureDisplay;
class Panel;
class TextDisplay;

/** The product's editor: the reverb model's panel (its picture follows the model, a click opens
    the model browser beside it), the room's description texts derived from the room parameters,
    the FX padlock button and the About logo. Message thread. */
class KorvalinEditor : public VorrandEffectEditor
{
public:
    static constexpr int modelColumnWidth = 227;

    explicit KorvalinEditor (Korvalin& plugin);
    ~KorvalinEditor() override;

    /** The About window as wide as its picture and texts need: the shell's is wider than this
        product's short texts, which left an empty band in it. */
    juce::Rectangle<int> getAboutWindowBounds() override;
    static constexpr int aboutWindowWidth = 670;

    /** The product's logo drawn from its SVG; null if that cannot be parsed. */
    std::unique_ptr<juce::Drawable> createAboutLogo() override;

    /** The reverb model browser, made now if it was not yet. */
    ContentBrowser& getReverbModelBrowser() { return reverbModelBrowser.get(); }

    void mouseDown (const juce::MouseEvent& event) override;
    void buttonClicked (juce::Button* button) override;
    using VorrandEffectEditor::presetNameDisplayAction;
    void presetNameDisplayAction (PresetNameDisplay* display, int action) override;

protected:
    /** Type 1 (reverb models) has its own browser; the others are the shell's. */
    DeferredBrowser* getDeferredBrowser (int contentType) override;
    void editorParameterChanged (Parameter& parameter) override;
    void skinInitialized (Skin& skin, const juce::String& sizeName, const juce::String& theme) override;
    /** The product skin's "Dark" theme selects the "Dark" colour scheme. */
    juce::ValueTree getGuiThemeMapping() const override;

public:
    /** Where the model browser lies in the editor: right of the model panel, below the settings
        widget. Needs the model panel. */
    juce::Rectangle<int> getReverbModelBrowserArea() const;

private:
    /** Shows the model browser in its area beside the model panel. */
    void openReverbModelBrowser();
    /** The model browser when something first reaches it, set up to be shown beside the skin. */
    std::unique_ptr<ContentBrowser> makeReverbModelBrowser();
    /** Brings a model browser made after the skin up to date: its place and the current model. */
    void reverbModelBrowserMade (ContentBrowser& browser);
    /** Brings the texts and the picture that derive from the parameter up to date. */
    void updateModelDisplays (Parameter& parameter);

    Korvalin& korvalin; // the product behind the base editor's plug-in
    /** Only the results with their search row: the models come from one read-only package. */
    DeferredBrowser reverbModelBrowser;
    /** The reverb model and the room when its browser opened, put back when the browser is
        cancelled. */
    Korvalin::ReverbModelSnapshot modelSnapshot;

    // The named widgets of the installed skin; null when it lacks them.
    Panel* reverbModelPanel = nullptr;
    PresetNameDisplay* reverbModelName = nullptr;
    ImgPictureDisplay* reverbModelImage = nullptr;
    TextDisplay* reverbConfigLeft = nullptr;
    TextDisplay* reverbConfigRight = nullptr;
    TextDisplay* roomScattering = nullptr;
    TextDisplay* roomDamping = nullptr;
    ImgButton* fxPadlockButton = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalinEditor)
};
