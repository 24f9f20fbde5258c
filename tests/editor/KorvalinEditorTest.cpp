// The product's editor on the product's own skins: the room texts, the model picture, the meters and
// the FX padlock, as a user sees them.
#include "browser/ContentBrowser.h"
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
#include "skin/WidgetFactory.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/KorvalinInstance.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestDataFolders.h"

#include <gtest/gtest.h>

#include <cmath>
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
};
} // namespace

TEST_F (KorvalinEditorTest, TheProductMakesItsOwnEditorWithItsLogo)
{
    ASSERT_NE (editor, nullptr);
    auto logo = editor->createAboutLogo();
    ASSERT_NE (logo, nullptr);
    EXPECT_GT (logo->getDrawableBounds().getWidth(), 0.0f);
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
        const auto model = manager.getParameter (Index::reverbModel)->getText();
        EXPECT_EQ (model, defaultModel);
        const auto [expected, shown] = modelPicture (model);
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

TEST_F (KorvalinEditorTest, MetersFollowTheOutputAndFallToZeroInThirteenTicksAfterRelease)
{
    show();
    auto* left = widget<ImgAnim> ("LeftVUMeter");
    auto* right = widget<ImgAnim> ("RightVUMeter");
    ASSERT_NE (left, nullptr);
    ASSERT_NE (right, nullptr);
    auto* core = plugin->getEffectCore();
    ASSERT_NE (core, nullptr);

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
    // Right of the panel, 20 px from the top and the bottom; the editor keeps its size.
    const auto panelRight = editor->getLocalArea (panel, panel->getLocalBounds()).getRight();
    EXPECT_EQ (editor->getLocalArea (&browser, browser.getLocalBounds()), juce::Rectangle<int> (panelRight, 20, 1180 - panelRight, 600));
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
        EXPECT_EQ (editor->getBrowserArea(), juce::Rectangle<int> (0, skinHeight, editor->getWidth(), skinHeight));

        window->clickOn (*name);
        ASSERT_TRUE (browser->isVisible());
        EXPECT_FALSE (browser->isOpenedAsChooser());
        EXPECT_EQ (editor->getHeight(), 2 * skinHeight);
        EXPECT_EQ (editor->getLocalArea (browser, browser->getLocalBounds()), editor->getBrowserArea());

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
    EXPECT_EQ (editor->getHeight(), 1280);

    // The model panel itself still opens its browser.
    window->clickOn (*widget<ImgPictureDisplay> ("ReverbModelImage"));
    EXPECT_TRUE (editor->getReverbModelBrowser().isVisible());
}
