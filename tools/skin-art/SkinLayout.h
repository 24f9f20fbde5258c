#pragma once

#include <vector>

#include <juce_graphics/juce_graphics.h>

/** The product skin's layout at its base size (1180 x 640) and its two colour themes. The art
    (backgrounds with the cards, group titles and captions) and the GUI documents (the widgets)
    are both made from this one table, so a caption can never drift away from its knob. The large
    size is the same layout with every coordinate doubled. */
namespace skinlayout
{
constexpr int baseWidth = 1180;
constexpr int baseHeight = 640;
constexpr int headerHeight = 48;
constexpr int knobSize = 56;
constexpr int knobFrames = 128;
constexpr int meterWidth = 8;
constexpr int meterHeight = 160;
constexpr int meterFrames = 64;
constexpr int switchWidth = 44;
constexpr int switchHeight = 24;
constexpr int smallButtonSize = 24;
constexpr int saveButtonWidth = 52;
constexpr int padlockSize = 24;
constexpr int modelImageWidth = 208;
constexpr int modelImageHeight = 140;

// The meter's colours change where the effect's meter curve (meterPositionOfDecibels) puts
// -12 dBFS (amber) and -3 dBFS (red).
constexpr float meterAmberFrom = 0.4f; // -12 dBFS
constexpr float meterRedFrom = 0.7f;   // -3 dBFS

struct Palette
{
    juce::String themeName;
    juce::Colour background, panel, hairline, text, caption;
    juce::Colour well;          // inset fields: the preset name, the model name, the room texts
    juce::Colour track;         // the unlit part of a knob's arc
    juce::Colour knobTop, knobEdge, knobRim;
    juce::Colour buttonTop, buttonBottom;
    juce::Colour ledOff, meterOff;
    juce::Colour accent;
};

const std::vector<Palette>& getPalettes();

enum class ControlKind { knob, bipolarKnob, toggle };

struct Control
{
    ControlKind kind;
    juce::String parameter;
    juce::String caption;
    juce::Rectangle<int> bounds;        // the widget itself
    juce::Rectangle<int> captionBounds; // drawn by the art, under the widget
};

struct Card
{
    juce::String title;
    juce::Rectangle<int> bounds;
};

/** A text field whose caption the art draws and whose value a TextDisplay shows. */
struct Field
{
    juce::String name;      // the component name the editor looks up
    juce::Rectangle<int> bounds;
};

struct Caption
{
    juce::String text;
    juce::Rectangle<int> bounds;
};

struct Layout
{
    std::vector<Card> cards;
    std::vector<Control> controls;
    std::vector<Field> roomFields;
    std::vector<Caption> captions; // captions that belong to no single control

    juce::Rectangle<int> roomView;
    juce::Rectangle<int> presetPrevious, presetName, presetNext, presetSave, settings;
    juce::Rectangle<int> modelPanel, modelImage, modelName;
    juce::Rectangle<int> fx, padlock, outputVolume, leftMeter, rightMeter;
    juce::Rectangle<int> wordmark;
};

const Layout& getLayout();
} // namespace skinlayout
