// The product's editor on the product's own skins: the room texts, the model picture, the meters and
// the FX padlock, as a user sees them.
#include "browser/ContentBrowser.h"
#include "editor/AboutWindow.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/ProcessContext.h"
#include "editor/KorvalinEditor.h"
#include "effect/Korvalin.h"
#include "effect/KorvalinParameterManager.h"
#include "effect/VorrandEffectCore.h"
#include "widgets/ImgAnim.h"
#include "widgets/ImgButton.h"
#include "widgets/ImgPictureDisplay.h"
#include "widgets/PresetNameDisplay.h"
#include "widgets/RoomVisualizer.h"
#include "skin/GlobalGuiTheme.h"
#include "skin/WidgetFactory.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Index = KorvalinParameterIndex;

const char* const defaultModel = "Session Room - S1 M2 L-R";
const char* const otherModel = "Cathedral - S1 M2 L-R";

template <class T>
T* findWidget (juce::Component* root, const juce::String& name)
{
    if (root == nullptr)
        return nullptr;
    if (root->getComponentID() == name)
        if (auto* found = dynamic_cast<T*> (root))
            return found;
    for (auto* child : root->getChildren())
        if (auto* found = findWidget<T> (child, name))
            return found;
    return nullptr;
}

struct KorvalinEditorTest : ::testing::Test
{
    KorvalinEditorTest()
    {
        useTemporaryDataFolders();
        useFactoryContentAsAppData();
        plugin = startKorvalin();
        editor = dynamic_cast<KorvalinEditor*> (plugin->getEditor());
    }

    ~KorvalinEditorTest() override
    {
        window.reset();
        plugin->deleteEditor();
        plugin.reset();
        pumpPendingMessages();
    }

    /** The host opens the editor: the first skin is built at once. */
    void show()
    {
        ASSERT_NE (editor, nullptr);
        editor->readyForDisplay();
        ASSERT_NE (editor->getSkinPanel(), nullptr) << editor->getSkinErrorText();
        // On a (headless) desktop, as in a host's window: the browsers act only while showing.
        window = std::make_unique<HeadlessDesktopWindow> (*editor);
        pumpPendingMessages();
    }

    juce::String modelName() { return plugin->getParameterManager().getParameter (Index::reverbModel)->getText(); }

    void changeSkin (const juce::String& theme, const juce::String& size)
    {
        editor->setSkin ({ theme, size }, false, false, false);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! editor->isLoadingSkin() && ! editor->isUpdatePending()
                                                     && editor->getCurrentSkin() == BasePluginEditor::SkinDesc (theme, size); },
                                        20000));
    }

    template <class T>
    T* widget (const juce::String& name) { return findWidget<T> (editor->getSkinPanel(), name); }

    juce::String text (const juce::String& name)
    {
        auto* display = widget<TextDisplay> (name);
        return display != nullptr ? display->getText() : juce::String ("<missing>");
    }

    /** The index of the model's picture among the skin's pictures, and the one on screen. */
    std::pair<int, int> modelPicture (const juce::String& model)
    {
        auto* picture = widget<ImgPictureDisplay> ("ReverbModelImage");
        if (picture == nullptr)
            return { -2, -2 };
        return { picture->getPictureNames().indexOf (model), picture->getCurrentFrame() };
    }

    void setNormalised (int index, float value)
    {
        plugin->getParameterManager().getParameter (index)->setNormalisedValue (value, true);
    }

    /** Shows the editor and finds its two meters and the core whose levels they show. */
    void showWithMeters()
    {
        show();
        ASSERT_FALSE (HasFatalFailure());
        left = widget<ImgAnim> ("LeftVUMeter");
        right = widget<ImgAnim> ("RightVUMeter");
        core = plugin->getEffectCore();
        ASSERT_NE (left, nullptr);
        ASSERT_NE (right, nullptr);
        ASSERT_NE (core, nullptr);
    }

    /** Both channels' output for an impulse, rendered as the host renders it. */
    std::vector<float> impulseResponse()
    {
        constexpr int blockSize = 512;
        std::vector<float> response;
        juce::MidiBuffer midi;
        for (int start = 0; start < 24000; start += blockSize)
        {
            juce::AudioBuffer<float> buffer (2, blockSize);
            buffer.clear();
            if (start == 0)
                buffer.setSample (0, 0, 1.0f), buffer.setSample (1, 0, 1.0f);
            ProcessContext context { &buffer, &midi, 2, 2, nullptr, false };
            plugin->process (context);
            for (int channel = 0; channel < 2; ++channel)
                response.insert (response.end(), buffer.getReadPointer (channel), buffer.getReadPointer (channel) + blockSize);
        }
        return response;
    }

    std::unique_ptr<Korvalin> plugin;
    KorvalinEditor* editor = nullptr;
    std::unique_ptr<HeadlessDesktopWindow> window;
    ImgAnim* left = nullptr;         // the meters and their core, after showWithMeters
    ImgAnim* right = nullptr;
    VorrandEffectCore* core = nullptr;
};
} // namespace

TEST_F (KorvalinEditorTest, TheProductMakesItsOwnEditorWithItsLogo)
{
    ASSERT_NE (editor, nullptr);
    auto logo = editor->createAboutLogo();
    ASSERT_NE (logo, nullptr);
    EXPECT_GT (logo->getDrawableBounds().getWidth(), 0.0f);
}

