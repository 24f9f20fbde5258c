// Builds and signs a package from a folder: the factory content and the skins are made with it.

#include "core/content/PackageBuilder.h"

#include <iostream>

namespace
{
    int printUsage()
    {
        std::cerr << "Usage: korvalin-packer <source-folder> <output-package> <private-key-file>\n"
                     "  Packs the files at the root of source-folder (the items, an optional\n"
                     "  \".filter\" and an optional \"__desc__\") into a signed package.\n"
                     "  The key file holds the private key written by korvalin-keygen.\n";
        return 2;
    }

    // A public exponent is small; a private one is about as long as the modulus. Signing with the
    // public key would give packages that no build accepts.
    bool looksLikePublicKey (const juce::String& keyText)
    {
        juce::BigInteger exponent;
        exponent.parseString (keyText.upToFirstOccurrenceOf (",", false, false), 16);
        return exponent.getHighestBit() < 64;
    }

    int failWith (const juce::String& message)
    {
        std::cerr << "korvalin-packer: " << message << "\n";
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 4)
        return printUsage();

    auto cwd = juce::File::getCurrentWorkingDirectory();
    auto sourceFolder = cwd.getChildFile (juce::CharPointer_UTF8 (argv[1]));
    auto target = cwd.getChildFile (juce::CharPointer_UTF8 (argv[2]));
    auto keyFile = cwd.getChildFile (juce::CharPointer_UTF8 (argv[3]));

    if (! keyFile.existsAsFile())
        return failWith ("No key file at " + keyFile.getFullPathName());

    auto keyText = keyFile.loadFileAsString().trim();
    juce::RSAKey privateKey (keyText);

    if (! privateKey.isValid())
        return failWith ("Not a key: " + keyFile.getFullPathName());

    if (looksLikePublicKey (keyText))
        return failWith ("This is the public key; packages are signed with the private one: "
                         + keyFile.getFullPathName());

    PackageBuilder builder;

    if (! builder.addFolder (sourceFolder))
        return failWith (builder.getLastError());

    if (builder.getNumEntries() == 0)
        return failWith ("Nothing to pack in " + sourceFolder.getFullPathName());

    if (! builder.writePackage (target, privateKey))
        return failWith (builder.getLastError());

    std::cout << "Packed " << builder.getNumEntries() << " entries into " << target.getFullPathName() << "\n";
    return 0;
}
