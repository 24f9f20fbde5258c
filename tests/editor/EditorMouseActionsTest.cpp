// What the editor does with presses on the skin's widgets, with the command parameters and with the
// preset-name display's actions: the product skin, driven as a user's mouse drives it.
#include <gtest/gtest.h>

#include "core/parameters/ParameterManager.h"
#include "browser/ContentBrowser.h"
#include "editor/BasePluginEditor.h"
#include "tests/support/FactoryKorvalin.h"
#include "tests/support/HeadlessDesktop.h"
#include "tests/support/MessagePump.h"
#include "widgets/ImgKnob.h"
#include "widgets/ImgButton.h"

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

template <typename Widget>
Widget* findWidget (juce::Component& root, Parameter* parameter)
{
    for (auto* child : root.getChildren())
    {
        if (auto* widget = dynamic_cast<Widget*> (child))
            if (widget->getParameter (0) == parameter)
                return widget;
        if (auto* found = findWidget<Widget> (*child, parameter))
            return found;
    }
    return nullptr;
}

juce::Component* findNamed (juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getComponentID() == name)
            return child;
        if (auto* found = findNamed (*child, name))
            return found;
    }
    return nullptr;
}

struct EditorMouseActionsTest : ::testing::Test
{
    EditorMouseActionsTest()
    {
        editor.readyForDisplay();
        window = std::make_unique<HeadlessDesktopWindow> (editor);
    }
    ~EditorMouseActionsTest() override { window.reset(); }

    Parameter& parameter (const char* name) { return *plugin->getParameterManager().findByName (name); }

    /** A press and release at a point of the widget, then the messages they posted. Presses at
        one point follow each other closely enough to make a double click. */
    void click (juce::Component& widget, juce::ModifierKeys mods, juce::Point<int> at)
    {
        window->mouseAt (widget, at, mods);
        window->mouseAt (widget, at, mods.withoutMouseButtons());
        pumpPendingMessages();
    }

    FactoryKorvalin plugin;
    BasePluginEditor& editor = dynamic_cast<BasePluginEditor&> (*plugin->getEditor());
    std::unique_ptr<HeadlessDesktopWindow> window;
};
} // namespace

TEST_F (EditorMouseActionsTest, ShiftClickAndDoubleClickResetAWidgetsParameter)
{
    auto& fx = parameter ("FX");
    const auto initial = fx.getNormalisedValue();
    auto* knob = findWidget<ImgKnob> (*editor.getSkinPanel(), &fx);
    ASSERT_NE (knob, nullptr);

    struct Case { const char* gesture; bool resetEnabled; bool resets; };
    int step = 0;
    for (const auto& c : { Case { "shift-click", true, true }, Case { "shift-click", false, true },
                           Case { "double-click", true, true }, Case { "double-click", false, false },
                           Case { "plain click", true, false } })
    {
        SCOPED_TRACE (juce::String (c.gesture) + (c.resetEnabled ? "" : " on a disabled widget"));
        fx.setNormalisedValue (0.123f, true);
        knob->resetEnabled = c.resetEnabled;
        const juce::String gesture (c.gesture);
        // Inside the knob, and far enough from the last case's presses to start a new click count.
        const juce::Point<int> at (knob->getWidth() * (1 + 2 * step++) / 11, knob->getHeight() / 2);
        click (*knob, gesture == "shift-click" ? shiftLeft : left, at);
        if (gesture == "double-click")
            click (*knob, left, at);
        EXPECT_EQ (fx.getNormalisedValue() == initial, c.resets);
        EXPECT_EQ (fx.getNormalisedValue() == 0.123f, ! c.resets);
    }
}

TEST_F (EditorMouseActionsTest, ALeftClickShowsTheValueTooltipAndARightClickTheInfoPanel)
{
    auto& fx = parameter ("FX");
    auto& tilt = parameter ("Tilt EQ Active");
    auto* knob = findWidget<ImgKnob> (*editor.getSkinPanel(), &fx);
    auto* toggle = findWidget<ImgButton> (*editor.getSkinPanel(), &tilt);
    ASSERT_NE (knob, nullptr);
    ASSERT_NE (toggle, nullptr);
    const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);

    // The tooltip lives while the knob is held: it goes when the change gesture ends.
    const auto middle = knob->getLocalBounds().getCentre();
    window->mouseAt (*knob, middle, left);
    ASSERT_NE (editor.getParameterTooltip(), nullptr) << "a float parameter's widget";
    EXPECT_EQ (editor.getInfoWidget(), knob);
    window->mouseAt (*knob, middle, {});
    pumpPendingMessages();
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);

    click (*knob, right, { 5, knob->getHeight() / 2 });
    ASSERT_NE (editor.getParameterInfo(), nullptr);
    EXPECT_TRUE (editor.isInfoPanelShowing (&fx));
    click (*knob, right, { 5, knob->getHeight() / 2 + 9 });
    EXPECT_EQ (editor.getParameterInfo(), nullptr)
        << "a second right click on the same parameter opens no second panel; as a press outside it, it closes the first";

    click (*toggle, right, toggle->getLocalBounds().getCentre());
    EXPECT_TRUE (editor.isInfoPanelShowing (&tilt));
    editor.closeParameterInfo();
    pumpPendingMessages();

    // A switch bound to an on/off parameter shows no value tooltip.
    editor.closeParameterTooltip();
    click (*toggle, left, toggle->getLocalBounds().getCentre().translated (0, 2));
    EXPECT_EQ (editor.getParameterTooltip(), nullptr);
}

