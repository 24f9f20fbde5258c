#include "skin/Skin.h"

#include "core/xml/UntrustedXml.h"
#include "skin/WidgetIcon.h"
#include "skin/GuiHelpers.h"
#include "skin/MemoryTypeface.h"
#include "skin/SkinAttributes.h"
#include "skin/StandardComponents.h"
#include "skin/WidgetFactory.h"

#include <cstring>
#include <utility>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    const juce::Identifier panelType ("Panel");
    const juce::Identifier includeType ("Include");
    const juce::Identifier controlsType ("controls");
    // A space cannot start an XML attribute name, so no document can set or spoof it.
    const juce::Identifier lineProperty (" line");

    bool skipPast (const char*& p, const char* end, int& line)
    {
        const auto length = std::strlen (end);

        for (; *p != 0; ++p)
        {
            if (std::strncmp (p, end, length) == 0)
            {
                p += length;
                return true;
            }

            if (*p == '\n')
                ++line;
        }

        return false;
    }

    /** The line of every element's start tag, in document order (which is the tree's pre-order).
        Only called on text the parser accepted, so a '<' outside comments, character data and
        processing instructions starts a tag. */
    std::vector<int> elementStartLines (const juce::String& text)
    {
        std::vector<int> lines;
        int line = 1;

        for (auto* p = text.toRawUTF8(); *p != 0;)
        {
            const auto c = *p++;

            if (c == '\n')
                ++line;
            else if (c != '<' || *p == '/')
                continue;
            else if (std::strncmp (p, "!--", 3) == 0)
                skipPast (p, "-->", line);
            else if (std::strncmp (p, "![CDATA[", 8) == 0)
                skipPast (p, "]]>", line);
            else if (*p == '?')
                skipPast (p, "?>", line);
            else if (*p == '!')
                skipPast (p, ">", line);
            else
                lines.push_back (line);
        }

        return lines;
    }

    void setElementLines (juce::ValueTree tree, const std::vector<int>& lines, size_t& next)
    {
        if (next < lines.size())
            tree.setProperty (lineProperty, lines[next], nullptr);

        ++next;

        for (auto child : tree)
            setElementLines (child, lines, next);
    }

    /** Hexadecimal digits in a colour text: fewer than eight leave the alpha byte 0. */
    int countHexDigits (const juce::String& text)
    {
        int digits = 0;

        for (auto c : text)
            digits += juce::CharacterFunctions::getHexDigitValue (c) >= 0 ? 1 : 0;

        return digits;
    }

    /** Whether FreeType reads the bytes as a face with a character map. The toolkit's Linux font
        loader dereferences a null face when given bytes that are no font, so nothing else reaches it. */
    bool isUsableFontData (const juce::MemoryBlock& bytes)
    {
        FT_Library library = nullptr;

        if (FT_Init_FreeType (&library) != 0)
            return false;

        FT_Face face = nullptr;
        bool usable = FT_New_Memory_Face (library, static_cast<const FT_Byte*> (bytes.getData()),
                                          (FT_Long) bytes.getSize(), 0, &face) == 0
                      && face != nullptr && face->num_charmaps > 0 && face->family_name != nullptr;

        if (face != nullptr)
            FT_Done_Face (face);

        FT_Done_FreeType (library);
        return usable;
    }
}

Skin::Skin (ParameterManager* contextToUse)
    : context (contextToUse)
{
}

Skin::~Skin() = default;

void Skin::componentCreated (juce::Component*)
{
}

void Skin::fail (const juce::String& message)
{
    if (loadResult.wasOk())
        loadResult = juce::Result::fail (message);
}

void Skin::setGuiTreeProblem (const juce::String& problem)
{
    if (guiTreeProblem.isEmpty())
        guiTreeProblem = problem;
}

void Skin::refuseBuild (const juce::String& reason)
{
    if (buildRefusal.isEmpty())
        buildRefusal = reason;
}

juce::ValueTree Skin::loadGuiTree (const juce::String& guiName)
{
    registry.clear();
    includeChain.clear();
    includedDocuments.clear();
    includedBytes = 0;
    includeDepth = 0;
    componentsBuilt = 0;
    rootDocumentName.clear();
    report.clear();

    auto tree = getGuiTree (guiName);

    // The root document belongs to the include chain: one that includes itself is a cycle too.
    if (rootDocumentName.isNotEmpty())
        includeChain.add (rootDocumentName);

    if (! tree.isValid())
        return tree;

    id = uuidFromText (tree.getProperty ("id").toString());
    guiVersion = tree.getProperty ("gui_ver").toString().getHexValue32();
    application = tree.getProperty ("application").toString();

    if (guiVersion == getCurrentGuiVersion())
        return tree;

    fail (juce::String ("Skin is not compatible. ")
          + (guiVersion < getCurrentGuiVersion() ? "Skin is older than current code."
                                                 : "Current code is older than skin."));
    return {};
}

