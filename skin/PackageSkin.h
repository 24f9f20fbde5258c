#pragma once

#include "core/content/Package.h"
#include "skin/Skin.h"
#include "skin/SkinPackageCache.h"

#include <functional>
#include <map>
#include <memory>

class BasePlugin;

/** The skin stored in one signed skin package (".zuntskin"): its GUI documents, PNG images and
    TrueType fonts are entries of the package, named exactly as the package lists them. Nothing
    outside the package is ever read, whatever a document names.

    The package is opened and verified by the first operation that needs it; a package that is
    missing, damaged or signed with another key answers every question as for a missing file, and
    the build then fails with a reason (getLoadResult). What the package yields (its verification,
    images, documents and fonts) is made once per process and shared by every PackageSkin of the
    same file version and key (SkinPackageCache); each skin still charges its own budget for it.

    Skins are outside input, signed or not (a skin author's mistake must not take the host down):
    entries are size-capped, only PNG and JPEG images are decoded, each after its header's size
    (which is the size the decoder makes) passed the caps, and one skin has a budget of bytes read
    and of decoded pixels; a skin that runs past it is refused as a whole with a reason. One thread
    at a time, like every Skin. */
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

    /** What one skin may cost before it is refused: the bytes read from its entries (documents,
        images and fonts, every read counted) and the memory of its decoded images (four bytes a
        pixel). The product skins at twice their size read about 4 MB and decode about 36 MB. */
    static constexpr juce::int64 maxBytesReadPerSkin = 256 * 1024 * 1024;
    static constexpr juce::int64 maxDecodedBytesPerSkin = 512 * 1024 * 1024;
    /** A package with more entries is refused before anything in it is read. */
    static constexpr int maxEntries = 4096;

    /** The skin of packageFile, binding to the plug-in's parameters. Opens nothing yet. */
    PackageSkin (const juce::File& packageFile, BasePlugin& plugin);

    /** For tools and tests: the parameters to bind to (may be null) and the key that must have
        signed the package. */
    PackageSkin (const juce::File& packageFile, ParameterManager* context,
                 const juce::RSAKey& publicKey = getPackagePublicKey());

    ~PackageSkin() override;

    const juce::File& getPackageFile() const noexcept { return packageFile; }

    /** What the skin has spent of its budget so far: bytes read from its entries, and the memory
        of the images it admitted for decoding. */
    juce::int64 getBytesRead() const noexcept { return bytesRead; }
    juce::int64 getDecodedBytes() const noexcept { return decodedBytes; }

    /** Opens and verifies the package once per process (see SkinPackageCache); kept (valid or
        not) for the lifetime of the skin. */
    void openPackage();

    juce::Image getImage (const juce::String& fileName) override;

    /** Decodes the PNG images that the first GUI document names now, on up to maxThreads threads
        (this one among them), so that building the widgets finds them decoded. Decoding is most of
        a skin's build and the images are independent, so the editor's wait shrinks with the cores;
        the images, the caps and the budget are those getImage would give. Entries no document
        names are never read. An image another thread is decoding for the same package is waited
        for rather than decoded twice. The other threads are the process's SkinWorkPool. shouldStop,
        when given, is asked between images (from those threads too): once it says yes, nothing
        more is decoded or waited for. */
    void decodeImagesAhead (int maxThreads, std::function<bool()> shouldStop = {});
    bool hasFile (const juce::String& fileName) override;
    juce::String getFileAsString (const juce::String& fileName) override;
    juce::ValueTree getGuiTree (const juce::String& guiName) override;
    void readFile (const juce::String& fileName, juce::MemoryBlock& destination) override;

    /** The width and height of the image an encoded PNG or JPEG decodes to, read from its header
        without decoding it; empty for data of another kind (GIF among them: its header is not the
        size of its frames) or a truncated header. */
    static juce::Rectangle<int> readImageDimensions (const void* data, size_t size);

    /** The image those bytes encode, whose size the caps and a skin's budget accepted; null when
        decoding fails. Any thread. */
    static juce::Image decodeImage (const juce::MemoryBlock& bytes, juce::Rectangle<int> admittedSize);

private:
    /** Whether the package opened, verified and has no more than maxEntries entries. */
    bool isUsable();
    /** Spends bytes of the read budget; false (and the skin refused) when they are more than is left. */
    bool chargeRead (juce::int64 bytes);
    /** The image a shared answer gives this skin, its budget charged as if it had read and decoded
        it itself. */
    juce::Image takeSharedImage (const SharedSkinPackage::DecodedImage& decoded);
    /** Reads and decodes an image this skin holds the shared claim on, then publishes or releases it. */
    juce::Image makeClaimedImage (const juce::String& name);
    /** The whole entry, at most maxBytes, counted against the read budget; false when absent,
        larger, or past the budget (which refuses the skin). */
    bool readEntry (const juce::String& name, juce::int64 maxBytes, juce::MemoryBlock& destination);
    /** The size those bytes decode to when within the caps and the decoded-pixel budget (which it
        then spends); empty for data that is no image or is refused. */
    juce::Rectangle<int> admitImage (const juce::MemoryBlock& bytes);
    /** As admitImage, for an image of that header size. */
    juce::Rectangle<int> admitImageSize (juce::Rectangle<int> size);

    juce::File packageFile;
    juce::RSAKey publicKey;
    std::shared_ptr<SharedSkinPackage> shared;  // the package and what it yields, shared in the process
    std::map<juce::String, juce::Image> imageCache;
    std::map<juce::String, juce::ValueTree> guiTrees; // this skin's own copies

    juce::Typeface::Ptr loadTypeface (const juce::String& fileName) override;
    juce::int64 bytesRead = 0, decodedBytes = 0;

    JUCE_DECLARE_NON_COPYABLE (PackageSkin)
};
