#include "browser/ContentBrowserLAF.h"
#include "tests/browser/ItemInfoFixture.h"
#include "tests/windows/LooksFixtures.h"

#include <gtest/gtest.h>

using namespace item_info_test;

namespace
{
    const char* const modeNames[] = { "view", "tags", "author" };

    /** The browser window's background behind the pane, as the theme paints it. */
    struct Backdrop : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (theme->getColour (themeWindowBackground)); }
        juce::SharedResourcePointer<GlobalGuiTheme> theme;
    };

    int countPixelsLike (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
    {
        int count = 0;
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                if (std::abs (p.getRed() - colour.getRed()) <= tolerance && std::abs (p.getGreen() - colour.getGreen()) <= tolerance
                    && std::abs (p.getBlue() - colour.getBlue()) <= tolerance)
                    ++count;
            }

        return count;
    }

    /** With KORVALIN_ITEMINFO_SHOTS set to a folder, writes the picture there for a look. */
    void writeShot (const juce::Image& image, const juce::String& name)
    {
        const auto folder = juce::SystemStats::getEnvironmentVariable ("KORVALIN_ITEMINFO_SHOTS", {});

        if (folder.isNotEmpty())
            if (juce::FileOutputStream out (juce::File (folder).getChildFile (name + ".png")); out.openedOk())
            {
                out.setPosition (0);
                out.truncate();
                juce::PNGImageFormat().writeImageToStream (image, out);
            }
    }
}

// The pane as a user sees it in both themes at 100 % and 200 %: the name in the text colour, the
// count of further items, the waste bin in the accent colour, the check mark light on the confirm
// colour while a section is edited, and chips in the tag section (enabled only in the tags edit). With KORVALIN_ITEMINFO_SHOTS set
// to a folder, the pictures are written there for a look.
TEST (ItemInfoLooks, paneDrawsItsPartsInTheThemeAtEveryScale)
{
    Sources sources ({ { "Warm Vocal Plate", "Small|Short|Vocals|Studio|Warm" },
                       { "Big Drum Hall", "Huge|Long|Drums|Hall|Warm" },
                       { "Dry Booth", "Tiny|Short|Vocals|Booth" } });
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        theme->setTheme (themeName);

        for (const int mode : { ItemInfo::viewMode, ItemInfo::tagsMode, ItemInfo::authorMode })
        {
            const bool editing = mode != ItemInfo::viewMode;
            ContentBrowserLAF lookAndFeel;
            Backdrop backdrop;
            backdrop.setLookAndFeel (&lookAndFeel);
            backdrop.setSize (240, 420);
            ItemInfo info;
            auto package = factoryDesign();
            auto userDesign = package;
            userDesign.groups.add (group ("Mine", "Mine|Dry|Warm|Cosy"));
            info.setDefaultFilterDesign (package);
            info.setFilterDesign (userDesign);
            info.setBounds (backdrop.getLocalBounds().reduced (6));
            backdrop.addAndMakeVisible (info);
            const auto items = sources.findAll ({ "User/Warm Vocal Plate", "User/Big Drum Hall", "User/Dry Booth" });
            info.setSelection (items[0], items);

            auto& header = mode == ItemInfo::tagsMode ? info.getTagsHeader() : info.getAuthorHeader();

            if (editing)
                header.getEditButton().triggerClick();

            pumpPendingMessages();
            ASSERT_EQ (info.getEditMode(), mode);

            for (const auto scale : { 1.0f, 2.0f })
            {
                SCOPED_TRACE (testing::Message() << themeName << " mode " << mode << " " << scale);
                const auto image = backdrop.createComponentSnapshot (backdrop.getLocalBounds(), true, scale);
                const auto in = [&] (juce::Component& c)
                {
                    const auto area = backdrop.getLocalArea (&c, c.getLocalBounds());
                    return (area.toFloat() * scale).getSmallestIntegerContainer();
                };

                EXPECT_GT (countPixelsLike (image, in (info.getTitle()), theme->getColour (themeText)), 20 * scale * scale)
                    << "the name";
                const auto background = theme->getColour (themeWindowBackground);
                const auto moreArea = in (info.getMoreLabel());
                EXPECT_GT (moreArea.getWidth() * moreArea.getHeight() - countPixelsLike (image, moreArea, background, 4), 20 * scale * scale)
                    << "the count of further items";
                // Outside the tags edit the chips are shown disabled.
                const auto chipColour = theme->getColour (mode == ItemInfo::tagsMode ? themeChipBase : themeChipBaseDisabled);
                EXPECT_GT (countPixelsLike (image, in (info.getTagEditor()), chipColour, 4), 100 * scale * scale)
                    << "the tag chips";

                if (editing)
                {
                    auto& ok = header.getOkButton();
                    EXPECT_GT (countPixelsLike (image, in (ok), theme->getColour (themeConfirm), 8), 20 * scale * scale)
                        << "the check mark's confirm colour";
                    EXPECT_GT (countPixelsLike (image, in (ok), theme->getColour (themeButtonFace), 8), 4 * scale * scale)
                        << "the check mark";
                    EXPECT_FALSE (info.getDeleteButton().isVisible());
                }
                else
                {
                    EXPECT_GT (countPixelsLike (image, in (info.getDeleteButton()), theme->getColour (themeAccent), 8), 10 * scale * scale)
                        << "the waste bin";
                }

                writeShot (image, juce::String ("iteminfo-") + themeName + "-" + modeNames[mode] + "-" + juce::String ((int) scale) + "x");
            }

            backdrop.setLookAndFeel (nullptr);
        }
    }

    theme->setTheme ("Light");
}

