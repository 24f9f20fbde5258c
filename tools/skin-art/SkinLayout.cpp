/*
 * Builds the two colour palettes and the one layout that all themes and sizes share, each on first
 * use, and hands them out as const references. makeLayout places the header, room, model and
 * output areas by fixed base-size coordinates, then lets addCard work out the rows of equal slots.
 * The character card repeats addCard's arithmetic for text fields, so its captions line up with
 * the card beside it. Nothing here is scaled; that is left to whoever reads the layout.
 */
#include "SkinLayout.h"

namespace skinlayout
{
namespace
{
// Sets the alpha byte, so 0xE9E6E1 becomes 0xFFE9E6E1. Without it the colour would have alpha 0
// and be fully transparent.
juce::Colour rgb (juce::uint32 value) { return juce::Colour (0xff000000u | value); }

// The fields are set one by one, so a colour added to Palette must be set here and in makeDark
// too. themeName also feeds the document id, which changes if the theme is renamed.
Palette makeDefault()
{
    Palette p;
    p.themeName = "Default";
    p.background = rgb (0xE9E6E1);
    p.panel = rgb (0xF6F4F1);
    p.hairline = rgb (0xC9C4BC);
    p.text = rgb (0x2B2B2B);
    p.caption = rgb (0x6B665F);
    p.well = rgb (0xEAE7E2);
    p.track = rgb (0xDAD5CD);
    p.knobTop = rgb (0x55595F);
    p.knobEdge = rgb (0x26282B);
    p.knobRim = rgb (0x16171A);
    p.buttonTop = rgb (0xFFFFFF);
    p.buttonBottom = rgb (0xECE9E4);
    p.ledOff = rgb (0xCFC9C0);
    p.meterOff = rgb (0xDEDAD3);
    p.accent = rgb (0xF25E0D);
    return p;
}

// The accent is the same as in the default theme. Track shares its value with hairline, and
// meterOff with buttonTop, though the default theme keeps these apart; a change to one of a pair
// does not carry over to the other.
Palette makeDark()
{
    Palette p;
    p.themeName = "Dark";
    p.background = rgb (0x1C1D20);
    p.panel = rgb (0x27292D);
    p.hairline = rgb (0x3A3D42);
    p.text = rgb (0xD9D9D9);
    p.caption = rgb (0x9A9DA3);
    p.well = rgb (0x1F2023);
    p.track = rgb (0x3A3D42);
    p.knobTop = rgb (0x5E6268);
    p.knobEdge = rgb (0x303236);
    p.knobRim = rgb (0x141517);
    p.buttonTop = rgb (0x34373C);
    p.buttonBottom = rgb (0x2A2C30);
    p.ledOff = rgb (0x4A4D52);
    p.meterOff = rgb (0x34373C);
    p.accent = rgb (0xF25E0D);
    return p;
}

// Distance from a card's top edge to its knobs. addCard and the character card both use it, which
// keeps their contents on one line.
constexpr int knobTopInCard = 30;
constexpr int captionGap = 4;
constexpr int captionHeight = 14;

// parameter ends up in the document as the control's binding, while caption is only the label
// text, so the two may differ.
struct Slot
{
    ControlKind kind;
    const char* parameter;
    const char* caption;
};

// A card of equal slots, one control centred in each; every caption of a row on one line.
void addCard (Layout& layout, const char* title, juce::Rectangle<int> bounds, std::initializer_list<Slot> slots)
{
    // The slot count is a divisor below, so a card needs at least one slot. Integer division drops
    // the remainder: 290 wide with three slots gives 96 each and leaves 2 pixels free at the right
    // edge.
    layout.cards.push_back ({ title, bounds });
    const auto slotWidth = bounds.getWidth() / (int) slots.size();
    const auto knobTop = bounds.getY() + knobTopInCard;
    const auto captionTop = knobTop + knobSize + captionGap;
    int index = 0;

    for (const auto& slot : slots)
    {
        // Middle of the slot: for the card at x 576 with slots of 96, the centres are 624, 720 and
        // 816.
        const auto centreX = bounds.getX() + slotWidth * index + slotWidth / 2;
        Control control { slot.kind, slot.parameter, slot.caption, {}, {} };

        // A switch is centred within the height of a knob, so it sits level with the knobs beside
        // it and the caption line stays the same for both kinds.
        if (slot.kind == ControlKind::toggle)
            control.bounds = { centreX - switchWidth / 2, knobTop + (knobSize - switchHeight) / 2, switchWidth, switchHeight };
        else
            control.bounds = { centreX - knobSize / 2, knobTop, knobSize, knobSize };

        // Spans the whole slot, so neighbouring captions touch but never overlap.
        control.captionBounds = { centreX - slotWidth / 2, captionTop, slotWidth, captionHeight };
        // The order of these calls is the order in which the controls appear in the document.
        layout.controls.push_back (control);
        ++index;
    }
}

Layout makeLayout()
{
    Layout l;
    const auto knob = ControlKind::knob;
    const auto bipolar = ControlKind::bipolarKnob;
    const auto toggle = ControlKind::toggle;

    // The header is placed by hand, except that settings is measured from the right edge and keeps
    // its 16 pixel margin if baseWidth changes.
    l.wordmark = { 16, 0, 300, headerHeight };
    l.presetPrevious = { 370, 12, smallButtonSize, smallButtonSize };
    l.presetName = { 398, 12, 320, 24 };
    l.presetNext = { 722, 12, smallButtonSize, smallButtonSize };
    l.presetSave = { 754, 12, saveButtonWidth, smallButtonSize };
    l.settings = { baseWidth - 16 - smallButtonSize, 12, smallButtonSize, smallButtonSize };

    // The room plan fills the left card, square, so a square room shows without scrolling.
    l.cards.push_back ({ "ROOM", { 16, 64, 544, 560 } });
    // Leaves 16 pixels to the card's left and right edges, 36 above and 12 below.
    l.roomView = { 32, 100, 512, 512 };

    // The panel and its card share one rectangle. The image and name below are in editor
    // coordinates, not relative to the panel.
    l.modelPanel = { 576, 64, 224, 200 };
    l.cards.push_back ({ "REVERB MODEL", l.modelPanel });
    l.modelImage = { 584, 96, modelImageWidth, modelImageHeight };
    l.modelName = { 584, 240, modelImageWidth, 20 };

    const juce::Rectangle<int> output { 808, 64, 356, 200 };
    l.cards.push_back ({ "OUTPUT", output });
    // The knob rectangles are copied into the controls below, so they must be final before those
    // lines. Knobs and captions are both 128 apart; moving a knob means moving its caption by the
    // same amount.
    l.fx = { 848, 104, knobSize, knobSize };
    l.padlock = { 906, 98, padlockSize, padlockSize };
    l.outputVolume = { 976, 104, knobSize, knobSize };
    l.controls.push_back ({ knob, "FX", "DRY / WET", l.fx, { 816, 164, 120, captionHeight } });
    l.controls.push_back ({ knob, "Output Volume", "VOLUME", l.outputVolume, { 944, 164, 120, captionHeight } });
    l.leftMeter = { 1116, 84, meterWidth, meterHeight };
    l.rightMeter = { 1128, 84, meterWidth, meterHeight };
    l.captions.push_back ({ "L", { 1112, 246, 16, 12 } });
    l.captions.push_back ({ "R", { 1124, 246, 16, 12 } });

    // The cards keep gaps of 8: this one ends at x 866 and the next starts at 874, and the row
    // ends at y 384 with the next at 392. The last row ends at 624, level with the room card.
    addCard (l, "EARLY", { 576, 272, 290, 112 },
             { { knob, "Predelay Early", "PREDELAY" }, { knob, "Early Volume", "VOLUME" }, { bipolar, "Early Balance", "BALANCE" } });
    addCard (l, "LATE", { 874, 272, 290, 112 },
             { { knob, "Predelay Late", "PREDELAY" }, { knob, "Late Volume", "VOLUME" }, { bipolar, "Late Balance", "BALANCE" } });
    addCard (l, "DIRECT", { 576, 392, 224, 112 },
             { { knob, "Direct Volume", "VOLUME" }, { bipolar, "Direct Balance", "BALANCE" } });
    addCard (l, "TILT EQ", { 808, 392, 356, 112 },
             { { toggle, "Tilt EQ Active", "ACTIVE" }, { knob, "Tilt EQ Freq", "FREQ" }, { bipolar, "Tilt EQ Slope", "SLOPE" } });
    addCard (l, "LOW CUT", { 808, 512, 356, 112 },
             { { toggle, "Low Cut Mid", "MID" }, { toggle, "Low Cut Side", "SIDE" }, { knob, "Low Cut Freq", "FREQ" } });

    // The room's description texts, in the card below the model they describe.
    const juce::Rectangle<int> character { 576, 512, 224, 112 };
    l.cards.push_back ({ "CHARACTER", character });
    // 224 / 3 gives slots of 74, with centres at 613, 687 and 761.
    const auto slotWidth = character.getWidth() / 3;
    const auto fieldTop = character.getY() + knobTopInCard + (knobSize - 24) / 2;
    const auto captionTop = character.getY() + knobTopInCard + knobSize + captionGap;
    const auto slotCentre = [&] (int i) { return character.getX() + slotWidth * i + slotWidth / 2; };

    // The two config fields share the first slot: the left one covers 586 to 612 and the right one
    // starts at 614, a gap of 2 around the centre at 613. That is why four fields need only three
    // captions.
    l.roomFields.push_back ({ "ReverbConfigL", { slotCentre (0) - 27, fieldTop, 26, 24 } });
    l.roomFields.push_back ({ "ReverbConfigR", { slotCentre (0) + 1, fieldTop, 26, 24 } });
    l.roomFields.push_back ({ "RoomScattering", { slotCentre (1) - 32, fieldTop, 64, 24 } });
    l.roomFields.push_back ({ "RoomDamping", { slotCentre (2) - 32, fieldTop, 64, 24 } });
    const char* fieldCaptions[] = { "CONFIG", "SCATTER", "DAMPING" };
    for (int i = 0; i < 3; ++i)
        l.captions.push_back ({ fieldCaptions[i], { slotCentre (i) - slotWidth / 2, captionTop, slotWidth, captionHeight } });

    return l;
}
} // namespace

// Default comes first and Dark second; both are built on the first call and live until the program
// ends.
const std::vector<Palette>& getPalettes()
{
    static const std::vector<Palette> palettes { makeDefault(), makeDark() };
    return palettes;
}

const Layout& getLayout()
{
    static const Layout layout = makeLayout();
    return layout;
}
} // namespace skinlayout