// The shell's About window is wider than this product's texts: an empty band sat between the
// picture and the texts, which now stand together in the middle of a window as wide as they need.
TEST_F (KorvalinEditorTest, TheAboutWindowIsAsWideAsItsPictureAndTextsNeed)
{
    show();
    for (const auto& size : { juce::String ("1180"), juce::String ("2360") })
    {
        SCOPED_TRACE (size);
        if (size != "1180")
            changeSkin ("Default", size);
        editor->showAboutWindow();
        auto* about = editor->getAboutWindow();
        ASSERT_NE (about, nullptr);
        const auto scale = (float) editor->getWidth() / 1180.0f;
        EXPECT_EQ (editor->getAboutWindowBounds().getWidth(), juce::roundToInt (670 * scale));
        EXPECT_EQ (about->getWidth(), 670);

        auto& pane = about->getInfoPane();
        ASSERT_NE (pane.productLogo, nullptr);
        const auto logo = pane.productLogo->getBoundsInParent();
        const auto texts = pane.extraInfo.getBounds();
        EXPECT_NEAR (logo.getCentreX(), pane.getWidth() / 2, 1);
        EXPECT_NEAR (texts.getY() - logo.getBottom(), 25, 2);
        EXPECT_NEAR (logo.getY(), pane.getHeight() - texts.getBottom(), 2) << "the two stand in the middle";
        for (auto* label : { &pane.extraInfo.versionLabel, &pane.extraInfo.noticeLabel })
            EXPECT_LT (label->getFont().getStringWidth (label->getText()), pane.getWidth() - 40) << label->getText();
        about->getInfoPane().closeButton.triggerClick();
        pumpPendingMessages();
    }
}

// The displays derived from parameters were blank on a new skin until one of their parameters moved.
TEST_F (KorvalinEditorTest, RoomTextsPictureAndPresetNameAreRightAsSoonAsASkinIsOnScreen)
{
    auto& manager = plugin->getParameterManager();
    // Changed before there is any skin: nothing can show them yet.
    manager.setParameterBool (Index::msMode, true);
    setNormalised (Index::wallsScattering, 0.9f);
    for (int index = Index::frontWallDamp; index <= Index::rightWallDamp; ++index)
        setNormalised (index, 0.5f);
    pumpPendingMessages();

    show();
    for (const auto& skin : { std::pair<juce::String, juce::String> ("Default", "1180"), { "Dark", "2360" } })
    {
        SCOPED_TRACE (skin.first + "/" + skin.second);
        if (skin.first != "Default")
            changeSkin (skin.first, skin.second);

        EXPECT_EQ (text ("ReverbConfigL"), "M");
        EXPECT_EQ (text ("ReverbConfigR"), "S");
        EXPECT_EQ (text ("RoomScattering"), "High");
        EXPECT_EQ (text ("RoomDamping"), "Medium");
        // The room changed above is no longer the model's: its name is marked, its picture stays.
        EXPECT_EQ (manager.getParameter (Index::reverbModel)->getText(), juce::String ("*") + defaultModel);
        const auto [expected, shown] = modelPicture (defaultModel);
        EXPECT_GE (expected, 1) << "the default model should not be the first picture, or this proves nothing";
        EXPECT_EQ (shown, expected);
        const auto presetName = manager.getParameter (ParameterManager::presetNameIndex)->getText();
        EXPECT_TRUE (presetName.isNotEmpty());
        EXPECT_EQ (text ("PresetName"), presetName);
    }
}

TEST_F (KorvalinEditorTest, RoomTextsFollowTheirParameters)
{
    show();
    struct Case
    {
        std::vector<std::pair<int, float>> normalised;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        { { { Index::wallsScattering, 0.2f } }, "RoomScattering", "Low" },
        { { { Index::wallsScattering, 0.5f } }, "RoomScattering", "Medium" },
        { { { Index::wallsScattering, 0.7f } }, "RoomScattering", "High" },
        { { { Index::frontWallDamp, 1.0f }, { Index::backWallDamp, 1.0f }, { Index::leftWallDamp, 1.0f }, { Index::rightWallDamp, 1.0f } },
          "RoomDamping", "High" },
        // The mean of the four decides: one wall alone cannot make the room "High".
        { { { Index::frontWallDamp, 0.0f }, { Index::backWallDamp, 0.0f }, { Index::leftWallDamp, 0.0f }, { Index::rightWallDamp, 0.9f } },
          "RoomDamping", "Low" },
        { { { Index::msMode, 1.0f } }, "ReverbConfigL", "M" },
        { { { Index::msMode, 1.0f } }, "ReverbConfigR", "S" },
        { { { Index::msMode, 0.0f } }, "ReverbConfigL", "L" },
        { { { Index::msMode, 0.0f } }, "ReverbConfigR", "R" },
    };
    for (const auto& c : cases)
    {
        for (const auto& [index, value] : c.normalised)
            setNormalised (index, value);
        pumpPendingMessages();
        EXPECT_EQ (text (c.display), c.expected) << c.display << " after setting " << c.normalised.front().first;
    }
}

// Before the model browser: the model changes through its parameter, as the browser changes it.
TEST_F (KorvalinEditorTest, AnotherModelShowsItsPictureAndChangesTheSound)
{
    show();
    plugin->prepareToPlay (512, 48000.0);
    const auto before = impulseResponse();

    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    pumpPendingMessages();
    EXPECT_EQ (plugin->getParameterManager().getParameter (Index::reverbModel)->getText(), otherModel);
    const auto [expected, shown] = modelPicture (otherModel);
    EXPECT_GE (expected, 0);
    EXPECT_EQ (shown, expected);
    EXPECT_EQ (text ("ReverbModelName"), otherModel);

    const auto after = impulseResponse();
    double difference = 0.0, size = 0.0;
    for (size_t i = 0; i < before.size(); ++i)
        difference += std::abs (before[i] - after[i]), size += std::abs (before[i]);
    EXPECT_GT (difference, 0.2 * size);
}

