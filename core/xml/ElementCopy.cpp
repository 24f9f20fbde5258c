/*
 * Copies an element tree with a work list instead of recursion. Each entry pairs a source element
 * with its copy, whose tag and attributes are already set and whose children are still to be
 * added.
 */
#include "core/xml/ElementCopy.h"

#include <utility>
#include <vector>

namespace
{
// Returns an element nobody owns yet: the caller must put it in a smart pointer or under a parent
// at once.
juce::XmlElement* copyTagAndAttributes (const juce::XmlElement& source)
{
    auto* copy = new juce::XmlElement (source.getTagName());

    for (int i = 0; i < source.getNumAttributes(); ++i)
        copy->setAttribute (juce::Identifier (source.getAttributeName (i)), source.getAttributeValue (i));

    return copy;
}
} // namespace

std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element)
{
    std::unique_ptr<juce::XmlElement> root (copyTagAndAttributes (element));
    std::vector<std::pair<const juce::XmlElement*, juce::XmlElement*>> pending { { &element, root.get() } };

    while (! pending.empty())
    {
        const auto [source, copy] = pending.back();
        pending.pop_back();

        std::vector<const juce::XmlElement*> children;

        for (const auto* child : source->getChildIterator())
            if (! child->isTextElement())
                children.push_back (child);

        // Prepending in reverse keeps the order without walking the child list for each child.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
        {
            const auto* child = *it;

            auto* childCopy = copyTagAndAttributes (*child);
            // Attached before it is queued, so root owns every copy and the list only borrows. The
            // order in which entries are popped therefore cannot change the result.
            copy->prependChildElement (childCopy);
            pending.emplace_back (child, childCopy);
        }
    }

    return root;
}
