// Builds and signs a package from a folder: the factory content and the skins are made with it.

#include "core/content/PackageBuilder.h"
#include "skin/Skin.h"

#include <iostream>

namespace
{
    int printUsage()
    {
        std::cerr << "Usage: korvalin-packer <source-folder>... <output-package> <private-key-file>\n"
                     "  Packs the files at the root of each source-folder (the items, an optional\n"
                     "  \".filter\" and an optional \"__desc__\") into a signed package.\n"
                     "  A skin package (\".zuntskin\") gathers its GUI documents, images and fonts\n"
                     "  from several folders, and every GUI document must be a readable skin document;\n"
                     "  files that no GUI document names are left out (with a warning).\n"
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

    /** Why a folder's GUI documents would not load as a skin, or empty. Checked before signing so
        that a broken skin fails the build rather than the user's editor. */
    juce::String findSkinDocumentProblem (const juce::File& folder)
    {
        for (auto& document : folder.findChildFiles (juce::File::findFiles, false, "*",
                                                     juce::File::FollowSymlinks::no))
        {
            // The package reader finds GUI documents by extension in any letter case.
            if (! document.getFileName().endsWithIgnoreCase (Skin::guiExtension))
                continue;

            juce::String error;
            auto tree = Skin::parseGuiDocument (document.loadFileAsString(), &error);

            if (! tree.isValid())
                return "Not a readable GUI document (" + error + "): " + document.getFullPathName();

            if (! tree.getType().toString().equalsIgnoreCase (Skin::rootTag))
                return juce::String ("The root of a GUI document must be \"") + Skin::rootTag + "\": "
                       + document.getFullPathName();
        }

        return {};
    }

    /** Drops the entries of a skin that none of its GUI documents names (the documents themselves
        stay: the editor may ask for any of them), so a package holds only what it uses. Returns the
        names left out. */
    juce::StringArray leaveOutUnusedSkinEntries (PackageBuilder& builder)
    {
        juce::StringArray named, unused;
        const auto names = builder.getEntryNames();

        for (auto& name : names)
            if (name.endsWithIgnoreCase (Skin::guiExtension))
                if (auto* bytes = builder.findEntry (name))
                    Skin::collectNamedFiles (Skin::parseGuiDocument (bytes->toString()), named);

        for (auto& name : names)
            if (! name.endsWithIgnoreCase (Skin::guiExtension) && ! named.contains (name) && builder.removeEntry (name))
                unused.add (name);

        return unused;
    }

    int failWith (const juce::String& message)
    {
        std::cerr << "korvalin-packer: " << message << "\n";
        return 1;
    }
}

int main (int argc, char* argv[])
{
    if (argc < 4)
        return printUsage();

    auto cwd = juce::File::getCurrentWorkingDirectory();
    juce::Array<juce::File> sourceFolders;

    for (int i = 1; i < argc - 2; ++i)
        sourceFolders.add (cwd.getChildFile (juce::CharPointer_UTF8 (argv[i])));

    auto target = cwd.getChildFile (juce::CharPointer_UTF8 (argv[argc - 2]));
    auto keyFile = cwd.getChildFile (juce::CharPointer_UTF8 (argv[argc - 1]));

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

    for (auto& sourceFolder : sourceFolders)
        if (! builder.addFolder (sourceFolder))
            return failWith (builder.getLastError());

    if (builder.getNumEntries() == 0)
        return failWith ("Nothing to pack in " + sourceFolders.getReference (0).getFullPathName());

    if (target.hasFileExtension (Skin::packageExtension))
    {
        for (auto& sourceFolder : sourceFolders)
            if (auto problem = findSkinDocumentProblem (sourceFolder); problem.isNotEmpty())
                return failWith (problem);

        for (auto& name : leaveOutUnusedSkinEntries (builder))
            std::cerr << "korvalin-packer: warning: leaving out \"" << name << "\": no GUI document names it\n";
    }

    if (! builder.writePackage (target, privateKey))
        return failWith (builder.getLastError());

    std::cout << "Packed " << builder.getNumEntries() << " entries into " << target.getFullPathName() << "\n";
    return 0;
}
