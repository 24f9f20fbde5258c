/*
 * Turns the shared layout and one palette into the XML text of a GUI document. makeDocument walks
 * the layout and grows a tree under a PluginEditor root, while Writer multiplies each base-size
 * rectangle and font height by the size's scale, so callers pass unscaled values. The elements
 * belong to the root, and the pointers Writer hands back serve to add further attributes before
 * the tree becomes text. Ids, element order and number formatting depend on the arguments and the
 * layout alone, so equal input gives equal text.
 */
#include "GuiDocuments.h"

#include <juce_cryptography/juce_cryptography.h>

namespace guidocs
{
using namespace skinlayout;

namespace
{
constexpr const char* boldFont = "DejaVuSans-Bold.ttf";

// Gives eight hex digits with alpha first, so the opaque colour 0x2B2B2B is written as FF2B2B2B.
juce::String colourText (juce::Colour colour) { return colour.toDisplayString (true); }

/** Writes the geometry and fonts of one size: every coordinate times the size's scale. */
struct Writer
{
    // Held by reference, so the palette must outlive the Writer; makeDocument uses both within a
    // single call.
    const Palette& palette;
    int scale;

    // The parent owns the new element, so the returned pointer is valid only while the tree
    // exists. An empty name leaves the attribute out instead of writing an empty one. With
    // withSize false only the position is written, and the rectangle's width and height have no
    // effect on the document. At scale 2, { 32, 100, 512, 512 } becomes x 64, y 200, w 1024, h
    // 1024.
    juce::XmlElement* add (juce::XmlElement& parent, const char* type, const juce::String& name, juce::Rectangle<int> r,
                           bool withSize) const
    {
        auto* element = parent.createNewChildElement (type);
        if (name.isNotEmpty())
            element->setAttribute ("name", name);
        element->setAttribute ("x", r.getX() * scale);
        element->setAttribute ("y", r.getY() * scale);
        if (withSize)
        {
            element->setAttribute ("w", r.getWidth() * scale);
            element->setAttribute ("h", r.getHeight() * scale);
        }
        return element;
    }

    // The height is written as text with one decimal, so 13.0 at scale 2 gives 26.0. A height that
    // is already scaled would be enlarged twice.
    void addFont (juce::XmlElement& element, const char* file, float height) const
    {
        auto* font = element.createNewChildElement ("font");
        font->setAttribute ("name", file);
        font->setAttribute ("height", juce::String (height * (float) scale, 1));
    }

    juce::XmlElement* addText (juce::XmlElement& parent, const char* type, const juce::String& name, juce::Rectangle<int> r,
                               const char* font, float height) const
    {
        auto* element = add (parent, type, name, r, true);
        element->setAttribute ("justification", "centred");
        // No background or shadow: the text widgets draw neither unless told to.
        element->setAttribute ("txtCol", colourText (palette.text));
        addFont (*element, font, height);
        return element;
    }

