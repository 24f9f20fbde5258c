/*
 * Pins down how two-state and whole-number parameters turn texts, numbers and positions from 0 to
 * 1 into a state and back, and how MIDI note names and key colours are worked out. Each test
 * builds its own parameters, drives them through the setters and reads the outcome through the
 * getters, so nothing carries over between tests. A text that names no known state or item is read
 * by its leading number, which enum and note parameters take as a position, not as an index.
 */
#include "core/parameters/BoolParameter.h"
#include "core/parameters/EnumParameter.h"
#include "core/parameters/NoteParameter.h"
#include "tests/core/parameters/CountingListener.h"

#include <gtest/gtest.h>

#include <limits>

TEST (TwoStateParameters, each_kind_reads_its_own_words_and_falls_back_to_a_number)
{
    struct Case { const char* kind; const char* text; bool expected; const char* shown; };
    // The bool words match by exact case: "On" is no word and holds no number, so it reads as 0
    // and gives false. The state words ignore case, so "oFF" gives Off. "YES" is no answer word
    // and ends as no, although "true" is accepted and shown as yes.
    const Case cases[] = {
        { "bool", "on", true, "true" },
        { "bool", "On", false, "false" },
        { "bool", "yes", true, "true" },
        { "bool", "Yes", false, "false" },
        { "bool", "0.7", true, "true" },
        { "bool", "", false, "false" },
        { "state", "On", true, "On" },
        { "state", "ON", true, "On" },
        { "state", "oFF", false, "Off" },
        { "state", "true", true, "On" },
        { "answer", "no", false, "no" },
        { "answer", "true", true, "yes" },
        { "answer", "YES", false, "no" },
        { "logic", "0.7", true, "1" },
        { "logic", "1", true, "1" },
        { "logic", "off", false, "0" },
    };

    for (const auto& c : cases)
    {
        const juce::String kind (c.kind);
        std::unique_ptr<BoolParameter> p;
        if (kind == "bool")        p = std::make_unique<BoolParameter> (1, "B", c.text);
        else if (kind == "state")  p = std::make_unique<StateParameter> (1, "B", c.text);
        else if (kind == "answer") p = std::make_unique<AnswerParameter> (1, "B", c.text);
        else                       p = std::make_unique<LogicParameter> (1, "B", c.text);

        EXPECT_EQ (p->getBoolValue(), c.expected) << c.kind << " constructed from " << c.text;
        EXPECT_EQ (p->getText(), c.shown) << c.kind << " " << c.text;

        // The text form reads back to the same state.
        p->setBoolValue (! c.expected, false);
        // The state was flipped just before, so this reads the word opposite to the one checked
        // above: in a row that gave On, the text is Off.
        p->setValueFromText (p->getText(), false);
        EXPECT_EQ (p->getBoolValue(), ! c.expected) << c.kind << " round trip";
    }
}

TEST (TwoStateParameters, numeric_setters_follow_the_two_state_rules)
{
    BoolParameter p (1, "B", false);
    // Positions switch on from 0.5 inclusive, so 0.4999 is off. setValue follows another rule: it
    // takes 0.3 as on, and the position then reads exactly 1.
    p.setNormalisedValue (0.5f, false);
    EXPECT_TRUE (p.getBoolValue());
    p.setNormalisedValue (0.4999f, false);
    EXPECT_FALSE (p.getBoolValue());
    p.setValue (0.3f, false);
    EXPECT_TRUE (p.getBoolValue());
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);
    p.setIntValue (0, false);
    EXPECT_EQ (p.getValue(), 0.0f);
    p.setNormalisedValue (std::numeric_limits<float>::quiet_NaN(), false);
    EXPECT_FALSE (p.getBoolValue());

    CountingListener listener;
    p.addListener (&listener);
    p.setBoolValue (false, true);
    EXPECT_EQ (listener.changes, 0);
    p.setBoolValue (true, true);
    EXPECT_EQ (listener.changes, 1);
}

TEST (IntParameters, values_are_clamped_and_read_as_leading_integers)
{
    IntParameter p (1, "I", 0, 10, 15);
    EXPECT_EQ (p.getIntValue(), 10);
    p.setValueFromText ("7abc", false);
    EXPECT_EQ (p.getIntValue(), 7);
    p.setValueFromText ("abc", false);
    EXPECT_EQ (p.getIntValue(), 0);
    EXPECT_FALSE (p.getBoolValue());
    p.setBoolValue (true, false);
    EXPECT_EQ (p.getIntValue(), 10);
    EXPECT_TRUE (p.getBoolValue());
    // Floats are clamped to the range and cut toward zero: 7.9 gives 7, whereas a position would
    // round.
    p.setValue (-3.9f, false);
    EXPECT_EQ (p.getIntValue(), 0);
    p.setValue (7.9f, false);
    EXPECT_EQ (p.getIntValue(), 7);
}

