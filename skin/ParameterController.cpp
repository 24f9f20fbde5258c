/*
 * Links a widget to a list of parameters in both directions. A parameter's change arrives in
 * parameterChanged and passes through showValue to the updateFromParameter hook; the widget's
 * edits and gestures pass through target to one bound parameter. The updating counter is above
 * zero while a value is being shown, which blocks edits and listener calls so that the shown value
 * is not written back.
 */
#include "skin/ParameterController.h"

#include "core/parameters/ParameterManager.h"

ParameterController::ParameterController() = default;

ParameterController::~ParameterController()
{
    // Without this the bound parameters would keep a pointer to a destroyed listener.
    removeAllParameters();
}

bool ParameterController::bindFromXml (const juce::ValueTree& widgetElement, ParameterManager* manager)
{
    static const juce::Identifier paramAttribute ("param");

    // A missing attribute returns false without calling parameterRejected, whereas a name that is
    // not found reaches that hook as a null parameter.
    if (! widgetElement.hasProperty (paramAttribute))
        return false;

    auto name = widgetElement.getProperty (paramAttribute).toString();
    return addParameter (manager != nullptr ? manager->findByName (name) : nullptr, false);
}

void ParameterController::bindListFromXml (const juce::ValueTree& parametersElement, ParameterManager* manager)
{
    static const juce::Identifier parametersType ("parameters"), paramType ("param"), nameAttribute ("name");

    if (! parametersElement.isValid() || ! parametersElement.hasType (parametersType))
        return;

    for (const auto& child : parametersElement)
    {
        if (! child.hasType (paramType))
            continue;

        auto name = child.getProperty (nameAttribute).toString();
        // Rejected names take no index: starting from an empty list, "a", an unknown name and "b"
        // leave "b" at index 1.
        addParameter (manager != nullptr ? manager->findByName (name) : nullptr, false);
    }
}

bool ParameterController::addParameter (Parameter* parameter, bool removeOthersFirst)
{
    // Runs before the checks below, so a parameter that is then rejected leaves nothing bound.
    if (removeOthersFirst)
        removeAllParameters();

    // The null test comes first, so canControl is not called with null from here;
    // parameterRejected can be.
    if (parameter == nullptr || ! canControl (parameter) || parameters.contains (parameter))
    {
        parameterRejected (parameter);
        return false;
    }

    // Listed before the hooks run, so that they already find the parameter through isControlling
    // and getParameter.
    parameters.add (parameter);
    parameterAdded (parameter);
    showValue (parameter);
    parameter->addAsyncListener (this);
    return true;
}

void ParameterController::removeAllParameters()
{
    for (auto* parameter : parameters)
        parameter->removeAsyncListener (this);

    parameters.clear();
}

Parameter* ParameterController::getParameter (int index) const
{
    return juce::isPositiveAndBelow (index, parameters.size()) ? parameters.getUnchecked (index) : nullptr;
}

bool ParameterController::isControlling (const Parameter* parameter) const
{
    // The cast is needed only because the list holds non-const pointers; nothing is modified.
    return parameter != nullptr && parameters.contains (const_cast<Parameter*> (parameter));
}

Parameter* ParameterController::target (Parameter* parameter) const
{
    // Null makes the setters and gesture calls do nothing while a value is being shown.
    if (updating > 0)
        return nullptr;

    if (parameter != nullptr && parameters.contains (parameter))
        return parameter;

    // A null or unbound parameter falls back to the first one: with a and b bound, asking for b
    // gives b and asking for null gives a.
    return parameters.isEmpty() ? nullptr : parameters.getFirst();
}

void ParameterController::setValue (float value, Parameter* parameter)
{
    if (auto* p = target (parameter))
        p->setValue (value, true);
}

void ParameterController::setIntValue (int value, Parameter* parameter)
{
    if (auto* p = target (parameter))
        p->setIntValue (value, true);
}

void ParameterController::setBoolValue (bool value, Parameter* parameter)
{
    if (auto* p = target (parameter))
        p->setBoolValue (value, true);
}

void ParameterController::beginGesture (Parameter* parameter)
{
    if (auto* p = target (parameter))
        p->beginGesture();
}

void ParameterController::endGesture (Parameter* parameter)
{
    // The target is looked up afresh, so a gesture ends where it began only if the same argument
    // is passed and the bound list still resolves it alike.
    if (auto* p = target (parameter))
        p->endGesture();
}

void ParameterController::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.addIfNotAlreadyThere (listener);
}

void ParameterController::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void ParameterController::notifyListeners()
{
    if (updating > 0)
        return;

    // A listener may remove itself or others while it is told: walk a copy and skip whoever has
    // left, so nobody is told twice and nobody who left is told at all.
    const auto snapshot = listeners;

    // Goes from the last added to the first. The pointer is looked up in the live list before it
    // is used, since the listener may be gone by then.
    for (int i = snapshot.size(); --i >= 0;)
        if (auto* listener = snapshot.getUnchecked (i); listeners.contains (listener))
            listener->controllerChanged (this);
}

void ParameterController::parameterChanged (Parameter& parameter)
{
    // A change reported for a parameter that is no longer bound is ignored.
    if (parameters.contains (&parameter))
        showValue (&parameter);
}

void ParameterController::showValue (Parameter* parameter)
{
    // A counter rather than a flag, so calls can nest: an inner call goes from 1 to 2 and back to
    // 1, and edits stay blocked until the outer one ends.
    ++updating;
    updateFromParameter (parameter);
    --updating;
}

bool ParameterController::canControl (Parameter*) { return true; }
void ParameterController::updateFromParameter (Parameter*) {}
void ParameterController::parameterAdded (Parameter*) {}
void ParameterController::parameterRejected (Parameter*) {}
