#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "skin/SkinReport.h"

#include <map>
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
    /** How many bytes of included documents one build reads and parses, all documents together.
        Each document is read once per build however often it is included. */
    static constexpr juce::int64 maxIncludedBytesPerBuild = 32 * 1024 * 1024;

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

    /** What the last build skipped or replaced (unknown elements, placeholders, refused includes,
        transparent colours); emptied when a build starts. */
    const SkinReport& getReport() const noexcept { return report; }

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
    // Used by the widgets and the "Include" element.

    /** Parses GUI document text read from the skin; an invalid tree for text that is not XML or is
        nested deeper than outside documents may be. Each element of the tree carries its line in
        the text (see getElementLine). */
    static juce::ValueTree parseGuiDocument (const juce::String& text, juce::String* error = nullptr);

    /** The 1-based line at which the element starts in its document; 0 for an element that was
        not read from a document. */
    static int getElementLine (const juce::ValueTree& element);

    /** Adds to names every file a GUI document may ask its skin for: each attribute value (images,
        fonts and pictures are named by attributes) and each included document's file name. What a
        skin holds beyond these and its GUI documents is never read. */
    static void collectNamedFiles (const juce::ValueTree& document, juce::StringArray& names);

    /** The first "Panel" of the GUI document "source" names (without its extension), built in
        place of an "Include" element; null when it is not built: the document is already being
        built further out (the root document counts), includes are nested too deeply, the build
        has read its limit of included documents or made its limit of components, or the document
        or its panel is missing. Every refusal enters the report. Each document is read and parsed
        once per build. */
    std::unique_ptr<juce::Component> buildIncludedPanel (const juce::ValueTree& includeElement);

    /** Called by a widget whose image could not be used, with what it asked for; if the widget
        then shows its placeholder, the report gives this as the reason. */
    void noteImageProblem (const juce::String& fileName, const juce::Image& image, int numFrames);

protected:
    /** A face made from the skin's font file of that name, or null when there is no usable one.
        Subclasses that keep faces beyond one skin answer from there. */
    virtual juce::Typeface::Ptr loadTypeface (const juce::String& fileName);
    /** The face those font bytes hold; null for bytes that are no usable font or are too large. */
    static juce::Typeface::Ptr typefaceFromBytes (const juce::MemoryBlock& bytes);

    /** Records why a GUI document could not be read, for the user; the first reason stays. */
    void setGuiTreeProblem (const juce::String& problem);

    /** Stops the build for good: no further component is made, and createRootPanel gives no panel
        but this reason (the first reason stays). For a skin that asks for more than it may have. */
    void refuseBuild (const juce::String& reason);
    bool isBuildRefused() const noexcept { return buildRefusal.isNotEmpty(); }
    /** Subclasses name the GUI document their getGuiTree gave (the file name), so that a document
        including itself is seen as the cycle it is. */
    void setRootDocumentName (const juce::String& fileName);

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

    void reportColours (const juce::ValueTree& element);
    void reportIncludeRefused (const juce::ValueTree& includeElement, const juce::String& why);

    juce::String guiTreeProblem;
    juce::String buildRefusal;
    juce::String rootDocumentName;
    juce::StringArray includeChain;
    struct IncludedDocument
    {
        juce::ValueTree document, panel;  // the document is kept so the panel keeps its parent
        juce::String problem;             // why it is not built; empty when it is
    };

    std::map<juce::String, IncludedDocument> includedDocuments;   // by file name, for this build
    juce::int64 includedBytes = 0;
    int includeDepth = 0;
    int componentsBuilt = 0;
    juce::String imageProblem;
    SkinReport report;

    JUCE_DECLARE_NON_COPYABLE (Skin)
};
