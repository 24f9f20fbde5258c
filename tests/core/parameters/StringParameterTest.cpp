/*
 * Tests StringParameter, which keeps its value as text and works out the number, truth value and
 * normalised value from that text. The recording listener reads the text inside its callback, so a
 * test can tell what was already stored when the call came. Further tests cover copying, cloning
 * and reading on one thread while another one writes.
 */
#include "core/parameters/EnumParameter.h"
#include "core/parameters/StringParameter.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    struct TextRecordingListener : Parameter::Listener
    {
        void parameterChanged (Parameter& p) override { seen.add (p.getText()); }
        juce::StringArray seen;
    };
}

TEST (StringParameters, numbers_and_truth_values_are_stored_as_text)
{
    StringParameter p (1, "Name", "---");
    p.setValue (1.5f, false);
    EXPECT_EQ (p.getText(), "1.5");
    EXPECT_EQ (p.getValue(), 1.5f);
    p.setIntValue (42, false);
    EXPECT_EQ (p.getText(), "42");
    EXPECT_EQ (p.getIntValue(), 42);

    p.setBoolValue (true, false);
    EXPECT_EQ (p.getText(), "true");
    EXPECT_TRUE (p.getBoolValue());
    // "true" is not a number, so the numeric readings give 0 even though the truth value is true.
    EXPECT_EQ (p.getValue(), 0.0f);
    EXPECT_EQ (p.getNormalisedValue(), 0.0f);

    p.setNormalisedValue (2.5f, false);
    EXPECT_EQ (p.getText(), "2.5");
    // Only the reading is limited to 1; the stored text keeps the full 2.5.
    EXPECT_EQ (p.getNormalisedValue(), 1.0f);

    p.setValueFromText ("  Hall  ", false);
    EXPECT_EQ (p.getText(), "  Hall  ");
    EXPECT_FALSE (p.getBoolValue());
    EXPECT_EQ (p.getVarValue().toString(), "  Hall  ");
}

TEST (StringParameters, only_a_different_text_is_announced_and_listeners_see_it_at_once)
{
    StringParameter p (1, "Name", "Hall");
    TextRecordingListener listener;
    p.addListener (&listener);

    p.setString ("Hall", true);
    EXPECT_TRUE (listener.seen.isEmpty());
    // The comparison is case-sensitive, so "hall" counts as a change from "Hall".
    p.setString ("hall", true);
    EXPECT_EQ (listener.seen, juce::StringArray ("hall"));
}

TEST (StringParameters, copying_from_an_enum_takes_its_item_name)
{
    EnumParameter source (1, "Type", "Omni;Cardoid", "Cardoid");
    StringParameter p (2, "Name", "");
    p.copyValueFrom (source, false);
    EXPECT_EQ (p.getText(), "Cardoid");
}

TEST (StringParameters, a_clone_has_the_text_and_a_new_identity_without_listeners)
{
    StringParameter source (1, "Name", "Chamber");
    TextRecordingListener listener;
    source.addListener (&listener);

    // The caller owns what clone returns, so the unique_ptr takes it over directly.
    std::unique_ptr<Parameter> copy (source.clone (5, "Other"));
    ASSERT_NE (dynamic_cast<StringParameter*> (copy.get()), nullptr);
    EXPECT_EQ (copy->getText(), "Chamber");
    EXPECT_EQ (copy->index, 5);
    EXPECT_EQ (copy->name, "Other");
    // Changes the copy with notification on: a listener carried over from the source would record
    // "Plate".
    copy->setValueFromText ("Plate", true);
    EXPECT_TRUE (listener.seen.isEmpty());
}

TEST (StringParameters, concurrent_readers_and_writers_always_see_a_whole_text)
{
    StringParameter p (1, "Name", "first text");
    // The texts differ in length and content, so a read that mixed two of them would not be found
    // in this list.
    const juce::StringArray texts ({ "first text", "a second, longer text", "3" });
    std::atomic<bool> stop { false };

    std::thread writer ([&]
    {
        for (int i = 0; i < 20000; ++i)
            p.setString (texts[i % texts.size()], false);
        stop = true;
    });

    int reads = 0;
    while (! stop.load())
    {
        ASSERT_TRUE (texts.contains (p.getText()));
        ++reads;
    }
    writer.join();
    EXPECT_GT (reads, 0);
}
