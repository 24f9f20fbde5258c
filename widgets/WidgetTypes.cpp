// The one table of the widget types a GUI document can name: adding a widget is one line here.

#include "skin/WidgetFactory.h"
#include "widgets/RoomVisualizer.h"

void registerSkinWidgetTypes()
{
    // WidgetFactory::registerWidget<ImgKnob> ("ImgKnob");
    WidgetFactory::registerWidget<RoomVisualizer> ("RoomVisualizer");
}