TEST_F (KorvalinEditorTest, AStateNamingAModelThatIsNotInstalledIsToldAndTheNameStaysUnmarked)
{
    show();
    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    plugin->getParameterManager().getParameter (Index::mic1X)->setValueFromText ("7", true);
    pumpPendingMessages();

    const juce::String missing ("Gone Model - S9 M9 L-R");
    plugin->setStateXml (*juce::parseXML ("<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Gone\">"
                                          "<Parameters><param name=\"Reverb Model\" value=\"" + missing + "\"/></Parameters>"
                                          "</Preset></ParametersState></PluginState>"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getMessageAlert() != nullptr; }));
    EXPECT_EQ (editor->getMessageAlert()->getTitleLabel().getText(), "Reverb model missing");
    EXPECT_TRUE (editor->getMessageAlert()->getMessage().contains (missing.quoted())) << editor->getMessageAlert()->getMessage();
    EXPECT_TRUE (editor->getMessageAlert()->getMessage().contains (juce::String (defaultModel).quoted()));
    // The room is the one that loaded under the name, not an edit of the room before.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return text ("ReverbModelName") == missing; })) << text ("ReverbModelName");
}

namespace
{
juce::String stateNamingModel (const juce::String& model)
{
    return "<PluginState application=\"Korvalin\"><ParametersState><Preset name=\"Named\"><Parameters>"
           "<param name=\"Reverb Model\" value=\"" + model + "\"/></Parameters></Preset></ParametersState></PluginState>";
}
} // namespace

// A host restores a project before anyone opens the editor; what the editor shows when it opens
// must hold then: a model loaded meanwhile takes a missing model's message back, and a model
// found missing afterwards is told by its own name. A preset naming no model is told too.
TEST_F (KorvalinEditorTest, AMissingModelsMessageKeptUntilTheEditorOpensIsShownOnlyWhileItHolds)
{
    const juce::String gone ("Gone Model - S9 M9 L-R");
    struct Case
    {
        const char* what;
        std::function<void (Korvalin&)> between;
        const char* shown;   // part of the message shown; empty when none may be
        const char* notShown;
    };
    const Case cases[] = {
        { "nothing between", [] (Korvalin&) {}, "The reverb model \"Gone Model - S9 M9 L-R\" is not installed.", "" },
        { "a preset whose model is installed", [] (Korvalin& p) { p.loadPresetByName ("Cathedral Pad", 0); }, "", "" },
        { "a model chosen", [] (Korvalin& p) { p.loadPresetByName (otherModel, Korvalin::reverbModelSlot); }, "", "" },
        { "a preset, then another missing model",
          [] (Korvalin& p) {
              p.loadPresetByName ("Cathedral Pad", 0);
              p.setStateXml (*juce::parseXML (stateNamingModel ("Lost Hall")));
          },
          "The reverb model \"Lost Hall\" is not installed.", "Gone Model" },
        { "a preset, then one naming no model",
          [] (Korvalin& p) {
              p.loadPresetByName ("Cathedral Pad", 0);
              p.setStateXml (*juce::parseXML (stateNamingModel ("")));
          },
          "The preset names no reverb model. The room of \"Session Room - S1 M2 L-R\" plays in its place.", "Gone Model" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        window.reset();
        plugin->deleteEditor();
        plugin = startKorvalin();
        editor = dynamic_cast<KorvalinEditor*> (plugin->getEditor());
        plugin->setStateXml (*juce::parseXML (stateNamingModel (gone)));
        c.between (*plugin);
        pumpPendingMessages();

        show();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->canShowMessages(); }, 20000));
        pumpPendingMessages();
        auto* alert = editor->getMessageAlert();
        if (juce::String (c.shown).isEmpty())
        {
            EXPECT_EQ (alert, nullptr) << alert->getMessage();
            continue;
        }
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->getTitleLabel().getText(), "Reverb model missing");
        EXPECT_TRUE (alert->getMessage().contains (c.shown)) << alert->getMessage();
        if (juce::String (c.notShown).isNotEmpty())
        {
            EXPECT_FALSE (alert->getMessage().contains (c.notShown)) << alert->getMessage();
        }
    }
}

