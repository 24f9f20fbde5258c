#include "skin/Skin.h"

#include "core/xml/UntrustedXml.h"
#include "skin/GuiHelpers.h"
#include "skin/MemoryTypeface.h"
#include "skin/SkinAttributes.h"
#include "skin/StandardComponents.h"
#include "skin/WidgetFactory.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace
{
    const juce::Identifier panelType ("Panel");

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

juce::ValueTree Skin::loadGuiTree (const juce::String& guiName)
{
    registry.clear();
    includeChain.clear();
    componentsBuilt = 0;

    auto tree = getGuiTree (guiName);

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
        if (guiTreeProblem.isNotEmpty())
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
    if (++componentsBuilt > maxComponentsPerBuild)
        return {};

    std::unique_ptr<juce::Component> component;

    if (auto builder = WidgetFactory::findBuilder (element.getType().toString()))
        component = builder (element, *this);
    else
        component.reset (createStandardComponent (element));

    if (component == nullptr)
        return {};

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
    juce::MemoryBlock bytes;
    readFile (fileName, bytes);

    if (bytes.isEmpty() || bytes.getSize() > maxFontBytes || ! isUsableFontData (bytes))
        return {};

    auto typeface = MemoryTypeface::create (bytes.getData(), bytes.getSize());

    if (typeface == nullptr || typeface->getName().isEmpty())
        return {};

    typefaceCache.emplace_back (fileName, typeface);
    return juce::Font (typeface);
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

    return juce::ValueTree::fromXml (*result.element);
}

bool Skin::beginInclude (const juce::String& documentName)
{
    if (includeChain.contains (documentName) || includeChain.size() >= maxIncludeDepth
        || componentsBuilt >= maxComponentsPerBuild)
        return false;

    includeChain.add (documentName);
    return true;
}

void Skin::endInclude()
{
    includeChain.remove (includeChain.size() - 1);
}
