#include "skin/PackageSkin.h"

#include "core/parameters/ParameterManager.h"
#include "core/state/BasePlugin.h"

#include <png.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
    /** Decodes PNG bytes straight into the image's own pixel rows (the toolkit's decoder goes through
        a second full-size buffer and a per-pixel conversion, which made it most of the editor's
        opening time). Gives the same pixels: premultiplied ARGB for images with transparency, RGB
        for opaque ones. A null image for anything libpng refuses. */
    juce::Image decodePng (const void* data, size_t size)
    {
        png_image png;
        std::memset (&png, 0, sizeof (png));
        png.version = PNG_IMAGE_VERSION;

        if (! png_image_begin_read_from_memory (&png, data, size))
            return {};

        const bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
        png.format = hasAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;

        juce::Image image (hasAlpha ? juce::Image::ARGB : juce::Image::RGB, (int) png.width, (int) png.height, false);
        bool ok = false;

        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            ok = png_image_finish_read (&png, nullptr, pixels.data, pixels.lineStride, nullptr) != 0;

            if (ok && hasAlpha)
                for (int y = 0; y < pixels.height; ++y)
                {
                    auto* row = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (y));

                    for (int x = 0; x < pixels.width; ++x)
                        row[x].premultiply();
                }
        }

        png_image_free (&png);
        return ok ? image : juce::Image();
    }

    bool isPng (const juce::MemoryBlock& bytes)
    {
        static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G' };
        return bytes.getSize() > 4 && std::memcmp (bytes.getData(), signature, 4) == 0;
    }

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

    if (stream == nullptr || entry == nullptr || entry->uncompressedSize > maxBytes || entry->uncompressedSize < 0)
        return false;

    // Read straight to the end of the destination, sized from the directory. The directory's size
    // may lie: a short read is cut back, and a stream with more to give is refused.
    const auto start = destination.getSize();
    const auto expected = (size_t) entry->uncompressedSize;
    destination.setSize (start + expected);
    const auto got = expected > 0 ? stream->read (static_cast<char*> (destination.getData()) + start, (int) expected) : 0;
    destination.setSize (start + (size_t) juce::jmax (0, got));

    char probe;

    if (got < 0 || stream->read (&probe, 1) > 0)
    {
        destination.setSize (start);
        return false;
    }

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

    image = decodeImage (bytes);
    return image;
}

juce::Image PackageSkin::decodeImage (const juce::MemoryBlock& bytes)
{
    auto size = readImageDimensions (bytes.getData(), bytes.getSize());

    if (size.isEmpty() || size.getWidth() > maxImageSide || size.getHeight() > maxImageSide
        || (juce::int64) size.getWidth() * size.getHeight() > maxImagePixels)
        return {};

    return isPng (bytes) ? decodePng (bytes.getData(), bytes.getSize())
                         : juce::ImageFileFormat::loadFrom (bytes.getData(), bytes.getSize());
}

void PackageSkin::decodeImagesAhead (int maxThreads)
{
    openPackage();

    struct Job
    {
        juce::String name;
        juce::MemoryBlock bytes;
        juce::Image image;
    };

    // The archive is read on this thread; only the decoding, which is most of the time, is shared.
    std::vector<Job> jobs;

    for (auto& name : package->findEntries ("*.png", true, 0))
    {
        Job job;
        job.name = name;

        if (imageCache.find (name) == imageCache.end() && readEntry (name, maxEntryBytes, job.bytes) && isPng (job.bytes))
            jobs.push_back (std::move (job));
    }

    std::atomic<size_t> next { 0 };
    auto decodeNext = [&jobs, &next] {
        for (auto i = next++; i < jobs.size(); i = next++)
            jobs[i].image = decodeImage (jobs[i].bytes);
    };

    const auto helpers = (size_t) juce::jlimit (0, juce::jmax (0, maxThreads - 1), (int) jobs.size() - 1);
    std::vector<std::thread> threads;

    for (size_t i = 0; i < helpers; ++i)
        threads.emplace_back (decodeNext);

    decodeNext();

    for (auto& thread : threads)
        thread.join();

    for (auto& job : jobs)
        imageCache[job.name] = job.image;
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
        // The reader's reasons are sentences with their own full stop.
        setGuiTreeProblem ("The GUI document \"" + name + "\" could not be read: " + error.trimCharactersAtEnd (".") + ".");
        return {};
    }

    if (! tree.getType().toString().equalsIgnoreCase (rootTag))
    {
        setGuiTreeProblem ("The GUI document \"" + name + "\" is not a skin document.");
        return {};
    }

    setRootDocumentName (name);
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