// A model's name in a state is outside input of any length: the message and the log line name it
// cut short, and the dialog, its text and its button lie inside the editor, for a name of megabytes
// as for a short one.
TEST_F (KorvalinEditorTest, AMissingModelsMessageAndLogLineStayBoundedAndTheDialogFitsTheEditorWhateverTheNamesLength)
{
    for (const int size : { 22, 1 << 20, 8 << 20 })
    {
        SCOPED_TRACE (juce::String (size) + " bytes");
        window.reset();
        plugin->deleteEditor();
        plugin = startKorvalin();
        editor = dynamic_cast<KorvalinEditor*> (plugin->getEditor());
        const auto name = juce::String::repeatedString ("m", size);
        CapturedLog log;
        plugin->setStateXml (*juce::parseXML (stateNamingModel (name)));
        EXPECT_EQ (modelName(), name) << "the name plays whole, as the preset gives it";

        show();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getMessageAlert() != nullptr; }, 20000));
        auto* alert = editor->getMessageAlert();
        EXPECT_TRUE (alert->getMessage().contains (name.substring (0, 200))) << alert->getMessage();
        EXPECT_LT (alert->getMessage().getNumBytesAsUTF8(), 500u);
        ASSERT_FALSE (log.lines.isEmpty());
        for (const auto& line : log.lines)
            EXPECT_LT (line.getNumBytesAsUTF8(), 400u);

        const auto inEditor = [&] (juce::Component& part) { return editor->getLocalArea (&part, part.getLocalBounds()); };
        const auto dialog = inEditor (*alert);
        EXPECT_TRUE (editor->getLocalBounds().contains (dialog)) << dialog.toString() << " in " << editor->getLocalBounds().toString();
        int partsInside = 0;
        for (auto* child : alert->getChildren())
        {
            auto* button = dynamic_cast<juce::TextButton*> (child);
            auto* text = dynamic_cast<juce::Label*> (child);
            if ((button != nullptr && button->getButtonText() == "OK") || (text != nullptr && text->getText() == alert->getMessage()))
            {
                EXPECT_TRUE (dialog.contains (inEditor (*child))) << "the text and the OK button inside their dialog";
                ++partsInside;
            }
        }
        EXPECT_EQ (partsInside, 2) << "the text and the OK button";
    }
}

TEST_F (KorvalinEditorTest, MetersFollowTheOutputAndFallToZeroInThirteenTicksAfterRelease)
{
    showWithMeters();
    ASSERT_FALSE (HasFatalFailure());

    plugin->prepareToPlay (512, 48000.0);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    for (int i = 0; i < 512; ++i)
        buffer.setSample (0, i, 0.5f * std::sin (0.05f * (float) i)), buffer.setSample (1, i, 0.05f * std::sin (0.05f * (float) i));
    ProcessContext context { &buffer, &midi, 2, 2, nullptr, false };
    plugin->process (context);
    editor->timerCallback();
    EXPECT_GT (core->getLeftMeterLevel(), 0.0f);
    EXPECT_EQ (editor->getLeftLevel(), core->getLeftMeterLevel());
    EXPECT_EQ (editor->getRightLevel(), core->getRightMeterLevel());
    EXPECT_GT (left->getCurrentFrame(), 0);
    EXPECT_EQ (left->getCurrentFrame(), juce::roundToInt (core->getLeftMeterLevel() * (float) (left->getNumFrames() - 1)));
    EXPECT_EQ (right->getCurrentFrame(), juce::roundToInt (core->getRightMeterLevel() * (float) (right->getNumFrames() - 1)));

    // A full-scale reading, then the host releases the plug-in.
    core->setMeterLevels (1.0f, 1.0f);
    editor->timerCallback();
    EXPECT_EQ (left->getCurrentFrame(), left->getNumFrames() - 1);
    plugin->setPrepared (false);
    const float expected[] = { 0.675f, 0.455625f };
    for (int tick = 1; tick <= 13; ++tick)
    {
        editor->timerCallback();
        if (tick <= 2)
        {
            EXPECT_NEAR (editor->getLeftLevel(), expected[tick - 1], 1.0e-5f) << tick;
        }
        if (tick == 12)
        {
            EXPECT_GT (editor->getLeftLevel(), 0.0f);
        }
    }
    EXPECT_EQ (editor->getLeftLevel(), 0.0f);
    EXPECT_EQ (editor->getRightLevel(), 0.0f);
    EXPECT_EQ (left->getCurrentFrame(), 0);
    EXPECT_EQ (right->getCurrentFrame(), 0);
}

TEST_F (KorvalinEditorTest, AStillEditorRepaintsNothingAndItsTimerSlowsUntilTheMetersMoveAgain)
{
    showWithMeters();
    ASSERT_FALSE (HasFatalFailure());
    constexpr int activeMs = 25;
    editor->startEditorTimer (activeMs);

    // No audio: the meters are at the bottom, the ticks find nothing to show.
    for (int tick = 0; tick < 3; ++tick)
        editor->timerCallback();
    pumpPendingMessages();
    window->resetRepaints();
    for (int tick = 0; tick < 40; ++tick)
        editor->timerCallback();
    pumpPendingMessages();
    EXPECT_EQ (window->getRepaintCount(), 0);
    EXPECT_EQ (editor->getEditorTimerInterval(), BasePluginEditor::idleTimerMs);

    // Audio comes: the next tick is back at the full rate, and only the meters repaint.
    plugin->prepareToPlay (512, 48000.0);
    core->setMeterLevels (0.8f, 0.3f);
    editor->timerCallback();
    EXPECT_EQ (editor->getEditorTimerInterval(), activeMs);
    const auto meters = editor->getLocalArea (left, left->getLocalBounds())
                            .getUnion (editor->getLocalArea (right, right->getLocalBounds()));
    EXPECT_GT (window->getRepaintCount(), 0);
    EXPECT_TRUE (meters.contains (window->getRepaintedArea())) << window->getRepaintedArea().toString();

    // The same levels again: the frames hold, nothing repaints.
    window->resetRepaints();
    editor->timerCallback();
    EXPECT_EQ (window->getRepaintCount(), 0);

    // Released: the meters fall, and once both are down the timer slows again.
    plugin->setPrepared (false);
    for (int tick = 0; tick < 20; ++tick)
        editor->timerCallback();
    EXPECT_EQ (left->getCurrentFrame(), 0);
    EXPECT_EQ (editor->getEditorTimerInterval(), BasePluginEditor::idleTimerMs);
}

