#pragma once

#include "core/content/Package.h"
#include "skin/Skin.h"

#include <map>

class BasePlugin;

/** The skin stored in one signed skin package (".zuntskin"): its GUI documents, PNG images and
    TrueType fonts are entries of the package, named exactly as the package lists them. Nothing
    outside the package is ever read, whatever a document names.

    The package is opened and verified by the first operation that needs it; a package that is
    missing, damaged or signed with another key answers every question as for a missing file, and
    the build then fails with a reason (getLoadResult). Each image is decoded once per PackageSkin.

    Skins are outside input, so entries are size-capped and images are checked for their
    dimensions before anything is decoded. One thread at a time, like every Skin. */
class PackageSkin : public Skin
{
public:
    /** The largest entry read (GUI documents, images and fonts have smaller caps of their own). */
    static constexpr juce::int64 maxEntryBytes = 64 * 1024 * 1024;
    /** The largest GUI document read. */
    static constexpr juce::int64 maxGuiDocumentBytes = 16 * 1024 * 1024;
    /** Images larger than this on either side, or with more pixels than maxImagePixels, are not
        decoded: a few bytes of compressed image could otherwise ask for gigabytes. A film strip is
        one frame wide and many frames tall (64 meter frames of 320 px at twice the size are
        20,480 px), so the side cap is generous and the pixel cap does the real limiting. */
    static constexpr int maxImageSide = 32768;
    static constexpr juce::int64 maxImagePixels = 64 * 1024 * 1024;

    /** The skin of packageFile, binding to the plug-in's parameters. Opens nothing yet. */
    PackageSkin (const juce::File& packageFile, BasePlugin& plugin);

    /** For tools and tests: the parameters to bind to (may be null) and the key that must have
        signed the package. */
    PackageSkin (const juce::File& packageFile, ParameterManager* context,
                 const juce::RSAKey& publicKey = getPackagePublicKey());

    ~PackageSkin() override;

    const juce::File& getPackageFile() const noexcept { return packageFile; }

    /** Opens and verifies the package once; kept (valid or not) for the lifetime of the skin. */
    void openPackage();

    juce::Image getImage (const juce::String& fileName) override;

    /** Decodes every PNG image of the package now, on up to maxThreads threads (this one among
        them), so that building the widgets finds them decoded. Decoding is most of a skin's build
        and the images are independent, so the editor's wait shrinks with the cores; the images
        and the caps are those getImage would give. */
    void decodeImagesAhead (int maxThreads);
    bool hasFile (const juce::String& fileName) override;
    juce::String getFileAsString (const juce::String& fileName) override;
    juce::ValueTree getGuiTree (const juce::String& guiName) override;
    void readFile (const juce::String& fileName, juce::MemoryBlock& destination) override;

    /** The width and height an encoded PNG, JPEG or GIF declares in its header, without decoding
        it; empty for data of another kind or a truncated header. */
    static juce::Rectangle<int> readImageDimensions (const void* data, size_t size);

private:
    /** The whole entry, at most maxBytes; false when absent or larger. */
    bool readEntry (const juce::String& name, juce::int64 maxBytes, juce::MemoryBlock& destination);
    /** The image those bytes encode, after the dimension caps; null for anything refused. */
    static juce::Image decodeImage (const juce::MemoryBlock& bytes);

    juce::File packageFile;
    juce::RSAKey publicKey;
    std::unique_ptr<Package> package;
    std::map<juce::String, juce::Image> imageCache;

    JUCE_DECLARE_NON_COPYABLE (PackageSkin)
};