TEST (IntParameters, normalised_positions_round_half_up)
{
    // 0.5 * 3 = 1.5 rounds up to 2, 0.49 * 3 = 1.47 gives 1, and position 7 is limited to the top.
    IntParameter p (1, "I", 0, 3, 0);
    p.setNormalisedValue (0.5f, false);
    EXPECT_EQ (p.getIntValue(), 2);
    p.setNormalisedValue (0.49f, false);
    EXPECT_EQ (p.getIntValue(), 1);
    p.setNormalisedValue (7.0f, false);
    EXPECT_EQ (p.getIntValue(), 3);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f);
}

TEST (IntParameters, the_full_int_range_and_a_single_value_range_map_without_overflow)
{
    constexpr int lowest = std::numeric_limits<int>::min();
    constexpr int highest = std::numeric_limits<int>::max();

    // The width of this range, 4294967295, does not fit in an int, so the mapping cannot subtract
    // the bounds as ints. Zero lies 2147483648 steps above the lowest value, hence a position of
    // about 0.5. The ends must come back exactly, since a step past either has no int.
    IntParameter full (1, "Full", lowest, highest, 0);
    EXPECT_NEAR (full.getNormalisedValue(), 0.5f, 1.0e-6f);
    full.setNormalisedValue (1.0f, false);
    EXPECT_EQ (full.getIntValue(), highest);
    EXPECT_EQ (full.getNormalisedValue(), 1.0f);
    full.setNormalisedValue (0.0f, false);
    EXPECT_EQ (full.getIntValue(), lowest);
    EXPECT_EQ (full.getNormalisedValue(), 0.0f);

    // The width is zero, so dividing by it would give NaN; the position reads as 0 instead.
    IntParameter single (2, "Single", 4, 4, 4);
    EXPECT_EQ (single.getNormalisedValue(), 0.0f);
    single.setNormalisedValue (1.0f, false);
    EXPECT_EQ (single.getIntValue(), 4);
}

TEST (IntParameters, moving_a_bound_announces_a_value_that_moves)
{
    IntParameter p (1, "I", 0, 10, 8);
    CountingListener listener;
    p.addListener (&listener);

    // A maximum below the minimum of 0 leaves the value alone, and 9 leaves 8 where it is. The
    // limit of 5 then pulls 8 down to 5, which is announced once.
    p.setMaximum (-1); // would cross the minimum
    p.setMaximum (9);
    EXPECT_EQ (p.getIntValue(), 8);
    EXPECT_EQ (listener.changes, 0);
    p.setMaximum (5);
    EXPECT_EQ (p.getIntValue(), 5);
    EXPECT_EQ (listener.changes, 1);
    p.setMinimum (6); // would cross the maximum
    EXPECT_EQ (p.getMinimum(), 0);
}

TEST (EnumParameters, items_select_by_exact_name_and_other_texts_read_as_positions)
{
    EnumParameter p (1, "Type", "Omni;Cardoid;Bidirect;Shotgun", "Cardoid");
    EXPECT_EQ (p.getIntValue(), 1);
    EXPECT_EQ (p.getMinimum(), 0);
    EXPECT_EQ (p.getMaximum(), 3);
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f / 3.0f);
    EXPECT_EQ (p.getText(), "Cardoid");

    // Names must match in case, so this is read as a number, finds none and lands on position 0,
    // Omni.
    p.setValueFromText ("cardoid", false);
    EXPECT_EQ (p.getIntValue(), 0);
    // This is position 1, the top of the range, so it selects the last item rather than item 1.
    p.setValueFromText ("1", false);
    EXPECT_EQ (p.getText(), "Shotgun");

    // NaN says nothing about the item: the one selected stays.
    p.setValueFromText ("nan", false);
    EXPECT_EQ (p.getText(), "Shotgun");
}

TEST (EnumParameters, item_lists_of_zero_one_and_repeated_names)
{
    EnumParameter none (1, "None", "", "");
    EXPECT_EQ (none.getNumItems(), 0);
    EXPECT_EQ (none.getText(), "");

    EnumParameter one (2, "One", "Only", "Only");
    EXPECT_EQ (one.getMaximum(), 0);
    EXPECT_EQ (one.getNormalisedValue(), 0.0f);
    one.setNormalisedValue (1.0f, false);
    EXPECT_EQ (one.getText(), "Only");

    // The closing semicolon adds an empty fourth item, and a repeated name selects its first
    // place, 0 and not 2.
    EnumParameter repeated (3, "Rep", "a;b;a;", "a");
    EXPECT_EQ (repeated.getNumItems(), 4);
    EXPECT_EQ (repeated.getItems()[3], "");
    EXPECT_EQ (repeated.getIntValue(), 0);
}

