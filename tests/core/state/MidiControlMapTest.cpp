/*
 * Feeds MIDI messages into a controller map and checks which parameter each controller drives, who
 * is notified and how learning rearranges the assignments. The map holds one parameter per
 * controller and one controller per parameter, and assign() keeps it so by moving or pushing off.
 * While learning, an incoming controller first takes the target parameter and then drives it.
 * startLearn() opens a session that stopLearn() either keeps or undoes, so most learning tests
 * compare describe() before and after that call.
 */
#include "tests/core/state/MidiControlMapFixture.h"

namespace
{
using MidiControlMapTest = MidiControlMapFixture;

TEST_F (MidiControlMapTest, ControllerValuesSetTheNormalisedValueOfTheMappedParameter)
{
    struct ChangeCounter : Parameter::Listener
    {
        void parameterChanged (Parameter&) override { ++changes; }
        int changes = 0;
    } counter;

    auto& fx = param ("FX");
    fx.addListener (&counter);
    map.assign (&fx, 7);

    // The normalised value is the controller value divided by 127, then spread over the range 0 to
    // 100 of FX: 64 gives about 0.504 and so about 50.4. FX starts at 50 and each case differs
    // from the value before it, which is why exactly three changes are counted.
    const struct { int controllerValue; float normalised; float value; } cases[] = {
        { 0, 0.0f, 0.0f },
        { 127, 1.0f, 100.0f },
        { 64, 64.0f / 127.0f, 6400.0f / 127.0f },
    };

    for (const auto& c : cases)
    {
        moveController (7, c.controllerValue);
        EXPECT_FLOAT_EQ (fx.getNormalisedValue(), c.normalised) << c.controllerValue;
        EXPECT_NEAR (fx.getValue(), c.value, 1.0e-3f) << c.controllerValue;
    }

    EXPECT_EQ (counter.changes, 3) << "the parameter's own listeners hear controller changes";
    // The counter is local to this test while the parameter belongs to the fixture and outlives
    // it.
    fx.removeListener (&counter);
}

TEST_F (MidiControlMapTest, MessagesThatReachNoParameterChangeNothing)
{
    auto& fx = param ("FX");
    map.assign (&fx, 7);
    const float before = fx.getNormalisedValue();

    moveController (8, 127);                                                  // empty slot
    map.handleMidiMessage (juce::MidiMessage (0xb0, 200, 127));               // controller number above 127
    // The note number equals the mapped controller number, so only the message type can keep it
    // from FX.
    map.handleMidiMessage (juce::MidiMessage::noteOn (1, 7, (juce::uint8) 127)); // not a controller

    EXPECT_EQ (fx.getNormalisedValue(), before);
    EXPECT_EQ (describe(), "7:FX");
}

TEST_F (MidiControlMapTest, ListenersHearEveryControllerChangeLastAddedFirst)
{
    struct Recorder : MidiControlMap::Listener
    {
        // Keeps a reference to the log, so both recorders write into one list and the order of
        // their calls becomes visible.
        Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
        void midiControlChanged (MidiControlMap&, Parameter& p) override { log.add (name + ":" + p.name); }
        juce::StringArray& log;
        juce::String name;
    };

    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    ASSERT_TRUE (map.addListener (&first));
    ASSERT_TRUE (map.addListener (&second));

    map.assign (&param ("Width"), 3);
    moveController (3, 10);
    // Controller 4 holds no parameter, so it must add nothing to the log.
    moveController (4, 10);
    EXPECT_EQ (log.joinIntoString (" "), "second:Width first:Width");

    map.removeListener (&second);
    log.clear();
    moveController (3, 20);
    EXPECT_EQ (log.joinIntoString (" "), "first:Width");
}

TEST_F (MidiControlMapTest, AParameterSitsOnOneControllerAndAControllerHoldsOneParameter)
{
    auto& fx = param ("FX");
    auto& width = param ("Width");

    EXPECT_EQ (map.assign (&fx, -1), -1) << "clearing an unassigned parameter";
    EXPECT_EQ (describe(), "");

    // assign() answers with the controller the parameter had before the call, or -1 if it had
    // none. FX therefore gives -1, then 5, then 5 again as it moves to 9.
    EXPECT_EQ (map.assign (&fx, 5), -1);
    EXPECT_EQ (map.assign (&fx, 5), 5) << "assigning the same controller again";
    EXPECT_EQ (map.assign (&fx, 9), 5) << "moving returns the old controller";
    EXPECT_EQ (describe(), "9:FX");

    // The answer concerns Width, which had no controller, and says nothing about FX being
    // displaced. A caller who needs to know that has to look up controller 9 beforehand.
    EXPECT_EQ (map.assign (&width, 9), -1);
    EXPECT_EQ (describe(), "9:Width") << "the newcomer pushes the old parameter off";
    EXPECT_EQ (map.getControllerOf (&fx), -1);

    // 128 is one past the last controller. It is not treated like -1, which would clear the
    // assignment; Width stays on 9 and that is the answer.
    EXPECT_EQ (map.assign (&width, 128), 9) << "an impossible controller changes nothing";
    EXPECT_EQ (map.assign (nullptr, 3), -1);
    EXPECT_EQ (describe(), "9:Width");

    EXPECT_EQ (map.assign (&width, -1), 9);
    EXPECT_EQ (describe(), "");
}

//==================================================================================================
TEST_F (MidiControlMapTest, LearningFollowsTheLatestControllerAndGivesDisplacedParametersBack)
{
    auto& p = param ("FX");
    auto& q = param ("Width");
    map.assign (&p, 5);
    map.assign (&q, 7);

    map.startLearn (&p);
    moveController (7, 127);
    EXPECT_EQ (describe(), "7:FX") << "P moves to 7, 5 is empty and Q is off";
    EXPECT_FLOAT_EQ (p.getNormalisedValue(), 1.0f) << "the learning controller drives the target at once";

    // Learning remembers who sat on the controller it took. When FX leaves 7 for 9, Width gets 7
    // back, so only the controller used last costs another parameter its place.
    moveController (9, 0);
    EXPECT_EQ (describe(), "7:Width 9:FX") << "Q returns to 7 when P moves on";

    moveController (9, 64);
    EXPECT_EQ (describe(), "7:Width 9:FX") << "the same controller again changes no slot";
}

TEST_F (MidiControlMapTest, StoppingLearningKeepsOrRestoresTheMap)
{
    auto& p = param ("FX");
    auto& q = param ("Width");

    // Both passes make the same moves, 5 to 7 to 9. Accepting keeps FX on 9 with Width back on 7,
    // while refusing restores the map from before startLearn(), with FX on 5.
    for (const bool accept : { true, false })
    {
        map.assign (&p, 5);
        map.assign (&q, 7);
        map.startLearn (&p);
        moveController (7, 1);
        moveController (9, 1);
        map.stopLearn (accept);

        EXPECT_EQ (map.getLearnTarget(), nullptr);
        EXPECT_EQ (describe(), accept ? "7:Width 9:FX" : "5:FX 7:Width") << "accept " << (int) accept;

        // The target is gone, so controller 9 may drive whatever it holds but must not move FX to
        // itself.
        moveController (9, 127);
        EXPECT_EQ (describe(), accept ? "7:Width 9:FX" : "5:FX 7:Width") << "no learning after the stop";
        // Empties the map so that the second pass starts from the same state as the first.
        map.assign (&p, -1);
        map.assign (&q, -1);
    }
}

TEST_F (MidiControlMapTest, ChangingTheLearnTargetKeepsTheBackupOfTheFirstTarget)
{
    auto& p = param ("FX");
    auto& r = param ("Depth");
    map.assign (&r, 2);

    map.startLearn (&p);
    moveController (7, 1);
    // A new target within a running session must not take a new backup. If it did, the undo below
    // would give "2:Depth 7:FX" and keep the assignment made for the first target.
    map.startLearn (&r);
    moveController (9, 1);
    EXPECT_EQ (describe(), "7:FX 9:Depth");

    map.stopLearn (false);
    EXPECT_EQ (describe(), "2:Depth");
}

TEST_F (MidiControlMapTest, EachLearningStartsCleanSoAParameterNeverEndsOnTwoControllers)
{
    auto& p = param ("FX");
    auto& q = param ("Width");
    map.assign (&q, 7);

    map.startLearn (&p);
    moveController (7, 1); // P takes 7, Q is pushed off
    map.stopLearn (true);

    // This happens between two sessions, so 3 is part of the state that the second one has to
    // restore.
    map.assign (&p, 3); // the user moves P by hand

    map.startLearn (&p);
    // Leaving 3 for 9 must not bring Width back to 7. The record of displaced parameters belongs
    // to one session and was closed by the accepting stop.
    moveController (9, 1);
    EXPECT_EQ (describe(), "9:FX") << "P leaves 3; 7 stays empty because Q was displaced by an earlier learning";

    // The backup is the one taken at the second start. The one from the first start would bring
    // back "7:Width".
    map.stopLearn (false);
    EXPECT_EQ (describe(), "3:FX");
}

TEST_F (MidiControlMapTest, LearnCallbacksRunOnlyWhenSomethingStartsOrStops)
{
    int started = 0, stopped = 0;
    map.onLearnStarted = [&] { ++started; };
    map.onLearnStopped = [&] { ++stopped; };

    // Neither call has anything to act on: no learning is running, and a null target starts none.
    map.stopLearn (true);
    map.startLearn (nullptr);
    EXPECT_EQ (started + stopped, 0);

    map.startLearn (&param ("FX"));
    // Changing the target counts as another start but not as a stop, which gives two starts and
    // one stop. The second stopLearn() finds nothing running and stays silent.
    map.startLearn (&param ("Width"));
    map.stopLearn (false);
    map.stopLearn (false);
    EXPECT_EQ (started, 2);
    EXPECT_EQ (stopped, 1);
}
} // namespace