TEST_F (KorvalinEditorTest, TheFxPadlockKeepsFxThroughAPresetLoad)
{
    show();
    auto* padlock = widget<ImgButton> ("FXPadlock");
    ASSERT_NE (padlock, nullptr);
    auto& lock = plugin->getProductParameterManager().getFxPadlock();
    auto* fx = plugin->getParameterManager().getParameter (Index::fx);
    EXPECT_FALSE (padlock->getToggleState());

    padlock->triggerClick();
    pumpPendingMessages();
    ASSERT_EQ (lock.getLockedState(), 1);
    fx->setValueFromText ("12", true);
    const auto kept = fx->getText();
    plugin->loadPresetByName ("Cathedral Pad", 0);
    pumpPendingMessages();
    EXPECT_EQ (fx->getText(), kept);

    // A new skin shows the padlock as it is.
    changeSkin ("Dark", "1180");
    padlock = widget<ImgButton> ("FXPadlock");
    ASSERT_NE (padlock, nullptr);
    EXPECT_TRUE (padlock->getToggleState());

    padlock->triggerClick();
    pumpPendingMessages();
    EXPECT_EQ (lock.getLockedState(), 0);
    plugin->loadPresetByName ("Bathroom Snare", 0);
    pumpPendingMessages();
    EXPECT_NE (fx->getText(), kept);
}

TEST_F (KorvalinEditorTest, AClickOnTheModelPanelOpensTheModelBrowserWhoseListChangesTheModelAndCancelRestoresIt)
{
    show();
    auto& browser = editor->getReverbModelBrowser();
    auto* panel = widget<juce::Component> ("ReverbModelPanel");
    auto* picture = widget<ImgPictureDisplay> ("ReverbModelImage");
    ASSERT_NE (panel, nullptr);
    ASSERT_NE (picture, nullptr);
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (editor->getContentBrowser (Korvalin::reverbModelSlot), &browser);
    EXPECT_EQ (editor->getContentBrowser (0), editor->getPresetBrowser());

    window->clickOn (*picture);
    ASSERT_TRUE (browser.isVisible());
    // Right of the panel, 20 px from the bottom and 20 px below the settings gear in that corner;
    // the editor keeps its size.
    const auto panelRight = editor->getLocalArea (panel, panel->getLocalBounds()).getRight();
    EXPECT_EQ (editor->getLocalArea (&browser, browser.getLocalBounds()), juce::Rectangle<int> (panelRight, 56, 1180 - panelRight, 564));
    EXPECT_EQ (editor->getHeight(), 640);

    // The first row of the list (the key Home): the model loads, and the room sounds different.
    plugin->prepareToPlay (512, 48000.0);
    const auto before = impulseResponse();
    browser.getResultsList().moveSelection (false, -1000, false);
    pumpPendingMessages();
    EXPECT_EQ (modelName(), otherModel);
    EXPECT_EQ (picture->getCurrentFrame(), picture->getPictureNames().indexOf (otherModel));
    const auto after = impulseResponse();
    double difference = 0.0, size = 0.0;
    for (size_t i = 0; i < before.size(); ++i)
        difference += std::abs (before[i] - after[i]), size += std::abs (before[i]);
    EXPECT_GT (difference, 0.2 * size);

    browser.close (false);
    pumpPendingMessages();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (modelName(), defaultModel);
    EXPECT_EQ (picture->getCurrentFrame(), picture->getPictureNames().indexOf (defaultModel));

    // Accepted, the new model stays.
    window->clickOn (*picture);
    browser.getResultsList().moveSelection (false, -1000, false);
    browser.close (true);
    pumpPendingMessages();
    EXPECT_EQ (modelName(), otherModel);
}

// A text field keeps the toolkit polling the X server for the mouse for as long as it exists: an
// editor nobody browses in must hold none, and the browsers come as they did when first opened.
TEST_F (KorvalinEditorTest, AnEditorAtRestHoldsNoTextFieldUntilABrowserIsOpenedAndABrowserMadeLaterLooksAsBefore)
{
    show();
    const std::function<int (juce::Component&)> textFields = [&textFields] (juce::Component& root)
    {
        int found = dynamic_cast<juce::TextEditor*> (&root) != nullptr ? 1 : 0;
        for (auto* child : root.getChildren())
            found += textFields (*child);
        return found;
    };
    EXPECT_EQ (textFields (*editor), 0);
    EXPECT_EQ (editor->findContentBrowser (0), nullptr);
    EXPECT_EQ (editor->findContentBrowser (Korvalin::reverbModelSlot), nullptr);

    // A theme chosen before the first opening: the browser made afterwards takes it. Opened by the
    // action a click runs, not by a click in the test's window: a new text field sets the mouse
    // cursor of the window under the mouse, and that window has no X window to set it on (the
    // bundle driven in the host makes them by real clicks).
    changeSkin ("Dark", "1180");
    EXPECT_EQ (textFields (*editor), 0);
    editor->presetNameDisplayAction (widget<PresetNameDisplay> ("PresetName"), PresetNameDisplay::clickAction);
    pumpPendingMessages();
    auto* presets = editor->findContentBrowser (0);
    ASSERT_NE (presets, nullptr);
    ASSERT_TRUE (presets->isVisible());
    EXPECT_EQ (editor->getLocalArea (presets, presets->getLocalBounds()).getY(), editor->getBaseHeight()) << "docked below the skin";
    const auto image = presets->createComponentSnapshot (presets->getLocalBounds());
    double brightness = 0.0;
    int samples = 0;
    for (int y = 0; y < image.getHeight(); y += 4)
        for (int x = 0; x < image.getWidth(); x += 4, ++samples)
            brightness += image.getPixelAt (x, y).getBrightness();
    EXPECT_LT (brightness / samples, 0.4);
    EXPECT_EQ (editor->findContentBrowser (Korvalin::reverbModelSlot), nullptr) << "only the browser opened is made";
    presets->close (true);

    // The model browser, made by its name's click, in its place with the model loaded now.
    plugin->loadPresetByName (otherModel, Korvalin::reverbModelSlot);
    pumpPendingMessages();
    editor->presetNameDisplayAction (widget<PresetNameDisplay> ("ReverbModelName"), PresetNameDisplay::clickAction);
    pumpPendingMessages();
    auto* models = editor->findContentBrowser (Korvalin::reverbModelSlot);
    ASSERT_NE (models, nullptr);
    ASSERT_TRUE (models->isVisible());
    EXPECT_EQ (editor->getLocalArea (models, models->getLocalBounds()), editor->getReverbModelBrowserArea());
    EXPECT_EQ (&models->getLookAndFeel(), &editor->getContentBrowserLookAndFeel());
    EXPECT_EQ (models->getSearchInput().getPlaceholder(), "Find reverb model...");
    EXPECT_EQ (models->getResultsList().getCurrent().name, juce::String (otherModel));
    EXPECT_GT (textFields (*editor), 0);
    models->close (true);
}