std::unique_ptr<juce::Component> Skin::createRootPanel (const juce::String& guiName)
{
    auto tree = loadGuiTree (guiName);

    // Every way to end without a panel leaves a reason, so the user is never shown an empty
    // "Skin loading error".
    if (! tree.isValid())
    {
        if (isBuildRefused())
            fail (buildRefusal);
        else if (guiTreeProblem.isNotEmpty())
            fail (guiTreeProblem);
        else if (guiName.isEmpty())
            fail ("The skin has no readable GUI document.");
        else
            fail ("The skin has no readable GUI document named \"" + guiName + "\".");

        return {};
    }

    auto panelElement = tree.getChildWithName (panelType);

    if (! panelElement.isValid())
    {
        fail ("The skin's GUI document has no \"Panel\".");
        return {};
    }

    auto panel = createComponent (panelElement);

    // A skin that ran past what it may take is refused as a whole, not shown with holes.
    if (isBuildRefused())
    {
        panel.reset();
        registry.clear();
        fail (buildRefusal);
        return {};
    }

    if (componentsBuilt > maxComponentsPerBuild)
    {
        registry.clear();
        fail ("The skin asks for more than " + juce::String (maxComponentsPerBuild) + " components.");
        return {};
    }

    if (panel == nullptr)
        fail ("The skin's root panel could not be built.");

    return panel;
}

std::unique_ptr<juce::Component> Skin::createComponent (const juce::ValueTree& element)
{
    if (! element.isValid())
        return {};

    // Counted before building, so a document that multiplies itself through includes stops
    // building instead of exhausting memory.
    if (isBuildRefused() || ++componentsBuilt > maxComponentsPerBuild)
        return {};

    reportColours (element);

    // Image problems noted while this element is built belong to it, not to its parent.
    const auto outerImageProblem = std::exchange (imageProblem, {});
    std::unique_ptr<juce::Component> component;
    const auto builder = WidgetFactory::findBuilder (element.getType().toString());

    if (builder != nullptr)
        component = builder (element, *this);
    else
        component.reset (createStandardComponent (element));

    const auto ownImageProblem = std::exchange (imageProblem, outerImageProblem);

    if (component == nullptr)
    {
        if (builder == nullptr)
            report.add ({ SkinFinding::Kind::unknownElement, element.getType().toString(), element["name"].toString(),
                          getElementLine (element), "no widget of this type; skipped" });
        return {};
    }

    // An include that was not built has reported why already.
    if (auto* icon = dynamic_cast<WidgetIcon*> (component.get());
        icon != nullptr && icon->isShowingPlaceholder() && ! element.hasType (includeType))
        report.add ({ SkinFinding::Kind::placeholder, element.getType().toString(), element["name"].toString(),
                      getElementLine (element), ownImageProblem.isNotEmpty() ? ownImageProblem : "it has no art to show" });

    auto name = element.getProperty ("name").toString();

    if (findRegistered (name) == nullptr)
    {
        registry[name] = component.get();
        component->setComponentID (name);
    }

    componentCreated (component.get());
    return component;
}

juce::Component* Skin::findRegistered (const juce::String& name) const
{
    auto found = registry.find (name);
    return found != registry.end() ? found->second.getComponent() : nullptr;
}

juce::Font Skin::getTypeface (const juce::String& fileName)
{
    if (! hasFile (fileName))
        return {};

    for (auto& entry : typefaceCache)
        if (entry.first == fileName)
            return juce::Font (entry.second);

    // Only a face made from real bytes is kept: a name the skin claims but cannot read (another
    // letter case, a damaged entry) gives the default font now and is looked for again next time.
    auto typeface = loadTypeface (fileName);

    if (typeface == nullptr)
        return {};

    typefaceCache.emplace_back (fileName, typeface);
    return juce::Font (typeface);
}

juce::Typeface::Ptr Skin::loadTypeface (const juce::String& fileName)
{
    juce::MemoryBlock bytes;
    readFile (fileName, bytes);
    return typefaceFromBytes (bytes);
}

juce::Typeface::Ptr Skin::typefaceFromBytes (const juce::MemoryBlock& bytes)
{
    if (bytes.isEmpty() || bytes.getSize() > maxFontBytes || ! isUsableFontData (bytes))
        return {};

    auto typeface = MemoryTypeface::create (bytes.getData(), bytes.getSize());

    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    return typeface;
}

juce::ValueTree Skin::parseGuiDocument (const juce::String& text, juce::String* error)
{
    auto result = UntrustedXml::parse (text);

    if (result.element == nullptr)
    {
        if (error != nullptr)
            *error = result.error;

        return {};
    }

    auto tree = juce::ValueTree::fromXml (*result.element);
    size_t next = 0;
    setElementLines (tree, elementStartLines (text), next);
    return tree;
}

