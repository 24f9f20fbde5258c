// The one table of the widget types a GUI document can name: adding a widget is one line here.

#include "skin/WidgetFactory.h"

void registerSkinWidgetTypes()
{
    // WidgetFactory::registerWidget<ImgKnob> ("ImgKnob");
}
