#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Skin;

/** The table that turns the element types of a GUI document ("ImgKnob", "Panel", ...) into
    components. Every widget class adds its type name here once, so a new widget is one line in
    the table of its layer and the skin code never names it. A type nobody registered builds
    nothing (Skin::createComponent then returns null).

    The table is filled before the first skin is built: the skin layer registers its own types and
    then calls registerSkinWidgetTypes(), which the widgets layer defines. Registering and looking
    up may happen on any thread; a builder runs on the thread that builds the skin. */
namespace WidgetFactory
{
    /** Builds a complete, positioned component from its element, or null. */
    using Builder = std::function<std::unique_ptr<juce::Component> (const juce::ValueTree& element, Skin& skin)>;

    /** Adds the builder for a type, replacing any earlier one. The type name compares exactly. */
    void registerType (const juce::String& typeName, Builder builder);

    /** Removes the builder for a type; afterwards the type builds nothing. */
    void unregisterType (const juce::String& typeName);

    /** The builder for a type, or an empty function when none is registered. */
    Builder findBuilder (const juce::String& typeName);

    /** The registered type names, sorted; for tools that list what a skin may use. */
    juce::StringArray getRegisteredTypes();

    /** The usual builder: the widget's (element, skin) constructor. */
    template <class WidgetClass>
    std::unique_ptr<juce::Component> construct (const juce::ValueTree& element, Skin& skin)
    {
        return std::make_unique<WidgetClass> (element, skin);
    }

    /** Registers WidgetClass's (element, skin) constructor under typeName. */
    template <class WidgetClass>
    void registerWidget (const juce::String& typeName)
    {
        registerType (typeName, &construct<WidgetClass>);
    }

    /** Replaces a type's builder for the object's lifetime and puts the previous one (or none)
        back afterwards; tests use it to stand in for widgets. */
    class ScopedType
    {
    public:
        ScopedType (const juce::String& typeName, Builder builder);
        ~ScopedType();

    private:
        juce::String typeName;
        Builder previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedType)
    };
}

/** Defined by the widgets layer: registers every widget type it builds with
    WidgetFactory::registerWidget. Called once, before the first look-up of the table. */
void registerSkinWidgetTypes();
