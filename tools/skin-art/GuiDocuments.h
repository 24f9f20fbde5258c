#pragma once

#include "SkinLayout.h"

/** The product skin's GUI documents: one per theme and size, made from the shared layout. The
    repository keeps them under content/skins/<theme>/<size>/; a test checks that they still say
    what this writer says, so the layout and the art cannot part. */
namespace guidocs
{
struct Size
{
    juce::String name; // the skin size name: the editor width in pixels
    int scale;         // pixels per base-size pixel
};

const std::vector<Size>& getSizes();

constexpr const char* documentName = "Korvalin.zuntgui";

namespace images
{
constexpr const char* background = "background.png";
constexpr const char* knob = "knob_128.png";
constexpr const char* bipolarKnob = "knob_bipolar_128.png";
constexpr const char* toggle = "switch_2.png";
constexpr const char* meter = "meter_64.png";
constexpr const char* padlock = "padlock_2.png";
constexpr const char* previous = "button_previous_2.png";
constexpr const char* next = "button_next_2.png";
constexpr const char* save = "button_save_2.png";
constexpr const char* settings = "button_settings_2.png";
} // namespace images

/** The picture display finds a model's picture by its file name without the extension, which is
    the model's name. */
juce::String modelPictureFile (const juce::String& modelName);

/** The document of one theme and size; its picture display lists the pictures of the given
    reverb models. */
juce::String makeDocument (const skinlayout::Palette&, const Size&, const juce::StringArray& modelNames);
} // namespace guidocs
