#pragma once

#include "core/parameters/Parameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/state/MidiControlMap.h"

#include <gtest/gtest.h>

/** A small parameter table and a map named "Test Plugin" over it. The built-in parameters
    ("Settings", "Preset Save", ...) come with the manager. */
class MidiControlMapFixture : public ::testing::Test
{
protected:
    static constexpr const char* table = R"(<?xml version="1.0" encoding="UTF-8"?>
<PluginParameters application="Test Plugin">
  <param index="0" name="FX" type="float" min="0." max="100." value="50.0" auto="true"/>
  <param index="1" name="Width" type="float" min="-50." max="50." value="0.0" auto="true"/>
  <param index="2" name="Depth" type="float" min="0." max="1." value="0.5" auto="true"/>
  <param index="3" name="Mode" type="state" value="Off" auto="true"/>
</PluginParameters>)";

    MidiControlMapFixture() : manager (table, (int) std::strlen (table)), map (&manager)
    {
        manager.load();
        map.setName ("Test Plugin");
    }

    Parameter& param (const char* name)
    {
        auto* p = manager.findByName (name);
        EXPECT_NE (p, nullptr) << name;
        return *p;
    }

    void moveController (int controller, int value)
    {
        map.handleMidiMessage (juce::MidiMessage::controllerEvent (1, controller, value));
    }

    /** "CC:name" for every occupied slot, in controller order: a readable picture of the map. */
    juce::String describe() const
    {
        juce::StringArray entries;

        for (int c = 0; c < MidiControlMap::numControllers; ++c)
            if (auto* p = map.getParameterOn (c))
                entries.add (juce::String (c) + ":" + p->name);

        return entries.joinIntoString (" ");
    }

    ParameterManager manager;
    MidiControlMap map;
};
