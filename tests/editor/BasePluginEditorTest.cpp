#include <gtest/gtest.h>

#include "editor/BasePluginEditor.h"
#include "skin/Panel.h"
#include "skin/ScaledGUI.h"
#include "skin/Skin.h"
#include "skin/WidgetFactory.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/MessagePump.h"

// The editor shell's skins: what it finds, what it builds where, and how it fails.
namespace
{
/** Stands in for the skin's root panel: sized by its element, and it remembers on which thread
    each one was built. */
struct RootStandIn : Panel
{
    // The base class gets an empty "Panel" tree instead of the skin's element, so the package's
    // own panel settings do not reach it; only the size is taken from the element.
    RootStandIn (const juce::ValueTree& element, Skin& skin) : Panel (juce::ValueTree ("Panel"), skin)
    {
        setBounds (0, 0, element["w"], element["h"]);
        // JUCE returns null here for a thread that no juce::Thread started, which is how the
        // message thread is recognised.
        auto* thread = juce::Thread::getCurrentThread();
        builtOn().add (thread != nullptr ? thread->getThreadName() : juce::String ("message"));
    }
    static juce::StringArray& builtOn()
    {
        // Shared by all tests in the process, which is why the fixture's constructor clears it.
        static juce::StringArray names;
        return names;
    }
};

struct ProductEditor : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;
    // Decides the default skin: with this width the size named "1180" is chosen over "2360".
    int getBaseWidth() const override { return 1180; }
};

struct BasePluginEditorTest : ::testing::Test
{
    BasePluginEditorTest()
    {
        RootStandIn::builtOn().clear();
        plugin.startUp();
        skins = plugin.getFolder ("AppData").getChildFile ("Skins");
        // Clears what an interrupted earlier run may have left, so that each test sees just the
        // skins it installs.
        skins.deleteRecursively();
    }
    ~BasePluginEditorTest() override { skins.deleteRecursively(); }

    /** Installs the build's product skin packages, as setup installs them. */
    void installProductSkins (const juce::StringArray& which)
    {
        for (const auto& entry : which)
        {
            // "Default/1180" splits into theme "Default" and size "1180" and ends up as
            // Skins/Default/1180.zuntskin.
            const auto theme = entry.upToFirstOccurrenceOf ("/", false, false);
            const auto size = entry.fromFirstOccurrenceOf ("/", false, false);
            const auto target = skins.getChildFile (theme).getChildFile (size + ".zuntskin");
            target.getParentDirectory().createDirectory();
            // A failed ASSERT leaves only this helper, not the calling test, and it compiles only
            // in a function that returns void.
            ASSERT_TRUE (juce::File (KORVALIN_SKINS_DIR).getChildFile (theme).getChildFile (size + ".zuntskin").copyFileTo (target));
        }
    }

    // Returns an editor that has looked for its skins but built none; the tests call
    // readyForDisplay for that.
    std::unique_ptr<ProductEditor> openEditor()
    {
        auto editor = std::make_unique<ProductEditor> (plugin);
        editor->initialize();
        return editor;
    }

    // Both conditions are needed: a change that was requested but has not begun is not loading
    // yet, and shows only as a pending update.
    static bool finishLoading (BasePluginEditor& editor)
    {
        return pumpMessagesUntil ([&] { return ! editor.isLoadingSkin() && ! editor.isUpdatePending(); }, 10000);
    }

    TestPlugin plugin;
    juce::File skins;
    // Makes the factory build RootStandIn wherever a skin asks for a "Panel", for as long as the
    // fixture lives.
    WidgetFactory::ScopedType panelType { "Panel", &WidgetFactory::construct<RootStandIn> };
};
} // namespace

TEST_F (BasePluginEditorTest, FindsTheInstalledSkinsAndPicksTheDefaultForItsBaseWidth)
{
    installProductSkins ({ "Default/1180", "Default/2360", "Dark/1180" });
    // None of the next three counts as a skin: a theme folder without packages, a package outside
    // any theme folder, and a file of another type. The total stays at 3.
    skins.getChildFile ("Empty").createDirectory();
    skins.getChildFile ("Stray.zuntskin").create();
    skins.getChildFile ("Dark").getChildFile ("notes.txt").create();

    auto editor = openEditor();
    auto installed = editor->getInstalledSkins();
    EXPECT_EQ (installed.size(), 3);
    EXPECT_GE (editor->indexOfSkin ({ "Dark", "1180" }), 0);
    EXPECT_LT (editor->indexOfSkin ({ "Empty", "1180" }), 0);
    EXPECT_EQ (editor->getDefaultSkin(), BasePluginEditor::SkinDesc ("Default", "1180"));
    // An index past the end gives an empty description.
    EXPECT_EQ (editor->getInstalledSkin (99), BasePluginEditor::SkinDesc());
    EXPECT_TRUE (editor->getSkinErrorTitle().isEmpty());

    // Nothing is built before the host shows the editor; then the first build runs at once.
    EXPECT_EQ (editor->getSkinPanel(), nullptr);
    editor->readyForDisplay();
    ASSERT_NE (editor->getSkinPanel(), nullptr);
    EXPECT_EQ (RootStandIn::builtOn(), juce::StringArray ("message"));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1180, 640));
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "1180"));
    EXPECT_FALSE (editor->isLoadingSkin());

    editor->readyForDisplay(); // a second window builds nothing
    EXPECT_EQ (RootStandIn::builtOn().size(), 1);
}