TEST_F (KorvalinEditorTest, TheModelNameArrowsStepThroughTheModelsInTheBrowsersOrder)
{
    show();
    auto* name = widget<PresetNameDisplay> ("ReverbModelName");
    ASSERT_NE (name, nullptr);
    const auto step = [&] (int action)
    {
        editor->presetNameDisplayAction (name, action);
        pumpPendingMessages();
        return modelName();
    };
    EXPECT_EQ (step (PresetNameDisplay::nextAction), "Small Club - S1 M2 L-R");
    EXPECT_EQ (modelPicture (modelName()).second, modelPicture (modelName()).first);
    EXPECT_EQ (step (PresetNameDisplay::previousAction), defaultModel);
    EXPECT_EQ (step (PresetNameDisplay::previousAction), "Scoring Stage - S1 M1 L-R");
    EXPECT_FALSE (editor->getReverbModelBrowser().isVisible());
}

// An edit marks the preset's name ("*Clean Stage"); the arrows still step to its neighbours, in a
// fresh editor whose browser the first step makes as in one whose browser was opened before.
TEST_F (KorvalinEditorTest, ThePresetArrowsStepFromAnEditedPresetToItsNeighbours)
{
    show();
    auto* name = widget<PresetNameDisplay> ("PresetName");
    ASSERT_NE (name, nullptr);
    ASSERT_EQ (plugin->getPresetSlotName (0), "Clean Stage");
    ASSERT_EQ (editor->findPresetBrowser(), nullptr);

    struct Case { int action; const char* neighbour; };
    for (const auto& c : { Case { PresetNameDisplay::nextAction, "Concert Hall Balcony" },
                           Case { PresetNameDisplay::previousAction, "Chamber Piano" } })
    {
        plugin->loadPresetByName ("Clean Stage", 0);
        pumpPendingMessages();
        setNormalised (Index::outputVolume, 0.3f);
        pumpPendingMessages();
        ASSERT_EQ (plugin->getPresetSlotName (0), "*Clean Stage");
        editor->presetNameDisplayAction (name, c.action);
        pumpPendingMessages();
        EXPECT_EQ (plugin->getPresetSlotName (0), c.neighbour);
    }
}

TEST_F (KorvalinEditorTest, APresetNameClickDocksThePresetBrowserBelowTheSkinAtTheSkinsScale)
{
    show();
    auto* browser = editor->getPresetBrowser();
    auto* name = widget<PresetNameDisplay> ("PresetName");
    ASSERT_NE (browser, nullptr);
    ASSERT_NE (name, nullptr);

    for (const auto& size : { juce::String ("1180"), juce::String ("2360") })
    {
        SCOPED_TRACE (size);
        if (size != "1180")
            changeSkin ("Default", size);
        name = widget<PresetNameDisplay> ("PresetName");
        ASSERT_NE (name, nullptr);
        const int skinHeight = editor->getHeight();
        // As high as the skin would not fit a 1920 x 1080 screen at 100 % nor a 3840 x 2160 one at
        // 200 %: the browser is as high as leaves the editor 1000 lines per unit of scale.
        const float scale = (float) editor->getWidth() / 1180.0f;
        const int browserHeight = juce::roundToInt (360 * scale);
        EXPECT_EQ (editor->getBrowserArea(), juce::Rectangle<int> (0, skinHeight, editor->getWidth(), browserHeight));

        window->clickOn (*name);
        ASSERT_TRUE (browser->isVisible());
        EXPECT_FALSE (browser->isOpenedAsChooser());
        EXPECT_EQ (editor->getHeight(), skinHeight + browserHeight);
        EXPECT_LE (editor->getHeight(), juce::roundToInt (1080 * scale) - juce::roundToInt (80 * scale));
        EXPECT_EQ (editor->getLocalArea (browser, browser->getLocalBounds()), editor->getBrowserArea());
        // Its OK and Cancel lie inside the editor, so inside the host's window.
        for (auto* button : { &browser->getOkButton(), &browser->getCancelButton() })
            EXPECT_TRUE (editor->getLocalBounds().contains (editor->getLocalArea (button, button->getLocalBounds())));

        window->clickOn (*name);
        EXPECT_FALSE (browser->isVisible());
        EXPECT_EQ (editor->getHeight(), skinHeight);
    }
}

