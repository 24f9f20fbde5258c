#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class ParameterManager;

/** One skin: its GUI documents (root "PluginEditor") with the images and fonts they name. It checks
    a document's GUI version, builds the components of its root "Panel" through the widget
    factory, and keeps a registry by "name" through which the editor finds the widgets it drives.
    Where the files are stored is the subclass's business (PackageSkin reads a signed package).

    A skin is built on one thread at a time: the message thread, or the skin loader while it holds
    the message manager's lock. Widgets copy what they need from it (images, fonts, parameters)
    while they are constructed, so the skin can be deleted once the tree is built. */
class Skin
{
public:
    static constexpr const char* rootTag = "PluginEditor";
    static constexpr const char* guiExtension = ".zuntgui";
    static constexpr const char* guiPattern = "*.zuntgui";
    static constexpr const char* packageExtension = ".zuntskin";
    static constexpr const char* packagePattern = "*.zuntskin";

    /** How many "Include" elements may be nested in each other. */
    static constexpr int maxIncludeDepth = 8;
    /** How many components one build may make, includes counted; a document that asks for more
        is refused rather than exhausting memory. */
    static constexpr int maxComponentsPerBuild = 10000;
    /** The largest font file the skin reads. */
    static constexpr size_t maxFontBytes = 8 * 1024 * 1024;

    /** context: the plug-in's parameters, which widgets bind to; not owned, may be null in tools
        that only look at a skin. */
    explicit Skin (ParameterManager* context);
    virtual ~Skin();

    //==============================================================================================
    // Storage, supplied by the subclass. Names are file names inside the skin.

    /** The decoded image; a null image when absent or not an image. */
    virtual juce::Image getImage (const juce::String& fileName) = 0;
    virtual bool hasFile (const juce::String& fileName) = 0;
    /** The whole file as text; empty when absent. */
    virtual juce::String getFileAsString (const juce::String& fileName) = 0;
    /** The named GUI document as a tree (the first one when the name is empty); an invalid tree
        when there is none or it is no GUI document. */
    virtual juce::ValueTree getGuiTree (const juce::String& guiName) = 0;
    /** Appends the file's bytes to destination; nothing when absent. */
    virtual void readFile (const juce::String& fileName, juce::MemoryBlock& destination) = 0;
    /** Called for every component the factory builds. */
    virtual void componentCreated (juce::Component* component);

    //==============================================================================================
    ParameterManager* getContext() const noexcept { return context; }

    /** The accepted GUI document, or an invalid tree (a wrong "gui_ver" sets the load result). */
    juce::ValueTree loadGuiTree (const juce::String& guiName);

    /** The document's first "Panel" built with all its controls, or null; then getLoadResult says
        why. The editor calls it with an empty name. */
    std::unique_ptr<juce::Component> createRootPanel (const juce::String& guiName);

    /** A new component for one element by its type, or null for a type nobody builds. A built
        component is registered under its "name" unless the name is taken. */
    std::unique_ptr<juce::Component> createComponent (const juce::ValueTree& element);

    /** A font on the skin's font file of that name (cached), or the default font when the skin has
        no usable font of that name. The caller sets height and kerning. */
    juce::Font getTypeface (const juce::String& fileName);

    /** Ok, or the reason the last build gave no panel. */
    juce::Result getLoadResult() const { return loadResult; }

    /** The registered component of that name when it is (or derives from) T; else null. */
    template <class T>
    T* findComponent (const juce::String& name) const
    {
        return dynamic_cast<T*> (findRegistered (name));
    }

    juce::String getApplication() const { return application; }
    int getGuiVersion() const noexcept { return guiVersion; }
    juce::Uuid getId() const { return id; }

    //==============================================================================================
    // Used by the "Include" element.

    /** Parses GUI document text read from the skin; an invalid tree for text that is not XML or is
        nested deeper than outside documents may be. */
    static juce::ValueTree parseGuiDocument (const juce::String& text, juce::String* error = nullptr);

    /** Starts building the named document inside another; false (build nothing) when that document
        is already being built further out (a cycle), when includes are nested too deeply, or when
        the build has no room left for more components. */
    bool beginInclude (const juce::String& documentName);
    void endInclude();

protected:
    /** Records why a GUI document could not be read, for the user; the first reason stays. */
    void setGuiTreeProblem (const juce::String& problem);

    /** Stops the build for good: no further component is made, and createRootPanel gives no panel
        but this reason (the first reason stays). For a skin that asks for more than it may have. */
    void refuseBuild (const juce::String& reason);
    bool isBuildRefused() const noexcept { return buildRefusal.isNotEmpty(); }

private:
    juce::Component* findRegistered (const juce::String& name) const;
    void fail (const juce::String& message);

    std::unordered_map<juce::String, juce::Component::SafePointer<juce::Component>> registry;
    ParameterManager* context;
    std::vector<std::pair<juce::String, juce::Typeface::Ptr>> typefaceCache;
    juce::Result loadResult = juce::Result::ok();
    juce::String application;
    int guiVersion = 0;
    juce::Uuid id;

    juce::String guiTreeProblem;
    juce::String buildRefusal;
    juce::StringArray includeChain;
    int componentsBuilt = 0;

    JUCE_DECLARE_NON_COPYABLE (Skin)
};
