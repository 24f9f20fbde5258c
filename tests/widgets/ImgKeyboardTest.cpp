// The skinned piano keyboard as a skin builds it: key frames chosen from the pressed keys around
// each key, notes played into the keyboard state by the mouse, notes from the state shown after a
// timer tick, and the black-key shadows, checked on painted pixels of colour-coded key strips.

#include "tests/widgets/MouseDriving.h"
#include "widgets/ImgKeyboard.h"

#include <gtest/gtest.h>

using namespace WidgetFixtures;
using namespace MouseDriving;
using StripFixtures::frameAt;

namespace
{
    struct KeyboardSkin : SkinWithStrips
    {
        KeyboardSkin()
        {
            skin.addImage ("white_2.png", StripFixtures::makeStrip (2, 20, 60));
            skin.addImage ("black_2.png", StripFixtures::makeStrip (2, 12, 40));
            skin.addImage ("shaded_8.png", StripFixtures::makeStrip (8, 10, 30));
            skin.addImage ("shadow_10.png", StripFixtures::makeStrip (10, 4, 4));
        }

        std::unique_ptr<ImgKeyboard> build (const juce::String& xml)
        {
            auto component = skin.createComponent (juce::ValueTree::fromXml (xml));
            auto* keyboard = dynamic_cast<ImgKeyboard*> (component.get());
            if (keyboard != nullptr)
                component.release();
            return std::unique_ptr<ImgKeyboard> (keyboard);
        }

        /** C, C#, D, D#, E from note 60: white keys 20 wide, black keys 12 wide and 40 high. */
        std::unique_ptr<ImgKeyboard> fiveKeys (const juce::String& extra = {})
        {
            return build (R"(<ImgKeyboard x="5" y="6" w="60" h="60" firstKey="60" lastKey="64" )" + extra + R"(>
                               <key x="0" y="0" img="white_2.png"/>  <key x="14" y="0" img="black_2.png"/>
                               <key x="20" y="0" img="white_2.png"/> <key x="34" y="0" img="black_2.png"/>
                               <key x="40" y="0" img="white_2.png"/>
                             </ImgKeyboard>)");
        }
    };
}

TEST (ImgKeyboard, AKeysFrameFollowsItselfAndItsNeighboursWithinReach)
{
    KeyboardSkin s;
    auto keyboard = s.build (R"(<ImgKeyboard w="50" h="30" firstKey="59" lastKey="63" left="1" right="1">
                                  <k x="0" img="shaded_8.png"/> <k x="10" img="shaded_8.png"/> <k x="20" img="shaded_8.png"/>
                                  <k x="30" img="shaded_8.png"/> <k x="40" img="shaded_8.png"/>
                                </ImgKeyboard>)");
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getKey (61).pressedOffset, 4);

    const struct { std::initializer_list<int> pressed; int frames[5]; } cases[] = {
        { { 60 }, { 2, 4, 1, 0, 0 } },         // only 59, 60 and 61 change; 61 with 60 pressed: 1
        { { 62 }, { 0, 0, 2, 4, 1 } },         // 61 with 62 pressed: 2
        { { 60, 61, 62 }, { 2, 6, 7, 5, 1 } },  // 61 with both neighbours and itself: 7
    };

    for (const auto& c : cases)
    {
        for (int note = 59; note <= 63; ++note)
            keyboard->setKeyPressed (note, false);
        for (auto note : c.pressed)
            keyboard->setKeyPressed (note, true);

        const auto image = StripFixtures::render (*keyboard);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ (keyboard->getKey (59 + i).getCurrentFrame(), c.frames[i]) << "note " << 59 + i;
            EXPECT_EQ (frameAt (image, i * 10 + 5, 15), c.frames[i]) << "note " << 59 + i;
        }
    }
}

TEST (ImgKeyboard, ClickedKeysPlayIntoTheStateAndDraggingMovesTheNote)
{
    KeyboardSkin s;
    auto keyboard = s.fiveKeys();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getBounds(), juce::Rectangle<int> (5, 6, 60, 60));
    auto& state = s.parameters.getKeyboardState();
    const auto channel = keyboard->getMidiChannel();
    Mouse mouse (*keyboard);

    // A black key lies over the white ones in its upper part.
    const struct { juce::Point<int> at; int note; } presses[] = {
        { { 5, 50 }, 60 }, { { 18, 20 }, 61 }, { { 18, 50 }, 60 }, { { 30, 50 }, 62 }, { { 38, 10 }, 63 },
    };

    for (const auto& p : presses)
    {
        mouse.at (p.at);
        mouse.at (p.at, leftButton);
        EXPECT_TRUE (state.isNoteOn (channel, p.note)) << p.note;
        EXPECT_TRUE (keyboard->getKey (p.note).pressed);
        EXPECT_EQ (frameAt (StripFixtures::render (*keyboard), p.at.x, p.at.y), 1) << p.note;
        mouse.at (p.at);
        EXPECT_FALSE (state.isNoteOn (channel, p.note)) << p.note;
        EXPECT_EQ (frameAt (StripFixtures::render (*keyboard), p.at.x, p.at.y), 0) << p.note;
    }

    // Dragging from C to D releases C and presses D.
    mouse.at ({ 5, 50 });
    mouse.at ({ 5, 50 }, leftButton);
    mouse.at ({ 30, 50 }, leftButton);
    EXPECT_FALSE (state.isNoteOn (channel, 60));
    EXPECT_TRUE (state.isNoteOn (channel, 62));
    EXPECT_FALSE (keyboard->getKey (60).pressed);
    EXPECT_TRUE (keyboard->getKey (62).pressed);
    mouse.at ({ 30, 50 });
    EXPECT_FALSE (state.isNoteOn (channel, 62));
}

TEST (ImgKeyboard, NotesFromTheStateShowAfterATimerTickAndBlackKeysCastTheirShadows)
{
    KeyboardSkin s;
    auto keyboard = s.fiveKeys (R"(blackKeyShadow="shadow_10.png" blackKeyShadowOfsX="0" blackKeyShadowOfsY="3")");
    auto& state = s.parameters.getKeyboardState();

    state.noteOn (keyboard->getMidiChannel(), 63, 0.8f);
    keyboard->timerCallback();
    EXPECT_TRUE (keyboard->getKey (63).pressed);

    // The D# shadow is frame 2 x 1 + 1 = 3 while pressed, at the key's x and 3 pixels down; C#'s
    // shadow is frame 0.
    auto image = StripFixtures::render (*keyboard);
    EXPECT_EQ (frameAt (image, 34 + 1, 3 + 1), 3);
    EXPECT_EQ (frameAt (image, 14 + 1, 3 + 1), 0);
    EXPECT_EQ (frameAt (image, 38, 20), 1); // the pressed key itself, below its shadow

    state.noteOff (keyboard->getMidiChannel(), 63, 0.0f);
    keyboard->timerCallback();
    image = StripFixtures::render (*keyboard);
    EXPECT_EQ (frameAt (image, 34 + 1, 3 + 1), 2);
    EXPECT_EQ (frameAt (image, 38, 20), 0);
}