    // Writes no binding itself: callers add param or toggle through the returned pointer. The
    // settings button gets neither and is identified by its name.
    juce::XmlElement* addButton (juce::XmlElement& parent, const juce::String& name, juce::Rectangle<int> r, const char* image) const
    {
        auto* element = add (parent, "ImgButton", name, r, false);
        element->setAttribute ("img", image);
        return element;
    }
};

// MD5 yields 16 bytes, exactly what a Uuid is built from. Theme and size both enter the hashed
// text, so each combination has its own id, and rewording the prefix would change them all.
juce::Uuid documentId (const juce::String& theme, const juce::String& size)
{
    // The same document always carries the same id, so regenerating it changes nothing.
    const juce::MD5 digest (("Korvalin product skin " + theme + " " + size).toUTF8());
    return juce::Uuid (digest.getChecksumDataArray());
}
} // namespace

const std::vector<Size>& getSizes()
{
    // The name is the editor width written out, so it follows baseWidth. The vector is built on
    // the first call and kept, so the returned reference stays valid.
    static const std::vector<Size> sizes { { juce::String (baseWidth), 1 }, { juce::String (baseWidth * 2), 2 } };
    return sizes;
}

juce::String modelPictureFile (const juce::String& modelName) { return modelName + ".png"; }

// The cards, captions and wordmark of the layout yield no elements here. An empty modelNames still
// produces the pictures element, just without children.
juce::String makeDocument (const Palette& palette, const Size& size, const juce::StringArray& modelNames)
{
    const auto& l = getLayout();
    const Writer w { palette, size.scale };

    juce::XmlElement root ("PluginEditor");
    root.setAttribute ("id", documentId (palette.themeName, size.name).toDashedString());
    root.setAttribute ("gui_ver", "10101");
    root.setAttribute ("application", "Korvalin");

    // This unnamed panel covers the whole editor, and the other widgets sit in its controls
    // element or in that of the model panel nested inside it.
    auto* panel = w.add (root, "Panel", "", { 0, 0, baseWidth, baseHeight }, true);
    panel->setAttribute ("background", images::background);
    auto& controls = *panel->createNewChildElement ("controls");

    // Header: presets and settings.
    // The preset buttons hold the editor's command parameters while pressed.
    w.addButton (controls, "PresetPrevious", l.presetPrevious, images::previous)->setAttribute ("param", "Preset Previous");
    // Six base pixels come off the left and right but none off the height: { 398, 12, 320, 24 }
    // becomes { 404, 12, 308, 24 } before scaling.
    auto* presetName = w.addText (controls, "PresetNameDisplay", "PresetName", l.presetName.reduced (6, 0), boldFont, 13.0f);
    presetName->setAttribute ("param", "Preset Name");
    presetName->setAttribute ("placeholder", "Default");
    w.addButton (controls, "PresetNext", l.presetNext, images::next)->setAttribute ("param", "Preset Next");
    w.addButton (controls, "PresetSave", l.presetSave, images::save)->setAttribute ("param", "Preset Save");
    w.addButton (controls, "Settings", l.settings, images::settings);

    // The room plan, bound to the room's size and the four objects.
    auto* room = w.add (controls, "RoomVisualizer", "RoomView", l.roomView, true);
    room->setAttribute ("roomWidthParam", "Room Width");
    room->setAttribute ("roomLengthParam", "Room Length");
    const std::pair<const char*, const char*> objects[] = {
        { "mic1", "Mic 1" }, { "mic2", "Mic 2" }, { "spk1", "Spk 1" }, { "spk2", "Spk 2" }
    };
    // The first string of a pair builds the attribute name and the second the parameter name, so
    // mic1 and Mic 1 give mic1XParam with the value "Mic 1 X".
    for (const auto& object : objects)
    {
        room->setAttribute (juce::String (object.first) + "XParam", juce::String (object.second) + " X");
        room->setAttribute (juce::String (object.first) + "YParam", juce::String (object.second) + " Y");
        room->setAttribute (juce::String (object.first) + "AngleParam", juce::String (object.second) + " Angle");
    }

    // The reverb model: its picture and its name with the arrows, in a panel of their own (a click
    // on the panel opens the model browser).
    auto* modelPanel = w.add (controls, "Panel", "ReverbModelPanel", l.modelPanel, true);
    auto& modelControls = *modelPanel->createNewChildElement ("controls");
    // The layout stores editor coordinates, while the panel's children are written relative to its
    // corner. The image at (584, 96) less the panel's (576, 64) gives (8, 32), which add then
    // turns into (16, 64) at scale 2. Both are base-size values, so the subtraction has to come
    // before the scaling.
    const auto inPanel = [&] (juce::Rectangle<int> r) { return r - l.modelPanel.getPosition(); };
    auto* picture = w.add (modelControls, "ImgPictureDisplay", "ReverbModelImage", inPanel (l.modelImage), true);
    auto* pictures = picture->createNewChildElement ("pictures");
    for (const auto& model : modelNames)
        pictures->createNewChildElement ("picture")->setAttribute ("file", modelPictureFile (model));
    // Inside the well's hairline, on the well's own colour: the hover arrows take it as their
    // ground (without one they would be black boxes).
    auto* modelName = w.addText (modelControls, "PresetNameDisplay", "ReverbModelName", inPanel (l.modelName.reduced (1)), boldFont, 12.0f);
    modelName->setAttribute ("param", "Reverb Model");
    modelName->setAttribute ("showPrevNext", "1");
    modelName->setAttribute ("bkgCol", colourText (palette.well));

    // The room's description texts.
    for (const auto& field : l.roomFields)
        w.addText (controls, "TextDisplay", field.name, field.bounds, boldFont, 12.0f);

    // The sixteen host parameters.
    for (const auto& control : l.controls)
    {
        if (control.kind == ControlKind::toggle)
        {
            auto* button = w.add (controls, "ImgButton", "", control.bounds, false);
            button->setAttribute ("img", images::toggle);
            button->setAttribute ("toggle", "1");
            button->setAttribute ("param", control.parameter);
        }
        else
        {
            auto* knob = w.add (controls, "ImgKnob", "", control.bounds, false);
            // A kind that is neither toggle nor bipolarKnob ends up with the plain knob image.
            knob->setAttribute ("img", control.kind == ControlKind::bipolarKnob ? images::bipolarKnob : images::knob);
            knob->setAttribute ("param", control.parameter);
        }
    }

    // Carries a name and no param, the reverse of the toggles in the loop above.
    auto* padlock = w.addButton (controls, "FXPadlock", l.padlock, images::padlock);
    padlock->setAttribute ("toggle", "1");
    w.add (controls, "ImgAnim", "LeftVUMeter", l.leftMeter, false)->setAttribute ("img", images::meter);
    w.add (controls, "ImgAnim", "RightVUMeter", l.rightMeter, false)->setAttribute ("img", images::meter);

    // The wrap length is part of the output: another value would break the attribute lines
    // elsewhere and change the text of a document whose content is the same.
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 200;
    return root.toString (format);
}
} // namespace guidocs
