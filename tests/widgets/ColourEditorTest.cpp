// The colour field as a skin builds it: typing hexadecimal digits, Return, Escape, its layout, and
// the colour selector it opens inside the editor's window.

#include "tests/widgets/MouseDriving.h"

#include <juce_gui_extra/juce_gui_extra.h>
#include "widgets/ColourEditor.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;

namespace
{
    struct Typing
    {
        explicit Typing (ColourEditor& e) : editor (e), mouse (e)
        {
            editor.getTextEditor().grabKeyboardFocus();
        }

        void type (const juce::String& text)
        {
            for (auto c : text)
                mouse.window->pressKey (juce::KeyPress ((int) c, {}, c));
        }

        void key (int code) { mouse.window->pressKey (juce::KeyPress (code)); }

        ColourEditor& editor;
        Mouse mouse;
    };
}

TEST (ColourEditor, TakesTypedHexDigitsOnReturnAndDropsTheEditOnEscape)
{
    SkinWithStrips s;
    auto editor = s.build<ColourEditor> (R"(<ColourEditor name="Tint" x="4" y="5"/>)");
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (4, 5, 100, 20));
    EXPECT_EQ (editor->getTextEditor().getText(), "");

    Typing typing (*editor);
    ASSERT_TRUE (editor->getTextEditor().hasKeyboardFocus (false));

    const struct { const char* typed; juce::uint32 argb; const char* shown; } cases[] = {
        { "12ab", 0x12ab0000, "12AB0000" },
        { "FF", 0xff000000, "FF000000" },
        { "ff8", 0xff800000, "FF800000" },
        { "12x3-4567 89", 0x12345678, "12345678" }, // other characters and a ninth digit do nothing
        { "000000ff", 0x000000ff, "000000FF" },
        { "", 0x00000000, "" },
    };

    for (const auto& c : cases)
    {
        editor->getTextEditor().selectAll();
        typing.key (juce::KeyPress::deleteKey);
        typing.type (c.typed);
        typing.key (juce::KeyPress::returnKey);
        EXPECT_EQ (editor->getColour().getARGB(), c.argb) << c.typed;
        EXPECT_EQ (editor->getTextEditor().getText(), c.shown) << c.typed;
    }

    editor->setColour (juce::Colour (0xff102030));
    editor->getTextEditor().selectAll();
    typing.type ("AB");
    EXPECT_EQ (editor->getTextEditor().getText(), "AB");
    typing.key (juce::KeyPress::escapeKey);
    EXPECT_EQ (editor->getTextEditor().getText(), "FF102030");
    EXPECT_EQ (editor->getColour().getARGB(), 0xff102030u);
}

TEST (ColourEditor, TheButtonKeepsTwentyPixelsAndTheFieldTheRestLessAGap)
{
    ColourEditor editor ("Tint");
    const struct { int width; int field; int button; } cases[] = { { 100, 79, 20 }, { 30, 9, 20 }, { 21, 0, 20 }, { 12, 0, 12 } };

    for (const auto& c : cases)
    {
        editor.setSize (c.width, 20);
        EXPECT_EQ (editor.getTextEditor().getWidth(), c.field) << c.width;
        EXPECT_EQ (editor.getSelectorButton().getBounds(), juce::Rectangle<int> (c.width - c.button, 0, c.button, 20));
    }
}

TEST (ColourEditor, TheSelectorOpensInsideTheWindowAndWritesTheChosenColour)
{
    SkinWithStrips s;
    auto editor = s.build<ColourEditor> (R"(<ColourEditor x="10" y="10"/>)");
    Mouse mouse (*editor);

    // A toolkit button asks the X server where the pointer is when it is released, and the test
    // suite's parallel GUI tests share one display, so the click is triggered rather than made
    // with the pointer; it still arrives through the message queue.
    editor->getSelectorButton().triggerClick();
    juce::ColourSelector* selector = nullptr;
    pumpMessagesUntil ([&]
    {
        for (auto* child : mouse.window->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                for (auto* inner : box->getChildren())
                    if (auto* found = dynamic_cast<juce::ColourSelector*> (inner))
                        selector = found;
        return selector != nullptr;
    }, 10000);

    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getName(), "background");
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 1); // no window of its own

    // Opened on a transparent colour, the editor takes the selector's grey start colour.
    EXPECT_EQ (editor->getColour().getARGB(), 0xff808080u);

    selector->setCurrentColour (juce::Colour (0xff336699));
    pumpMessagesUntil ([&] { return editor->getColour().getARGB() == 0xff336699u; });
    EXPECT_EQ (editor->getColour().getARGB(), 0xff336699u);
    EXPECT_EQ (editor->getTextEditor().getText(), "FF336699");

    for (auto* child : mouse.window->getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
            box->dismiss();
    pumpPendingMessages();
}
