// The one table of the widget types a GUI document can name: adding a widget is one line here.

#include "skin/WidgetFactory.h"

#include "skin/SkinAttributes.h"
#include "widgets/CheckBox.h"
#include "widgets/ColourEditor.h"
#include "widgets/EnumDisplay.h"
#include "widgets/ImgAnim.h"
#include "widgets/ImgButton.h"
#include "widgets/ImgKeyboard.h"
#include "widgets/ImgKnob.h"
#include "widgets/ImgMixer.h"
#include "widgets/ImgPictureDisplay.h"
#include "widgets/ImgSlider.h"
#include "widgets/ImgSwitch.h"
#include "widgets/NumericDisplay.h"
#include "widgets/PresetNameDisplay.h"
#include "widgets/RoomVisualizer.h"
#include "widgets/TextDisplay.h"

namespace
{
    /** A check box is a plain widget: placed, sized and labelled by its element, bound to nothing. */
    std::unique_ptr<juce::Component> buildCheckBox (const juce::ValueTree& element, Skin&)
    {
        // An absent name or text attribute reads as an empty string, so the box is still built.
        auto box = std::make_unique<CheckBox> (element["name"].toString());
        // The bounds are used as read: unlike TextDisplay, there is no fallback size for an
        // element without one.
        box->setBounds (readBoundsAttributes (element));
        box->setButtonText (element["text"].toString());
        return box;
    }
}

// Fills the factory's table, so it has to run before a GUI document that names these types is
// built.
void registerSkinWidgetTypes()
{
    // registerWidget gets only the class and the element name; TextDisplay, for one, offers a
    // public constructor taking the element and the skin.
    WidgetFactory::registerWidget<ImgAnim> ("ImgAnim");
    WidgetFactory::registerWidget<ImgKnob> ("ImgKnob");
    WidgetFactory::registerWidget<ImgButton> ("ImgButton");
    WidgetFactory::registerWidget<ImgPictureDisplay> ("ImgPictureDisplay");
    WidgetFactory::registerWidget<TextDisplay> ("TextDisplay");
    WidgetFactory::registerWidget<PresetNameDisplay> ("PresetNameDisplay");
    // Registered through a function because the box is constructed from a name alone;
    // buildCheckBox then applies the element's bounds and label.
    WidgetFactory::registerType ("CheckBox", &buildCheckBox);
    WidgetFactory::registerWidget<RoomVisualizer> ("RoomVisualizer");
    WidgetFactory::registerWidget<ImgSwitch> ("ImgSwitch");
    WidgetFactory::registerWidget<ImgSlider> ("ImgSlider");
    WidgetFactory::registerWidget<NumericDisplay> ("NumericDisplay");
    WidgetFactory::registerWidget<EnumDisplay> ("EnumDisplay");
    WidgetFactory::registerWidget<ImgMixer> ("ImgMixer");
    // These two also supply their own creation function instead of being registered by class.
    WidgetFactory::registerType ("ImgKeyboard", &ImgKeyboard::createFromSkin);
    WidgetFactory::registerType ("ColourEditor", &ColourEditor::createFromSkin);
}
