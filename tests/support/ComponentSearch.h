#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Finding the parts of an editor built in a test: where a test drives the same skin through the
    X server, it learns there where to click. Message thread. */
namespace ComponentSearch
{
/** The first component below root (depth first) with that component ID; null when none has it. */
inline juce::Component* findById (juce::Component& root, const juce::String& id)
{
    for (auto* child : root.getChildren())
        if (auto* found = child->getComponentID() == id ? child : findById (*child, id))
            return found;
    return nullptr;
}

/** The first component of that type below root (depth first) that is wanted. */
template <typename Type, typename Wanted>
Type* findChild (juce::Component& root, Wanted&& wanted)
{
    for (auto* child : root.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && wanted (*found))
            return found;
        if (auto* found = findChild<Type> (*child, wanted))
            return found;
    }
    return nullptr;
}

/** The first component of that type below root (depth first). */
template <typename Type>
Type* findChild (juce::Component& root)
{
    return findChild<Type> (root, [] (Type&) { return true; });
}
} // namespace ComponentSearch