// A long author edited with its end in view (End pressed) shows the ellipsis after its last
// character, in both themes at 100 % and 200 %: the field scrolled its end to its very edge and the
// ellipsis, drawn past it, was never seen.
TEST (ItemInfoLooks, aLongAuthorShowsItsEllipsisWithItsEndInView)
{
    Sources sources ({ { "Long", "Hall" } });
    auto* item = sources.find ("User/Long");
    ASSERT_TRUE (item->setAuthor ("Guests of the Friday session, the Saturday matinee and the late Sunday jam (all guests)"));
    pumpPendingMessages();
    juce::SharedResourcePointer<GlobalGuiTheme> theme;

    for (const auto* themeName : { "Light", "Dark" })
    {
        theme->setTheme (themeName);
        ContentBrowserLAF lookAndFeel;
        Backdrop backdrop;
        backdrop.setLookAndFeel (&lookAndFeel);
        backdrop.setSize (240, 420);
        ItemInfo info;
        info.setBounds (backdrop.getLocalBounds().reduced (6));
        backdrop.addAndMakeVisible (info);
        info.setSelection (item, { item });
        info.getAuthorHeader().getEditButton().triggerClick();
        pumpPendingMessages();
        auto& field = info.getAuthorEditor();
        ASSERT_TRUE (field.getUnseenRest().isNotEmpty());
        field.setCaretPosition (0);
        field.moveCaretToEnd();

        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (testing::Message() << themeName << " " << scale);
            const auto image = field.createComponentSnapshot (field.getLocalBounds(), true, scale);
            const auto end = field.getCaretRectangleForCharIndex (field.getTotalNumChars());
            // Inside the field's frame, just after the text's end.
            const auto after = juce::Rectangle<int> (end.getRight() + 2, end.getY(), 16, end.getHeight())
                                   .getIntersection (field.getLocalBounds().reduced (2));
            const auto ground = field.findColour (juce::TextEditor::backgroundColourId);
            EXPECT_GT (countPixelsUnlike (image, (after.toFloat() * scale).getSmallestIntegerContainer(), ground), (int) (3 * scale * scale))
                << "no ellipsis";
            writeShot (image, juce::String ("iteminfo-author-end-") + themeName + "-" + juce::String ((int) scale) + "x");
        }

        backdrop.setLookAndFeel (nullptr);
    }

    theme->setTheme ("Light");
}
