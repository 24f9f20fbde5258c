// Makes the key pair that signs packages: the private key stays with whoever builds the packages,
// the public key is built into the plug-in to verify them.

#include <juce_core/juce_core.h>
#include <juce_cryptography/juce_cryptography.h>

#include "core/xml/SafeFile.h"

#include <iostream>
#include <random>
#include <sys/stat.h>

namespace
{
    constexpr int defaultKeyBits = 2048;

    int printUsage()
    {
        std::cerr << "Usage: korvalin-keygen [--bits N] <private-key-file> <public-key-file>\n"
                     "  Writes a new RSA key pair in JUCE's key text form (exponent,modulus in hex).\n"
                     "  N defaults to " << defaultKeyBits << " and must be at least 512.\n"
                     "  Existing key files are never overwritten.\n";
        return 2;
    }

    bool writeKey (const juce::File& file, const juce::RSAKey& key)
    {
        if (! file.getParentDirectory().createDirectory() || ! replaceFileTextWithCrLf (file, key.toString() + "\n"))
        {
            std::cerr << "Cannot write " << file.getFullPathName() << "\n";
            return false;
        }

        return true;
    }
}

int main (int argc, char* argv[])
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::CharPointer_UTF8 (argv[i]));

    int bits = defaultKeyBits;

    if (args.size() >= 2 && args[0] == "--bits")
    {
        if (! args[1].containsOnly ("0123456789"))
            return printUsage();

        bits = args[1].getIntValue();
        args.removeRange (0, 2);
    }

    if (args.size() != 2 || bits < 512 || bits > 16384)
        return printUsage();

    auto cwd = juce::File::getCurrentWorkingDirectory();
    auto privateFile = cwd.getChildFile (args[0]);
    auto publicFile = cwd.getChildFile (args[1]);

    for (auto& file : { privateFile, publicFile })
    {
        if (file.exists())
        {
            std::cerr << "Refusing to overwrite " << file.getFullPathName() << "\n";
            return 1;
        }
    }

    // JUCE's own default seeds come from the clock; the operating system's random source is far
    // harder to guess.
    std::random_device entropy;
    std::vector<int> seeds (64);

    for (auto& seed : seeds)
        seed = (int) entropy();

    juce::RSAKey publicKey, privateKey;
    juce::RSAKey::createKeyPair (publicKey, privateKey, bits, seeds.data(), (int) seeds.size());

    if (! publicKey.isValid() || ! privateKey.isValid())
    {
        std::cerr << "Key generation failed\n";
        return 1;
    }

    if (! writeKey (publicFile, publicKey))
        return 1;

    // The private key file is created readable by its owner only.
    ::umask (S_IRWXG | S_IRWXO);

    if (! writeKey (privateFile, privateKey))
        return 1;

    std::cout << "Wrote a " << bits << "-bit key pair: " << privateFile.getFullPathName()
              << " (private), " << publicFile.getFullPathName() << " (public)\n";
    return 0;
}