TEST (EnumParameters, a_clone_keeps_items_and_value_under_a_new_identity)
{
    EnumParameter source (1, "Quality", "Low;Mid;High", "High");
    std::unique_ptr<Parameter> copy (source.clone (9, "Quality Copy"));
    auto* enumCopy = dynamic_cast<EnumParameter*> (copy.get());
    ASSERT_NE (enumCopy, nullptr);
    EXPECT_EQ (enumCopy->index, 9);
    EXPECT_EQ (enumCopy->name, "Quality Copy");
    EXPECT_EQ (enumCopy->getText(), "High");
    EXPECT_EQ (enumCopy->getItemsText(), "Low;Mid;High");

    source.setIntValue (0, false);
    copy->copyValueFrom (source, true);
    EXPECT_EQ (copy->getText(), "Low");
}

TEST (NoteParameters, notes_read_and_show_as_names)
{
    // The number is 12 * octave plus the semitones above C: A-5 is 60 + 9 = 69 and C#4 is 48 + 1 =
    // 49.
    NoteParameter p (1, "Note", "A-5");
    EXPECT_EQ (p.getIntValue(), 69);
    EXPECT_EQ (p.getText(), "A-5");
    p.setValueFromText ("C#4", false);
    EXPECT_EQ (p.getIntValue(), 49);
    // Numbers are positions: 0.5 * 127 = 63.5 rounds to 64, and 60 is limited to the top, giving
    // 127 and not note 60.
    p.setValueFromText ("0.5", false);
    EXPECT_EQ (p.getIntValue(), 64);
    p.setValueFromText ("60", false);
    EXPECT_EQ (p.getIntValue(), 127);

    NoteParameter invalid (2, "Note", "middle C");
    EXPECT_EQ (invalid.getIntValue(), 0);
}

TEST (MidiNotes, names_and_numbers_round_trip_and_reject_malformed_names)
{
    for (int note = 0; note <= 127; ++note)
        EXPECT_EQ (getMidiNoteNumber (getMidiNoteName (note)), note) << note;

    EXPECT_EQ (getMidiNoteName (0), "C-0");
    EXPECT_EQ (getMidiNoteName (1), "C#0");
    EXPECT_EQ (getMidiNoteName (60), "C-5");
    // The octave takes one character, so octave 10 is written H: 127 = 12 * 10 + 7, a G.
    EXPECT_EQ (getMidiNoteName (127), "G-H");
    EXPECT_EQ (getMidiNoteName (128), "");
    EXPECT_EQ (getMidiNoteName (-1), "");

    EXPECT_EQ (getMidiNoteNumber ("c-4"), -1);
    EXPECT_EQ (getMidiNoteNumber ("C-44"), -1);
    EXPECT_EQ (getMidiNoteNumber ("H-4"), -1);
    EXPECT_EQ (getMidiNoteNumber ("C+4"), -1);
    // E has no black key above it, so its sharp reads as plain E. The two names below are well
    // formed but would be 128 and 129, so they are limited to 127 instead of rejected with -1.
    EXPECT_EQ (getMidiNoteNumber ("E#4"), getMidiNoteNumber ("E-4"));
    EXPECT_EQ (getMidiNoteNumber ("G#H"), 127);
    EXPECT_EQ (getMidiNoteNumber ("A-H"), 127);
}

TEST (MidiNotes, key_classes_for_the_keyboard)
{
    // One octave from C as the keyboard draws it: the black keys and their places among the five.
    struct Key { int note; bool black; int blackIndex; };
    const Key octave[] = { { 60, false, -1 }, { 61, true, 0 }, { 62, false, -1 }, { 63, true, 1 },
                           { 64, false, -1 }, { 65, false, -1 }, { 66, true, 2 }, { 67, false, -1 },
                           { 68, true, 3 }, { 69, false, -1 }, { 70, true, 4 }, { 71, false, -1 },
                           { -1, false, -1 }, { -2, true, 4 } }; // below 0 the octave continues: B, A#
    // In C++ -1 % 12 is -1, so notes below 0 need wrapping into the octave: -2 becomes 10, the A#.
    for (const auto& key : octave)
    {
        EXPECT_EQ (isBlackKey (key.note), key.black) << key.note;
        EXPECT_EQ (getBlackKeyIndex (key.note), key.blackIndex) << key.note;
    }

    // Both ends of the searched range count: from 1 to 1 there is just C#, so no white key is
    // found and -1 comes back.
    EXPECT_EQ (findFirstWhiteKey (1, 1), -1);
    EXPECT_EQ (findFirstWhiteKey (1, 3), 2);
    EXPECT_EQ (findFirstBlackKey (0, 5), 1);
    EXPECT_EQ (findFirstBlackKey (5, 4), -1);
    EXPECT_EQ (findFirstBlackKey (64, 65), -1);
    // At the end of the int range: 2147483646 is an F sharp (2147483646 = 12 * 178956970 + 6),
    // so the first white key is the G after it, the last int.
    EXPECT_EQ (findFirstWhiteKey (std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()),
               std::numeric_limits<int>::max());
    EXPECT_EQ (findFirstBlackKey (std::numeric_limits<int>::max() - 1, std::numeric_limits<int>::max()),
               std::numeric_limits<int>::max() - 1);
}