TEST_F (EditorMouseActionsTest, ADoubleClickOnASwitchResetsNothing)
{
    auto& ms = parameter ("Tilt EQ Active");
    auto* toggle = findWidget<ImgButton> (*editor.getSkinPanel(), &ms);
    ASSERT_NE (toggle, nullptr);
    const auto before = ms.getBoolValue();
    const auto middle = toggle->getLocalBounds().getCentre();
    click (*toggle, left, middle);
    click (*toggle, left, middle);
    EXPECT_EQ (ms.getBoolValue(), before) << "two presses toggle twice, and the double click adds no reset";
}

TEST_F (EditorMouseActionsTest, TheCommandParametersRunThePresetActions)
{
    auto& fx = parameter ("FX");
    const auto initial = fx.getNormalisedValue();
    auto& manager = plugin->getParameterManager();

    // "Preset Reload" returns to the init values.
    fx.setNormalisedValue (0.9f, true);
    manager.setParameterBool (ParameterManager::presetReloadIndex, true);
    pumpPendingMessages();
    EXPECT_EQ (fx.getNormalisedValue(), initial);

    // The display's own actions go through the same road; another display's do nothing.
    fx.setNormalisedValue (0.9f, true);
    ASSERT_NE (editor.getPresetNameDisplay(), nullptr);
    editor.presetNameDisplayAction (nullptr, PresetNameDisplay::reloadAction);
    EXPECT_EQ (fx.getNormalisedValue(), 0.9f);
    editor.presetNameDisplayAction (*editor.getPresetNameDisplay(), PresetNameDisplay::reloadAction);
    EXPECT_EQ (fx.getNormalisedValue(), initial);
    // "Preset Browse" opens the preset browser and, pressed again, closes it; "Preset Next" loads
    // the preset after the current one.
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    for (bool expectVisible : { true, false })
    {
        manager.setParameterBool (ParameterManager::presetBrowseIndex, true);
        pumpPendingMessages();
        EXPECT_EQ (browser->isVisible(), expectVisible);
        manager.setParameterBool (ParameterManager::presetBrowseIndex, false);
        pumpPendingMessages();
    }
    const auto before = plugin->getPresetSlotName (0);
    manager.setParameterBool (ParameterManager::presetNextIndex, true);
    pumpPendingMessages();
    EXPECT_NE (plugin->getPresetSlotName (0), before);
    manager.setParameterBool (ParameterManager::presetNextIndex, false);
    pumpPendingMessages();

    // The skin's arrow buttons hold those parameters while pressed.
    auto* previousButton = findNamed (*editor.getSkinPanel(), "PresetPrevious");
    ASSERT_NE (previousButton, nullptr);
    click (*previousButton, left, previousButton->getLocalBounds().getCentre());
    EXPECT_EQ (plugin->getPresetSlotName (0), before);

    EXPECT_EQ (editor.getPresetNameDisplay()->enabledActions & (PresetNameDisplay::initAction | PresetNameDisplay::reloadAction),
               PresetNameDisplay::initAction | PresetNameDisplay::reloadAction)
        << "the editor offers init and reload in the display's menu";
}

TEST_F (EditorMouseActionsTest, ACommandButtonPressedAndReleasedInOneTurnActsOncePerPress)
{
    // As an X server delivers a quick click: press and release before the message loop turns, so
    // the command parameter is back at false when its notice arrives.
    auto quickClicks = [this] (const char* name, int presses)
    {
        auto* button = findNamed (*editor.getSkinPanel(), name);
        EXPECT_NE (button, nullptr) << name;
        if (button == nullptr)
            return;
        const auto middle = button->getLocalBounds().getCentre();
        for (int i = 0; i < presses; ++i)
        {
            window->mouseAt (*button, middle, left, false);
            window->mouseAt (*button, middle, {}, false);
        }
        pumpPendingMessages();
    };
    auto* browser = editor.getPresetBrowser();
    ASSERT_NE (browser, nullptr);
    auto& list = browser->getResultsList();
    const auto names = list.getShownNames();
    ASSERT_GT (names.size(), 4);
    list.select (list.getShownKey (1), true, true);
    pumpPendingMessages();

    struct Case { const char* button; int presses; juce::String expected; };
    for (const auto& c : { Case { "PresetNext", 1, names[2] },
                           Case { "PresetNext", 2, names[4] },      // a double click moves twice
                           Case { "PresetPrevious", 1, names[3] } })
    {
        quickClicks (c.button, c.presses);
        EXPECT_EQ (plugin->getPresetSlotName (0), c.expected) << c.button << " x " << c.presses;
    }

    EXPECT_EQ (browser->getOperations().getOpenDialog(), nullptr);
    quickClicks ("PresetSave", 1);
    auto* dialog = browser->getOperations().getOpenDialog();
    ASSERT_NE (dialog, nullptr) << "a quick click on SAVE opens the save dialog";
    EXPECT_EQ (dialog->getTitleLabel().getText(), "Save main preset");
}
