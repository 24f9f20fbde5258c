/*
 * Serves a skin's files from a map of names to bytes, which the add functions fill and the
 * overrides read in place of a package. Text and images are turned into bytes on the way in, and
 * images are decoded again at each request. The reads tally lets a test see whether something was
 * fetched again.
 */
#pragma once

#include "skin/Skin.h"

#include <map>

/** A skin whose files are held in memory, for tests of the skin engine and of widgets: add GUI
    documents, images and fonts by name, then build from it as from a package. */
class MemorySkin : public Skin
{
public:
    explicit MemorySkin (ParameterManager* parameters = nullptr) : Skin (parameters) {}

    /* A second file of the same name replaces the first. */
    void addFile (const juce::String& name, const juce::MemoryBlock& bytes) { files[name] = bytes; }
    void addText (const juce::String& name, const juce::String& text)
    {
        addFile (name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
    void addImage (const juce::String& name, const juce::Image& image)
    {
        juce::MemoryOutputStream png;
        /* PNG loses nothing, so the pixels survive the trip through bytes. */
        juce::PNGImageFormat().writeImageToStream (image, png);
        addFile (name, png.getMemoryBlock());
    }

    /** How often each file was read, by name. */
    std::map<juce::String, int> reads;

    /* The name must match exactly, letter case included; an unknown one gives a null image and is
       not counted. */
    juce::Image getImage (const juce::String& name) override
    {
        auto found = files.find (name);
        if (found == files.end())
            return {};
        ++reads[name];
        return juce::ImageFileFormat::loadFrom (found->second.getData(), found->second.getSize());
    }

    bool hasFile (const juce::String& name) override
    {
        for (auto& file : files)
            if (file.first.equalsIgnoreCase (name))
                return true;
        return false;
    }

    juce::String getFileAsString (const juce::String& name) override
    {
        auto found = files.find (name);
        if (found == files.end())
            return {};
        ++reads[name];
        return found->second.toString();
    }

    /* An empty name takes the first GUI document in the map's name order. A document with another
       root tag ends the search with an invalid tree, and the root document's name is set only on
       success. These lookups do not count in reads. */
    juce::ValueTree getGuiTree (const juce::String& guiName) override
    {
        for (auto& file : files)
        {
            if (! file.first.endsWithIgnoreCase (guiExtension) || (guiName.isNotEmpty() && file.first != guiName))
                continue;

            auto tree = parseGuiDocument (file.second.toString());

            if (! tree.hasType (rootTag))
                return {};

            setRootDocumentName (file.first);
            return tree;
        }
        return {};
    }

    void readFile (const juce::String& name, juce::MemoryBlock& destination) override
    {
        auto found = files.find (name);
        if (found == files.end())
            return;
        ++reads[name];
        /* Appended, so what the destination already holds stays in front. */
        destination.append (found->second.getData(), found->second.getSize());
    }

private:
    std::map<juce::String, juce::MemoryBlock> files;
};