TEST_F (BasePluginEditorTest, WithoutSkinsTheEditorOpensAndSaysWhereTheyShouldBe)
{
    auto editor = openEditor();
    // The error is already there before the editor is displayed, since the search happens while it
    // is opened.
    EXPECT_EQ (editor->getSkinErrorTitle(), "Skin error");
    ASSERT_NE (editor->getSkinErrorAlert(), nullptr);
    EXPECT_EQ (editor->getSkinErrorAlert()->getMessage(), editor->getSkinErrorText());
    EXPECT_EQ (editor->getSkinErrorText(),
               "Plugin skins not found in directory:\n" + skins.getFullPathName() + "\nPlease reinstall to repair.");
    editor->readyForDisplay();
    EXPECT_EQ (editor->getSkinPanel(), nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 800, 600));
    EXPECT_TRUE (RootStandIn::builtOn().isEmpty());

    // The message is painted where the skin would be.
    auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // Counts light pixels in an area of 360 by 80; asking for just over 100 of 28800 proves that
    // text was drawn without depending on the font.
    int bright = 0;
    for (int y = 40; y < 120; ++y)
        for (int x = 40; x < 400; ++x)
            bright += image.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
    EXPECT_GT (bright, 100);
}

TEST_F (BasePluginEditorTest, LaterChangesAreBuiltOnTheLoaderBehindTheOverlayAndResizeTheEditor)
{
    installProductSkins ({ "Default/1180", "Default/2360", "Dark/1180" });
    auto editor = openEditor();
    editor->readyForDisplay();

    editor->setSkin ({ "Default", "2360" }, false, false, false);
    // setSkin only requests the change; loading begins once messages are pumped.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isLoadingSkin(); }));
    auto& loader = editor->getSkinLoader();
    EXPECT_TRUE (loader.isVisible());
    EXPECT_EQ (loader.getParentComponent(), editor.get());
    EXPECT_EQ (loader.getText(), "LOADING SKIN");

    ASSERT_TRUE (finishLoading (*editor));
    EXPECT_EQ (RootStandIn::builtOn(), juce::StringArray ({ "message", "SkinLoader" }));
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "2360"));
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 2360, 1280));
    // The scale is the skin's width over the base width, 2360 / 1180 = 2, and the height doubles
    // likewise from 640 to 1280.
    EXPECT_FLOAT_EQ (ScaledGUI::getInstance()->scale, 2.0f);
    EXPECT_EQ (loader.getParentComponent(), nullptr);

    // Asking for the skin on screen does nothing.
    editor->setSkin ({ "Default", "2360" }, false, false, false);
    EXPECT_FALSE (editor->isUpdatePending());
}

TEST_F (BasePluginEditorTest, AQuickSecondChangeEndsWithTheSecondSkin)
{
    installProductSkins ({ "Default/1180", "Default/2360", "Dark/1180" });
    auto editor = openEditor();
    editor->readyForDisplay();

    editor->setSkin ({ "Default", "2360" }, false, false, false);
    // The first change has started its thread (it may still wait for the lock) ...
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getSkinLoader().isThreadRunning() || RootStandIn::builtOn().size() > 1; }));
    // ... when the second arrives.
    editor->setSkin ({ "Dark", "1180" }, false, false, false);
    ASSERT_TRUE (finishLoading (*editor));

    // Only the end state is checked, as timing decides whether the first skin still gets built on
    // the way.
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Dark", "1180"));
    EXPECT_EQ (editor->getWidth(), 1180);
    EXPECT_FALSE (editor->isLoadingSkin());
    EXPECT_EQ (editor->getSkinLoader().getParentComponent(), nullptr);
}

TEST_F (BasePluginEditorTest, ABrokenSkinReportsItselfAndKeepsTheOneOnScreen)
{
    installProductSkins ({ "Default/1180" });
    // Name and place are those of a proper skin, so the request is accepted and the failure comes
    // only when the package is loaded.
    const auto broken = skins.getChildFile ("Broken").getChildFile ("1180.zuntskin");
    broken.getParentDirectory().createDirectory();
    broken.replaceWithText ("not a package");
    auto editor = openEditor();
    editor->readyForDisplay();
    // Kept to prove below that the very same panel stays, not an equal one built again.
    auto* shown = editor->getSkinPanel();

    editor->setSkin ({ "Broken", "1180" }, false, false, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isLoadingSkin(); }));
    ASSERT_TRUE (finishLoading (*editor));
    EXPECT_EQ (editor->getSkinErrorTitle(), "Skin loading error");
    EXPECT_TRUE (editor->getSkinErrorText().endsWith ("\n" + broken.getFullPathName()));
    EXPECT_EQ (editor->getSkinPanel(), shown);
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "1180"));
}