int Skin::getElementLine (const juce::ValueTree& element)
{
    return (int) element.getProperty (lineProperty, 0);
}

void Skin::collectNamedFiles (const juce::ValueTree& document, juce::StringArray& names)
{
    for (int i = 0; i < document.getNumProperties(); ++i)
    {
        const auto value = document.getProperty (document.getPropertyName (i)).toString();

        if (value.isNotEmpty())
            names.addIfNotAlreadyThere (value);
    }

    if (document.hasType (includeType))
        names.addIfNotAlreadyThere (document["source"].toString() + guiExtension);

    for (auto child : document)
        collectNamedFiles (child, names);
}

void Skin::setRootDocumentName (const juce::String& fileName)
{
    rootDocumentName = fileName;
}

void Skin::reportIncludeRefused (const juce::ValueTree& includeElement, const juce::String& why)
{
    report.add ({ SkinFinding::Kind::includeRefused, includeElement.getType().toString(),
                  includeElement["name"].toString(), getElementLine (includeElement), why });
}

std::unique_ptr<juce::Component> Skin::buildIncludedPanel (const juce::ValueTree& includeElement)
{
    const auto fileName = includeElement["source"].toString() + guiExtension;

    if (includeChain.contains (fileName))
    {
        reportIncludeRefused (includeElement, "\"" + fileName + "\" is already being built further out (a cycle)");
        return {};
    }

    if (includeDepth >= maxIncludeDepth)
    {
        reportIncludeRefused (includeElement, "includes are nested deeper than " + juce::String (maxIncludeDepth) + " levels");
        return {};
    }

    if (componentsBuilt >= maxComponentsPerBuild)
    {
        reportIncludeRefused (includeElement, "the build made its limit of " + juce::String (maxComponentsPerBuild) + " components");
        return {};
    }

    auto found = includedDocuments.find (fileName);

    if (found == includedDocuments.end())
    {
        // Read and parsed once per build, however often it is included; and only while the build's
        // budget for included documents lasts, so no skin makes a build read without end.
        IncludedDocument read;

        if (! hasFile (fileName))
        {
            read.problem = "the skin has no document \"" + fileName + "\"";
        }
        else if (includedBytes >= maxIncludedBytesPerBuild)
        {
            read.problem = "the build read its limit of " + juce::String (maxIncludedBytesPerBuild / (1024 * 1024))
                               + " MB of included documents";
        }
        else
        {
            const auto text = getFileAsString (fileName);
            includedBytes += (juce::int64) text.getNumBytesAsUTF8();
            juce::String error;
            read.document = parseGuiDocument (text, &error);
            read.panel = read.document.getChildWithName (panelType);

            if (! read.document.isValid())
                read.problem = "\"" + fileName + "\" could not be read: " + error.trimCharactersAtEnd (".");
            else if (! read.panel.isValid())
                read.problem = "\"" + fileName + "\" has no \"Panel\"";
        }

        found = includedDocuments.emplace (fileName, std::move (read)).first;
    }

    if (found->second.problem.isNotEmpty())
    {
        reportIncludeRefused (includeElement, found->second.problem);
        return {};
    }

    includeChain.add (fileName);
    ++includeDepth;
    auto panel = createComponent (found->second.panel);
    --includeDepth;
    includeChain.remove (includeChain.size() - 1);

    if (panel == nullptr)
        reportIncludeRefused (includeElement, "the panel of \"" + fileName + "\" could not be built");

    return panel;
}

void Skin::noteImageProblem (const juce::String& fileName, const juce::Image& image, int numFrames)
{
    if (fileName.isEmpty())
        imageProblem = "it names no image";
    else if (! image.isValid())
        imageProblem = hasFile (fileName) ? "image \"" + fileName + "\" was refused (not an image, or larger than a skin may hold)"
                                          : "missing image \"" + fileName + "\"";
    else if (image.getHeight() < numFrames)
        imageProblem = "strip \"" + fileName + "\" has " + juce::String (image.getHeight()) + " rows, fewer than its "
                       + juce::String (numFrames) + " frames";
}

void Skin::reportColours (const juce::ValueTree& element)
{
    for (int i = 0; i < element.getNumProperties(); ++i)
    {
        const auto name = element.getPropertyName (i).toString();

        if (! name.endsWith ("Col"))
            continue;

        const auto text = element.getProperty (name).toString();

        if (parseColourText (text).getAlpha() == 0)
            report.add ({ SkinFinding::Kind::transparentColour, element.getType().toString(), element["name"].toString(),
                          getElementLine (element),
                          name + "=\"" + text + "\" reads as fully transparent"
                              + (countHexDigits (text) < 8 ? juce::String (" (fewer than eight digits: no alpha)") : juce::String()) });
    }

    // Decorations, fonts and the like are read with the element; its controls are built (and
    // looked at) one by one.
    for (auto child : element)
        if (! child.hasType (controlsType))
            reportColours (child);
}