// A skin without either name display made the preset commands (which then pass no display) open the
// model browser, since its missing display compared equal to the missing preset display.
TEST_F (KorvalinEditorTest, WithoutNameDisplaysThePresetCommandsLeaveTheModelBrowserAlone)
{
    const WidgetFactory::ScopedType plainDisplays { "PresetNameDisplay", &WidgetFactory::construct<TextDisplay> };
    show();
    ASSERT_EQ (widget<PresetNameDisplay> ("PresetName"), nullptr);
    ASSERT_EQ (widget<PresetNameDisplay> ("ReverbModelName"), nullptr);

    editor->presetNameDisplayAction (nullptr, PresetNameDisplay::clickAction);
    EXPECT_FALSE (editor->getReverbModelBrowser().isVisible());
    ASSERT_TRUE (editor->getPresetBrowser()->isVisible());
    EXPECT_EQ (editor->getHeight(), 640 + 360);

    // The model panel itself still opens its browser.
    window->clickOn (*widget<ImgPictureDisplay> ("ReverbModelImage"));
    EXPECT_TRUE (editor->getReverbModelBrowser().isVisible());
}

TEST (DockedPresetBrowser, IsAsHighAsTheSkinInWholeRowsUnlessTheEditorWouldNotFitTheScreen)
{
    struct Case
    {
        int skinHeight;
        float scale;
        int expected;
    };
    // The editor may be 1000 lines high per unit of scale (a 1080-line screen less its title
    // and task bars).
    const Case cases[] = {
        { 300, 1.0f, 300 },  // fits whole
        { 310, 1.0f, 300 },  // whole rows of 20
        { 600, 1.0f, 400 },  // 600 + 600 would not fit
        { 640, 1.0f, 360 },  // the product skin at 100 %
        { 1280, 2.0f, 720 }, // and at 200 %: 2000 lines, inside 2160
        { 1000, 1.0f, 0 },   // no room left
        { 1200, 1.0f, 0 },
        { 0, 1.0f, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (VorrandEffectEditor::getDockedBrowserHeight (c.skinHeight, c.scale), c.expected)
            << c.skinHeight << " at " << c.scale;
}

TEST_F (KorvalinEditorTest, TheModelBrowsersBottomRowFitsBesideTheSkinAndTheSettingsStayReachable)
{
    show();
    auto& browser = editor->getReverbModelBrowser();
    EXPECT_EQ (browser.getSearchInput().getPlaceholder(), "Find reverb model...");
    EXPECT_EQ (editor->getPresetBrowser()->getSearchInput().getPlaceholder(), "Find preset...");

    for (const auto& size : { juce::String ("1180"), juce::String ("2360") })
    {
        SCOPED_TRACE (size);
        if (size != "1180")
        {
            changeSkin ("Default", size);
            // The test's window does not follow the editor as a host's does.
            window->setSize (editor->getWidth(), editor->getHeight());
        }
        auto* picture = widget<ImgPictureDisplay> ("ReverbModelImage");
        ASSERT_NE (picture, nullptr);
        window->clickOn (*picture);
        ASSERT_TRUE (browser.isVisible());

        // Left to right, whole, apart and inside the window's content: the search field has given
        // way, not Cancel or OK.
        const auto content = browser.getContentBounds();
        int previousRight = content.getX();
        for (auto* control : std::initializer_list<juce::Component*> { &browser.getSearchInput(), &browser.getPinnedButton(),
                                                                       &browser.getFavouriteButton(), &browser.getCancelButton(),
                                                                       &browser.getOkButton() })
        {
            SCOPED_TRACE (control->getName() + " " + control->getBounds().toString());
            EXPECT_TRUE (control->isVisible());
            EXPECT_GT (control->getWidth(), 20);
            EXPECT_GE (control->getX(), previousRight);
            EXPECT_TRUE (content.contains (control->getBounds()));
            previousRight = control->getRight();
        }
        EXPECT_LT (browser.getSearchInput().getWidth(), ContentBrowser::searchFieldWidth);
        EXPECT_GE (browser.getCancelButton().getWidth(), browser.getCancelButton().getBestWidthForHeight (ContentBrowser::buttonRowHeight));

        // The settings gear is not under the browser: a click there reaches it.
        auto* gear = widget<juce::Component> ("Settings");
        ASSERT_NE (gear, nullptr);
        const auto gearArea = editor->getLocalArea (gear, gear->getLocalBounds());
        EXPECT_FALSE (editor->getLocalArea (&browser, browser.getLocalBounds()).intersects (gearArea));
        auto* atGear = editor->getComponentAt (gearArea.getCentre());
        EXPECT_TRUE (atGear == gear || gear->isParentOf (atGear));

        browser.close (true);
    }
}

TEST_F (KorvalinEditorTest, CancelTheCloseButtonAndEscapeAllPutBackTheModelAndItsPictureWhileOkKeepsIt)
{
    show();
    auto& browser = editor->getReverbModelBrowser();
    auto* picture = widget<ImgPictureDisplay> ("ReverbModelImage");
    ASSERT_NE (picture, nullptr);

    const auto audition = [&]
    {
        window->clickOn (*picture);
        EXPECT_TRUE (browser.isVisible());
        browser.getResultsList().moveSelection (false, -1000, false);
        pumpPendingMessages();
        EXPECT_EQ (modelName(), otherModel);
        EXPECT_EQ (modelPicture (otherModel).second, modelPicture (otherModel).first);
    };

    const std::pair<const char*, std::function<void()>> dismissals[] = {
        { "Cancel", [&] { window->clickOn (browser.getCancelButton()); } },
        { "close button", [&] { window->clickOn (browser.getCloseButton()); } },
        { "Escape", [&] { EXPECT_TRUE (window->pressKey (juce::KeyPress (juce::KeyPress::escapeKey))); } },
    };
    for (const auto& [how, dismiss] : dismissals)
    {
        SCOPED_TRACE (how);
        audition();
        dismiss();
        pumpPendingMessages();
        EXPECT_FALSE (browser.isVisible());
        EXPECT_EQ (modelName(), defaultModel);
        EXPECT_EQ (modelPicture (defaultModel).second, modelPicture (defaultModel).first);
    }

    audition();
    window->clickOn (browser.getOkButton());
    pumpPendingMessages();
    EXPECT_FALSE (browser.isVisible());
    EXPECT_EQ (modelName(), otherModel);
}

TEST_F (KorvalinEditorTest, TheDarkSkinTurnsTheBrowsersDarkAndTheDefaultSkinTurnsThemLightAgain)
{
    show();
    juce::SharedResourcePointer<GlobalGuiTheme> theme;
    auto* browser = editor->getPresetBrowser();
    ASSERT_NE (browser, nullptr);

    /** The docked browser's mean brightness as painted. */
    const auto paintedBrightness = [&]
    {
        window->clickOn (*widget<PresetNameDisplay> ("PresetName"));
        EXPECT_TRUE (browser->isVisible());
        const auto image = browser->createComponentSnapshot (browser->getLocalBounds());
        double sum = 0.0;
        for (int y = 0; y < image.getHeight(); y += 4)
            for (int x = 0; x < image.getWidth(); x += 4)
                sum += image.getPixelAt (x, y).getBrightness();
        browser->close (true);
        return sum / (double) (((image.getWidth() + 3) / 4) * ((image.getHeight() + 3) / 4));
    };

    const auto light = paintedBrightness();
    EXPECT_GT (theme->getColour (themeWindowBackground).getBrightness(), 0.7f);
    changeSkin ("Dark", "1180");
    EXPECT_LT (theme->getColour (themeWindowBackground).getBrightness(), 0.45f);
    const auto dark = paintedBrightness();
    EXPECT_LT (dark, 0.4);
    EXPECT_GT (light, 0.6);
    changeSkin ("Default", "1180");
    EXPECT_GT (theme->getColour (themeWindowBackground).getBrightness(), 0.7f);
}

// M1 dragged in the room view: the model's name on screen carries the mark while its picture and
// its place in the model browser stay; auditioning another model and cancelling brings back the
// dragged room, not the model's; M1 put back where the model has it takes the mark away.
TEST_F (KorvalinEditorTest, AMicrophoneDraggedInTheRoomViewMarksTheModelsNameAndCancelKeepsTheDraggedRoom)
{
    show();
    auto* view = widget<RoomVisualizer> ("RoomView");
    auto* name = widget<PresetNameDisplay> ("ReverbModelName");
    ASSERT_NE (view, nullptr);
    ASSERT_NE (name, nullptr);
    // Straight to the room's handlers: a headless window has no X window to set the cursor on.
    auto& room = view->getRoom();
    const auto at = [&room] (juce::Point<float> position) {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &room, &room, now, position, now, 1, false);
    };
    const auto from = room.getObject (0).getPosition();
    const auto to = from + juce::Point<float> (-20.0f, 15.0f);
    room.mouseMove (at (from));
    room.mouseDown (at (from));
    room.mouseDrag (at (to));
    room.mouseUp (at (to));
    pumpPendingMessages();

    auto& manager = plugin->getParameterManager();
    const auto loaded = plugin->captureReverbModel().loaded;
    const auto dragged = manager.getParameterText (Index::mic1X);
    ASSERT_NE (dragged, loaded.findValueByIndex (Index::mic1X).text);
    EXPECT_EQ (name->getText(), juce::String ("*") + defaultModel);
    EXPECT_EQ (modelPicture (defaultModel).second, modelPicture (defaultModel).first) << "the marked model keeps its picture";

    auto& browser = editor->getReverbModelBrowser();
    window->clickOn (*widget<ImgPictureDisplay> ("ReverbModelImage"));
    ASSERT_TRUE (browser.isVisible());
    EXPECT_EQ (browser.getResultsList().getCurrent().name, defaultModel) << "the browser shows the marked model as the loaded one";
    browser.getResultsList().moveSelection (false, -1000, false);
    pumpPendingMessages();
    EXPECT_EQ (modelName(), otherModel);
    window->clickOn (browser.getCancelButton());
    pumpPendingMessages();
    EXPECT_EQ (manager.getParameterText (Index::mic1X), dragged);
    EXPECT_EQ (name->getText(), juce::String ("*") + defaultModel);

    for (const auto index : { Index::mic1X, Index::mic1Y })
        manager.setParameterText (index, loaded.findValueByIndex (index).text);
    pumpPendingMessages();
    EXPECT_EQ (name->getText(), defaultModel);
}