TEST_F (BasePluginEditorTest, StatesNameOnlyInstalledSkins)
{
    installProductSkins ({ "Default/1180", "Default/2360", "Dark/1180" });
    auto editor = openEditor();

    struct Case { const char* theme; const char* size; BasePluginEditor::SkinDesc expected; };
    const BasePluginEditor::SkinDesc fallback ("Default", "1180");
    // An unknown theme falls back to "Default" but keeps its size if that is installed, so
    // Violet/2360 becomes Default/2360. An unknown size leads to the full fallback even when the
    // theme exists. Path-like names are treated as unknown names.
    for (const auto& c : { Case { "Dark", "1180", { "Dark", "1180" } }, Case { "Violet", "2360", { "Default", "2360" } },
                           Case { "../../..", "1180", fallback }, Case { "Dark", "../../etc/passwd", fallback },
                           Case { "Violet", "9999", fallback } })
    {
        // Starts each case from the same request; otherwise the Default/2360 left by the second
        // case would carry over into the third.
        editor->setSkin (fallback, true, false, false);
        juce::XmlElement state ("Editor");
        auto* skin = state.createNewChildElement ("Skin");
        skin->setAttribute ("theme", c.theme);
        // The attribute called "name" carries the size, not the theme.
        skin->setAttribute ("name", c.size);
        editor->restoreEditorState (state);
        EXPECT_EQ (editor->getRequestedSkin(), c.expected) << c.theme << "/" << c.size;
    }

    // The state keeps what was asked for, and the first opening builds it without the overlay.
    juce::XmlElement state ("Editor");
    state.createNewChildElement ("Skin")->setAttribute ("theme", "Dark");
    state.getChildByName ("Skin")->setAttribute ("name", "1180");
    editor->restoreEditorState (state);
    // Written before anything is built, so the state has to come from the request and not from the
    // skin on screen.
    auto written = editor->createEditorState (false);
    ASSERT_NE (written->getChildByName ("Skin"), nullptr);
    EXPECT_EQ (written->getChildByName ("Skin")->getStringAttribute ("theme"), "Dark");
    editor->readyForDisplay();
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Dark", "1180"));
    EXPECT_EQ (RootStandIn::builtOn(), juce::StringArray ("message"));
}

TEST_F (BasePluginEditorTest, ClosingTheEditorWhileTheLoaderWaitsForTheLockEndsTheWait)
{
    installProductSkins ({ "Default/1180", "Dark/1180" });
    auto editor = openEditor();
    editor->readyForDisplay();
    editor->setSkin ({ "Dark", "1180" }, false, false, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isLoadingSkin(); }));

    // The loader's polls, driven here without pumping: its thread starts and cannot have the lock
    // while this (the message) thread is busy. Deleting the editor must end that wait.
    auto& loader = editor->getSkinLoader();
    // Loading is flagged before the thread runs, so the polls start it; the limit of ten keeps a
    // failure from hanging the test.
    for (int poll = 0; poll < 10 && ! loader.isThreadRunning(); ++poll)
        loader.timerCallback();
    ASSERT_TRUE (loader.isThreadRunning());
    const auto started = juce::Time::getMillisecondCounter();
    // The loader reference must not be used after this point.
    editor.reset();
    // The unsigned difference stays right even if the millisecond counter wraps in between.
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u);
    EXPECT_EQ (RootStandIn::builtOn(), juce::StringArray ("message"));
}

TEST_F (BasePluginEditorTest, DecliningTheGuiChangeRestoresThePreviousSkin)
{
    installProductSkins ({ "Default/1180", "Dark/1180" });
    auto editor = openEditor();
    editor->readyForDisplay();

    // Here the third argument is true, and the editor asks about the change once the new skin is
    // on screen.
    editor->setSkin ({ "Dark", "1180" }, false, true, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getGuiChangedAlert() != nullptr; }, 10000));
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Dark", "1180"));

    editor->getGuiChangedAlert()->closeWithResult (Zunt::AlertWindow::cancelButton);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->isLoadingSkin(); }));
    // This text tells the way back from an ordinary change, which shows "LOADING SKIN".
    EXPECT_EQ (editor->getSkinLoader().getText(), "RESTORING SKIN");
    ASSERT_TRUE (finishLoading (*editor));
    EXPECT_EQ (editor->getCurrentSkin(), BasePluginEditor::SkinDesc ("Default", "1180"));
    EXPECT_EQ (editor->getGuiChangedAlert(), nullptr) << "the revert itself asks nothing";
}
