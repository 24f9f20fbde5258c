#include "skin/PackageSkin.h"

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"

namespace
{
    int readBigEndian32 (const juce::uint8* p) { return (int) juce::ByteOrder::bigEndianInt (p); }
    int readBigEndian16 (const juce::uint8* p) { return (int) juce::ByteOrder::bigEndianShort (p); }
    int readLittleEndian16 (const juce::uint8* p) { return (int) juce::ByteOrder::littleEndianShort (p); }

    juce::String readText (const juce::MemoryBlock& bytes)
    {
        // The stream reader understands byte-order marks and UTF-16, as a text file reader should.
        juce::MemoryInputStream stream (bytes, false);
        return stream.readEntireStreamAsString();
    }
}

PackageSkin::PackageSkin (const juce::File& file, BasePlugin& plugin)
    : PackageSkin (file, &plugin.getParameterManager())
{
}

PackageSkin::PackageSkin (const juce::File& file, ParameterManager* parameters, const juce::RSAKey& key)
    : Skin (parameters), packageFile (file), publicKey (key)
{
}

PackageSkin::~PackageSkin() = default;

void PackageSkin::openPackage()
{
    if (package == nullptr)
        package = std::make_unique<Package> (packageFile, publicKey);
}

bool PackageSkin::readEntry (const juce::String& name, juce::int64 maxBytes, juce::MemoryBlock& destination)
{
    openPackage();
    const juce::ZipFile::ZipEntry* entry = nullptr;
    std::unique_ptr<juce::InputStream> stream (package->createEntryStream (name, &entry));

    if (stream == nullptr || entry == nullptr || entry->uncompressedSize > maxBytes)
        return false;

    // The directory's size may lie: read one byte past the cap to notice.
    juce::MemoryBlock bytes;
    stream->readIntoMemoryBlock (bytes, (ssize_t) maxBytes + 1);

    if ((juce::int64) bytes.getSize() > maxBytes)
        return false;

    destination.append (bytes.getData(), bytes.getSize());
    return true;
}

bool PackageSkin::hasFile (const juce::String& fileName)
{
    openPackage();
    return package->containsEntry (fileName);
}

juce::String PackageSkin::getFileAsString (const juce::String& fileName)
{
    juce::MemoryBlock bytes;
    return readEntry (fileName, maxGuiDocumentBytes, bytes) ? readText (bytes) : juce::String();
}

void PackageSkin::readFile (const juce::String& fileName, juce::MemoryBlock& destination)
{
    readEntry (fileName, maxEntryBytes, destination);
}

juce::Image PackageSkin::getImage (const juce::String& fileName)
{
    auto cached = imageCache.find (fileName);

    if (cached != imageCache.end())
        return cached->second;

    openPackage();
    std::unique_ptr<juce::InputStream> probe (package->createEntryStream (fileName));

    if (probe == nullptr)
        return {}; // not in the package: nothing cached, asked for again next time
    probe.reset();

    // From here on the answer is kept, also when it is a null image, so a bad entry costs once.
    auto& image = imageCache[fileName];
    juce::MemoryBlock bytes;

    if (! readEntry (fileName, maxEntryBytes, bytes))
        return image;

    auto size = readImageDimensions (bytes.getData(), bytes.getSize());

    if (size.isEmpty() || size.getWidth() > maxImageSide || size.getHeight() > maxImageSide
        || (juce::int64) size.getWidth() * size.getHeight() > maxImagePixels)
        return image;

    image = juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
    return image;
}

juce::ValueTree PackageSkin::getGuiTree (const juce::String& guiName)
{
    openPackage();

    if (! package->isValid())
    {
        setGuiTreeProblem (packageFile.existsAsFile()
                               ? "The skin package is damaged or was not signed for this plug-in."
                               : "The skin package does not exist.");
        return {};
    }

    auto names = package->findEntries (guiPattern, true, 0);

    if (names.isEmpty())
    {
        setGuiTreeProblem ("The skin package holds no GUI document.");
        return {};
    }

    auto name = guiName.isEmpty() ? names[0] : guiName;

    if (! names.contains (name))
    {
        setGuiTreeProblem ("The skin package holds no GUI document named \"" + name + "\".");
        return {};
    }

    juce::MemoryBlock bytes;

    if (! readEntry (name, maxGuiDocumentBytes, bytes))
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read or is too large.");
        return {};
    }

    juce::String error;
    auto tree = parseGuiDocument (readText (bytes), &error);

    if (! tree.isValid())
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read: " + error + ".");
        return {};
    }

    if (! tree.getType().toString().equalsIgnoreCase (rootTag))
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" is not a skin document.");
        return {};
    }

    return tree;
}

juce::Rectangle<int> PackageSkin::readImageDimensions (const void* data, size_t size)
{
    auto* p = static_cast<const juce::uint8*> (data);

    static const juce::uint8 pngSignature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (size >= 24 && std::memcmp (p, pngSignature, 8) == 0 && std::memcmp (p + 12, "IHDR", 4) == 0)
    {
        auto w = readBigEndian32 (p + 16), h = readBigEndian32 (p + 20);
        return w > 0 && h > 0 ? juce::Rectangle<int> (w, h) : juce::Rectangle<int>();
    }

    if (size >= 10 && (std::memcmp (p, "GIF87a", 6) == 0 || std::memcmp (p, "GIF89a", 6) == 0))
        return { readLittleEndian16 (p + 6), readLittleEndian16 (p + 8) };

    if (size >= 4 && p[0] == 0xff && p[1] == 0xd8)
    {
        // Walk the segments up to the frame header, which holds the size.
        size_t pos = 2;

        while (pos + 4 <= size)
        {
            if (p[pos] != 0xff)
                return {};

            auto marker = p[pos + 1];

            if (marker == 0xff) { ++pos; continue; }                       // fill byte
            if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) { pos += 2; continue; }

            auto length = (size_t) readBigEndian16 (p + pos + 2);

            if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            {
                if (pos + 9 > size)
                    return {};

                return { readBigEndian16 (p + pos + 7), readBigEndian16 (p + pos + 5) };
            }

            if (length < 2)
                return {};

            pos += 2 + length;
        }
    }

    return {};
}
