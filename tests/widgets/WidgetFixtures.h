#pragma once

#include "core/parameters/BoolParameter.h"
#include "core/parameters/FloatParameter.h"
#include "core/parameters/IntParameter.h"
#include "core/parameters/ParameterManager.h"
#include "core/parameters/StringParameter.h"
#include "skin/ParameterController.h"
#include "tests/support/MemorySkin.h"
#include "tests/support/MessagePump.h"
#include "tests/widgets/StripFixtures.h"

// Skin widgets as a loaded skin builds them: parameters of every kind the widgets meet, and a
// skin in memory holding colour-coded strips. Message thread.
namespace WidgetFixtures
{
    struct Parameters : ParameterManager
    {
        Parameters() : ParameterManager (nullptr, 0)
        {
            addParameter (new FloatParameter (0, "Level", 0.0f, 1.0f, 0.0f));
            addParameter (new BoolParameter (1, "Power", false));
            addParameter (new IntParameter (2, "Steps", 0, 10, 0));
            addParameter (new StringParameter (3, "Model", "Hall"));
            auto* gain = new FloatParameter (4, "Gain", -60.0f, 12.0f, 0.0f);
            gain->unit = " dB";
            gain->valueFormat = valueFormatDecimal1;
            addParameter (gain);
        }

        Parameter& operator[] (const char* name) { return *findByName (name); }
    };

    /** The parameters and a skin on them holding the strips the tests name. */
    struct SkinWithStrips
    {
        SkinWithStrips()
        {
            skin.addImage ("knob_101.png", StripFixtures::makeStrip (101, 24, 20));
            skin.addImage ("lamp_11.png", StripFixtures::makeStrip (11, 10, 10));
            skin.addImage ("button_2.png", StripFixtures::makeStrip (2, 30, 16));
            skin.addImage ("toggle_4.png", StripFixtures::makeStrip (4, 30, 16));
            skin.addImage ("uneven_3.png", juce::Image (juce::Image::ARGB, 20, 100, true));
            skin.addImage ("short_8.png", juce::Image (juce::Image::ARGB, 20, 4, true));
        }

        /** Builds the element (XML text of the program's own tests) through the widget factory. */
        template <class Widget>
        std::unique_ptr<Widget> build (const juce::String& xml)
        {
            auto component = skin.createComponent (juce::ValueTree::fromXml (xml));
            auto* widget = dynamic_cast<Widget*> (component.get());

            if (widget != nullptr)
                component.release();

            return std::unique_ptr<Widget> (widget);
        }

        Parameters parameters;
        MemorySkin skin { &parameters };
    };

    /** Counts what reaches a parameter's listeners: value changes and gestures, at once. */
    struct ParameterEvents : Parameter::Listener
    {
        explicit ParameterEvents (Parameter& p) : parameter (p) { parameter.addListener (this); }
        ~ParameterEvents() override { parameter.removeListener (this); }

        void parameterChanged (Parameter& p) override { values.add (p.getNormalisedValue()); }
        void parameterGestureBegin (Parameter&) override { ++begins; }
        void parameterGestureEnd (Parameter&) override { ++ends; }

        Parameter& parameter;
        juce::Array<float> values;
        int begins = 0;
        int ends = 0;
    };

    /** Counts the user edits a widget reports to the editor. */
    struct EditCounter : ParameterController::Listener
    {
        explicit EditCounter (ParameterController& c) : controller (c) { controller.addListener (this); }
        ~EditCounter() override { controller.removeListener (this); }
        void controllerChanged (ParameterController*) override { ++edits; }

        ParameterController& controller;
        int edits = 0;
    };

    /** Sets a parameter as the host or another widget would, and delivers the message-thread
        notification. */
    inline void setElsewhere (Parameter& parameter, float normalised)
    {
        parameter.setNormalisedValue (normalised, true);
        pumpPendingMessages();
    }

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto shiftLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
}
