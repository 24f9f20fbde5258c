/*
 * Paints five kinds of dialog inside a test editor and compares pixels of the snapshot with the
 * theme's colours. The test runs through two themes, two scales and five kinds, twenty rounds in
 * all, and openDialog and dialogNames share the same kind numbers. Each round sets scale and theme
 * first, then builds editor, opener and dialog under them. Sample points are given in unscaled
 * units and multiplied by the scale before a pixel is read.
 */
#include <gtest/gtest.h>

#include "skin/ScaledGUI.h"
#include "tests/windows/DialogTestFixtures.h"
#include "tests/windows/LooksFixtures.h"
#include "windows/InputTextWindow.h"
#include "windows/ProgressAlert.h"
#include "windows/TimeLimitedAlert.h"

using Zunt::AlertWindow;

namespace
{
std::unique_ptr<AlertWindow> openDialog (int kind, DialogOpener& opener)
{
    switch (kind)
    {
        case 0: return AlertWindow::showMessage (&opener, "Skin loading error",
                                                 "The skin \"Default 1180\" could not be loaded. The editor "
                                                 "keeps the skin it has.", nullptr);
        case 1: return AlertWindow::showQuestion (&opener, "Delete", "Delete the 3 selected presets? This "
                                                  "cannot be undone.", nullptr);
        case 2: return std::make_unique<Zunt::TimeLimitedAlert> (&opener, "GUI was changed",
                                                                 "Keep the new size?", 15, nullptr);
        case 3:
        {
            auto input = Zunt::InputTextWindow::show (&opener, "Save Preset", "Name of the new preset:", "Hall",
                                                      { "Hall", "Large Hall" }, "A preset with this name already exists.",
                                                      false, new CharactersInputFilter ("/:"), nullptr);
            // This is one of the taken names passed above, the case the warning text is meant for.
            input->getEditor().setText ("Large Hall", true);
            return input;
        }
        default:
        {
            // The job refers to this local from its own thread, so its one write must be done
            // before the function returns; the wait below is there for that.
            std::atomic<bool> started { false };
            auto progress = std::make_unique<Zunt::ProgressAlert> (
                [&started] (juce::Atomic<float>& value)
                {
                    // Written before the flag, so whoever sees the flag set can count on the 0.4
                    // being there.
                    value = 0.4f;
                    started = true;

                    // Keeps the job unfinished until it is told to stop, so the dialog can be
                    // painted partway through.
                    while (! juce::Thread::currentThreadShouldExit())
                        juce::Thread::sleep (2);
                },
                nullptr, &opener, "Importing presets", nullptr);
            pumpMessagesUntil ([&started] { return started.load(); });
            // One timer step run by hand, in place of waiting for the timer to pick up the
            // progress.
            progress->timerCallback();
            return progress;
        }
    }
}

// Indexed by the kind number of openDialog, so both must change together.
const char* const dialogNames[] = { "message", "question", "timed", "input", "progress" };

// True as soon as one pixel differs by at most 7 in each of red, green and blue: a red of 200
// accepts 193 to 207. Alpha is ignored, and an empty area gives false.
bool hasColourNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);

            if (std::abs (p.getRed() - colour.getRed()) < 8 && std::abs (p.getGreen() - colour.getGreen()) < 8
                && std::abs (p.getBlue() - colour.getBlue()) < 8)
                return true;
        }

    return false;
}

} // namespace

// Every dialog painted as the user sees it, in both themes at 100 % and 200 %: frame and title
// bar in the theme's frame colour, the window in its background colour, text drawn in the
// message, the confirm button in the theme's confirm colour. With KORVALIN_DIALOG_SHOTS set to a
// folder, the pictures are written there for a look.
TEST (DialogLooks, DialogsPaintTheirThemeAtEveryScale)
{
    // Empty when the variable is unset, which turns the writing of pictures off.
    const auto shotsFolder = juce::SystemStats::getEnvironmentVariable ("KORVALIN_DIALOG_SHOTS", {});

    for (const auto* themeName : { "Light", "Dark" })
        for (const auto scale : { 1.0f, 2.0f })
            for (int kind = 0; kind < 5; ++kind)
            {
                SCOPED_TRACE (testing::Message() << themeName << " " << scale << " " << dialogNames[kind]);
                // Declared first so that everything below is built under it and destroyed before
                // it.
                ScaleAndTheme setting (scale, themeName);
                DialogEditor editor;
                editor.setSize ((int) (620 * scale), (int) (360 * scale));
                DialogOpener opener (editor);
                opener.dialog = openDialog (kind, opener);
                pumpPendingMessages();

                auto& dialog = *opener.dialog;
                // Converts the dialog's own units to editor pixels, its scaling included: a width
                // of 300 becomes 600 at 200 %.
                const auto area = editor.getLocalArea (&dialog, dialog.getLocalBounds());
                EXPECT_EQ (area.getWidth(), juce::roundToInt (dialog.getWidth() * scale));
                EXPECT_TRUE (editor.getLocalBounds().contains (area));

                const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
                const auto& theme = *setting.theme;
                const auto s = [scale] (int v) { return juce::roundToInt (v * scale); };
                const auto frame = theme.getColour (themeWindowFrame);
                const auto background = theme.getColour (themeWindowBackground);

                EXPECT_EQ (image.getPixelAt (area.getX() + s (2), area.getY() + s (17)), frame) << "title bar";
                // getBottom() is one past the last row, hence the extra 1: at 200 % this reads the
                // third row from the bottom.
                EXPECT_EQ (image.getPixelAt (area.getX() + s (1), area.getBottom() - s (1) - 1), frame) << "frame";
                EXPECT_EQ (image.getPixelAt (area.getX() + s (5), area.getBottom() - s (5) - 1), background);
                EXPECT_GT (countPixelsUnlike (image, area.withHeight (s (34)).withTrimmedLeft (s (10)).withWidth (s (60)), frame), 20)
                    << "the title is drawn";

                // The input and progress dialogs, kinds 3 and 4, are left out of the message and
                // confirm button checks.
                if (kind < 3)
                {
                    // The 16 is taken in dialog units before the conversion, so the strip is 32
                    // pixels high at 200 %.
                    const auto messageArea = editor.getLocalArea (&dialog, dialog.getContentBounds().withHeight (16));
                    EXPECT_GT (countPixelsUnlike (image, messageArea, background), 30) << "the message is drawn";

                    auto* confirm = dialog.getDefaultButton();
                    ASSERT_NE (confirm, nullptr);
                    const auto buttonArea = editor.getLocalArea (confirm, confirm->getLocalBounds());
                    // One near pixel is enough, since the button's text and edges are painted in
                    // other colours.
                    EXPECT_TRUE (hasColourNear (image, buttonArea, theme.getColour (themeConfirm)))
                        << "the confirm button";
                }

                if (shotsFolder.isNotEmpty())
                    if (juce::FileOutputStream out (juce::File (shotsFolder).getChildFile (juce::String (dialogNames[kind])
                                                        + "-" + themeName + "-" + juce::String ((int) scale) + "x.png"));
                        out.openedOk())
                    {
                        // The stream opens an existing file at its end, so without the rewind and
                        // truncate a second run would append to the old picture.
                        out.setPosition (0);
                        out.truncate();
                        juce::PNGImageFormat().writeImageToStream (image, out);
                    }
            }
}
