#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A new plain toolkit widget for a skin element whose type the widget factory does not know
    ("ComboBox", "Label", "ListBox", "Table", "TextButton", "TextEditor", "TreeView"), named by
    its "name" and placed at "x", "y"; null for any other type. The caller owns it. The
    program's own standard widgets ("CheckBox", "ColourEditor") live with the skin widgets and
    come from the factory's table. Message thread or the skin-loader thread under the message
    manager lock. */
juce::Component* createStandardComponent (const juce::ValueTree& element);
