/*
 * Keeps numbered plug-in instances and their editor windows in two maps under the same numbers,
 * and turns text lines into changes of them. command() splits a line and passes its number to
 * open(), close() or remove(), whose answer decides whether the line is refused. instance()
 * resolves a number, with 1 standing for the borrowed first instance. A window shows the editor of
 * its instance, so it has to go before that instance does.
 */
#include "InstanceSet.h"

#include <iostream>

InstanceSet::InstanceSet (juce::AudioPluginInstance& firstInstance, std::vector<std::unique_ptr<BundleHost>> loaded)
    : first (firstInstance)
{
    // Incremented before use, so loaded[0] becomes instance 2 and 1 stays with first.
    int number = 1;
    for (auto& other : loaded)
        others[++number] = std::move (other);
}

InstanceSet::~InstanceSet()
{
    // A DAW closing a session: the windows first, then the instances.
    windows.clear();
    others.clear();
}

juce::AudioPluginInstance* InstanceSet::instance (int number) const
{
    if (number == 1)
        return &first;
    const auto found = others.find (number);
    return found != others.end() ? found->second->plugin() : nullptr;
}

bool InstanceSet::command (const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens (line.trim(), " ", "");
    if (words.size() != 2 || ! words[1].containsOnly ("0123456789"))
        return false;
    const auto number = words[1].getIntValue();

    bool done = false;
    if (words[0] == "open")
        done = open (number);
    else if (words[0] == "close")
        done = close (number);
    else if (words[0] == "delete")
        done = remove (number);
    else
        return false;

    // A refused line is still this set's own, so the answer below stays true and no other handler
    // is tried.
    if (! done)
        std::cout << "refused: " << line << std::endl;
    return true;
}

bool InstanceSet::open (int number)
{
    auto* plugin = instance (number);
    if (plugin == nullptr || windows.count (number) != 0)
        return false;
    // Each window a little apart from the others, so that one never stands exactly where another
    // stood.
    const juce::Point<int> topLeft { 40 + 60 * (number - 1), 40 + 40 * (number - 1) };
    auto window = EditorWindow::Beside::open (*plugin, topLeft, [number] { std::cout << "opened " << number << std::endl; });
    if (window == nullptr)
        return false;
    windows[number] = std::move (window);
    return true;
}

bool InstanceSet::close (int number)
{
    if (windows.erase (number) == 0)
        return false;
    std::cout << "closed " << number << std::endl;
    return true;
}

bool InstanceSet::remove (int number)
{
    // Instance 1 is never in others, so "delete 1" is refused.
    const auto found = others.find (number);
    if (found == others.end())
        return false;
    windows.erase (number);
    others.erase (found);
    std::cout << "deleted " << number << std::endl;
    return true;
}
