/*
 * Opens four overlays in turn within one editor and compares sampled pixels with the expected
 * colours, once for each pairing of theme and scale. Each stage shows its component, finds its
 * bounds in editor coordinates, takes a snapshot of the whole editor, checks it, and closes the
 * component so that it cannot appear in the next picture. The variables for area and picture are
 * reused between stages, so a check belongs right after the snapshot it relies on. Text is checked
 * by a minimum count of differing pixels, not by exact shapes.
 */
#include <gtest/gtest.h>

#include "editor/BasePluginEditor.h"
#include "skin/ScaledGUI.h"
#include "tests/windows/LooksFixtures.h"
#include "tests/core/state/TestPlugin.h"
#include "tests/support/MessagePump.h"

// The info panel, the value tooltip, the MIDI summary and the About window as the user sees
// them, in both themes at 100 % and 200 %. With KORVALIN_DIALOG_SHOTS set to a folder, the
// pictures are written there for a look.
namespace
{
/** Without a skin the editor's About area stays at 100 %; this one takes the scale as a skin
    installation would. */
struct ScaledEditor : BasePluginEditor
{
    using BasePluginEditor::BasePluginEditor;
    /** Stands in for a skin drawn at the scale under test. */
    float getGuiScale() const override { return ScaledGUI::getInstance()->scale; }
    // Places the window at the origin and scales only its size: 950 by 320 at 100 %, 1900 by 640
    // at 200 %.
    juce::Rectangle<int> getAboutWindowBounds() override
    {
        const auto scale = ScaledGUI::getInstance()->scale;
        return juce::Rectangle<float> (950.0f * scale, 320.0f * scale).getSmallestIntegerContainer();
    }
};

// Does nothing when the variable is unset, and gives up silently when the file cannot be opened,
// so the pictures never decide whether the test passes.
void writeShot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("KORVALIN_DIALOG_SHOTS", {});
    if (folder.isEmpty())
        return;
    juce::FileOutputStream out (juce::File (folder).getChildFile (name + ".png"));
    if (! out.openedOk())
        return;
    // A JUCE file stream opens an existing file at its end. Without going back to the start and
    // truncating, a second run would append its picture behind the old one.
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

TEST (WidgetWindowLooks, WindowsPaintTheirThemeAtEveryScale)
{
    for (const auto* themeName : { "Light", "Dark" })
        for (const auto scale : { 1.0f, 2.0f })
        {
            // Yields names such as "-Dark-2x", which keep the pictures of the four rounds apart
            // and also label failures.
            const auto suffix = juce::String ("-") + themeName + "-" + juce::String ((int) scale) + "x";
            SCOPED_TRACE (suffix);
            // Set before the plug-in and the editor are built and, being declared earlier, undone
            // only after both are destroyed.
            ScaleAndTheme setting (scale, themeName);
            const auto& theme = *setting.theme;
            // Turns a length at 100 % into pixels at the current scale: 250 stays 250 or becomes
            // 500.
            const auto s = [scale] (int v) { return juce::roundToInt ((float) v * scale); };

            TestPlugin::Settings settings;
            settings.version = "1.2.3";
            TestPlugin plugin (settings);
            plugin.startUp();
            auto& gain = plugin.parameter (0);
            plugin.getMidiControlMap().assign (&gain, 21);
            plugin.getMidiControlMap().assign (&plugin.parameter (3), 64);
            ScaledEditor editor (plugin);
            editor.setSize (s (1000), s (600));
            // Declared after the editor, so it is destroyed before its parent. Its top edge, at
            // 250, is where the tooltip is later expected to end.
            juce::Component widget;
            editor.addAndMakeVisible (widget);
            widget.setBounds (s (300), s (250), s (60), s (60));

            // The info panel, expanded, beside the widget.
            editor.showParameterInfo (&gain, &widget);
            auto* panel = editor.getParameterInfo();
            ASSERT_NE (panel, nullptr);
            panel->getExpandButton().triggerClick();
            // The click is only posted by triggerClick; the panel's bounds are read after this
            // pump so that they are those of the expanded panel.
            pumpPendingMessages();
            panel->getExpandButton().setState (juce::Button::buttonNormal); // the click's flash is over
            auto area = editor.getLocalArea (panel, panel->getLocalBounds());
            EXPECT_EQ (area.getWidth(), s (ParameterInfo::panelWidth));
            auto image = editor.createComponentSnapshot (editor.getLocalBounds());
            // Four pixels in from the corner lies inside the outline, which the next check samples
            // on the edge itself.
            EXPECT_EQ (image.getPixelAt (area.getX() + s (4), area.getY() + s (4)), theme.getColour (themeWindowBackground));
            EXPECT_EQ (image.getPixelAt (area.getX(), area.getCentreY()), juce::Colours::black) << "outline";
            const auto nameArea = editor.getLocalArea (&panel->getNameLabel(), panel->getNameLabel().getLocalBounds());
            // The threshold grows with the scale, but only linearly, while the area of the text
            // grows with its square; it is a lower bound, not an estimate.
            EXPECT_GT (countPixelsUnlike (image, nameArea, theme.getColour (themeWindowBackground)), s (30)) << "the name";
            const auto& ccLabel = panel->getControllerLabel();
            const auto ccArea = editor.getLocalArea (&ccLabel, ccLabel.getLocalBounds());
            // Samples the field near its right end, clear of the text. The count that follows
            // leaves out a 3 px border so that the field's edge does not pass for text.
            EXPECT_EQ (image.getPixelAt (ccArea.getRight() - s (12), ccArea.getCentreY()), theme.getColour (themeFieldBackground));
            EXPECT_GT (countPixelsUnlike (image, ccArea.reduced (s (3)), theme.getColour (themeFieldBackground)), s (20)) << "#21";
            // The margin around the panel may reach beyond the editor, so the cut is limited to
            // the picture's bounds.
            writeShot (image.getClippedImage (area.expanded (s (80), s (20)).getIntersection (editor.getLocalBounds())), "info-panel" + suffix);
            editor.closeParameterInfo();

            // The tooltip over the widget, shown on a change inside a gesture.
            editor.showParameterTooltip (&gain, &widget);
            // The tooltip appears for a change made between beginGesture and endGesture, and it is
            // gone once the gesture has ended and messages have been pumped.
            gain.beginGesture();
            gain.setValue (7.5f, true);
            pumpPendingMessages();
            auto* tooltip = editor.getParameterTooltip();
            ASSERT_NE (tooltip, nullptr);
            area = editor.getLocalArea (tooltip, tooltip->getLocalBounds());
            EXPECT_EQ (area.getBottom(), s (250));
            image = editor.createComponentSnapshot (editor.getLocalBounds());
            // The tooltip's ground is black in both themes, so it is not looked up in the theme.
            EXPECT_EQ (image.getPixelAt (area.getX() + s (4), area.getCentreY()), juce::Colours::black);
            EXPECT_GT (countPixelsUnlike (image, area.reduced (s (5)), juce::Colours::black), s (20)) << "the value";
            writeShot (image.getClippedImage (area.expanded (s (40), s (20)).getIntersection (editor.getLocalBounds())), "tooltip" + suffix);
            gain.endGesture();
            pumpPendingMessages();
            EXPECT_EQ (editor.getParameterTooltip(), nullptr);

            // The summary, 50 px in from the editor's edges.
            editor.showSummaryWindow();
            auto* summary = editor.getSummaryWindow();
            area = editor.getLocalArea (summary, summary->getLocalBounds());
            // This margin is not scaled: at 200 % the 2000 by 1200 editor leaves 1900 by 1100 for
            // the window.
            EXPECT_EQ (area, editor.getLocalBounds().reduced (50));
            image = editor.createComponentSnapshot (editor.getLocalBounds());
            const auto listArea = editor.getLocalArea (&summary->getContainer(), summary->getContainer().getLocalBounds());
            // Only two parameters are assigned, so the lower right of the list holds no text and
            // shows the plain ground.
            EXPECT_EQ (image.getPixelAt (listArea.getRight() - s (20), listArea.getBottom() - s (30)), theme.getColour (themeListBackground));
            EXPECT_GT (countPixelsUnlike (image, listArea.withHeight (s (25)).withWidth (s (300)), theme.getColour (themeListBackground)), s (60))
                << "the first row";
            writeShot (image, "summary" + suffix);
            editor.closeAll();
            pumpPendingMessages();

            // The About window at the skin's scale.
            editor.showAboutWindow();
            auto* about = editor.getAboutWindow();
            ASSERT_NE (about, nullptr);
            area = editor.getLocalArea (about, about->getLocalBounds());
            EXPECT_EQ (area.getWidth(), s (950));
            image = editor.createComponentSnapshot (editor.getLocalBounds());
            const auto pane = editor.getLocalArea (&about->getInfoPane(), about->getInfoPane().getLocalBounds());
            // The About window has the same dark ground in the light theme as in the dark one,
            // hence the fixed colour.
            EXPECT_EQ (image.getPixelAt (pane.getX() + s (10), pane.getY() + s (120)), juce::Colour (0xff202020));
            const auto& version = about->getInfoPane().extraInfo.versionLabel;
            EXPECT_GT (countPixelsUnlike (image, editor.getLocalArea (&version, version.getLocalBounds()), juce::Colour (0xff202020)), s (100));
            writeShot (image.getClippedImage (area), "about" + suffix);
            editor.closeAll();
            pumpPendingMessages();
        }
}
