#pragma once

#include "SkinLayout.h"

/** The drawings of the product skin. Every function draws in base-size coordinates and renders
    at `scale` times the pixels (1 for size "1180", 2 for "2360"), so the large art is drawn, never
    enlarged. Film strips stack their frames vertically, frame 0 at the top. */
namespace artwork
{
using skinlayout::Palette;

juce::Image knobStrip (const Palette&, int scale, bool bipolar);
juce::Image switchStrip (const Palette&, int scale);
juce::Image meterStrip (const Palette&, int scale);
juce::Image padlockStrip (const Palette&, int scale);

enum class ButtonIcon { previous, next, save, settings };
juce::Image buttonStrip (const Palette&, int scale, ButtonIcon);

juce::Image background (const Palette&, int scale);

/** What a floor plan shows of a reverb model: its room and where the four objects stand. */
struct RoomPlan
{
    float width = 0, length = 0;
    float mic1X = 0, mic1Y = 0, mic1Angle = 0, mic2X = 0, mic2Y = 0, mic2Angle = 0;
    float spk1X = 0, spk1Y = 0, spk1Angle = 0, spk2X = 0, spk2Y = 0, spk2Angle = 0;
    bool midSide = false;
};

juce::Image floorPlan (const Palette&, int scale, const RoomPlan&);

/** Draws the wordmark "KORVALIN" with its mark into an area (used by the background too). */
void drawWordmark (juce::Graphics&, const Palette&, juce::Rectangle<float> area);
} // namespace artwork
