#include "core/content/PackagePublicKey.h"

// A weak definition: the object generated from the build's key, linked straight into the plug-in and
// the test runner, replaces it; binaries without that object (the tools) answer an empty key.
__attribute__ ((weak)) const char* getPackagePublicKeyText()
{
    return "";
}

juce::RSAKey getPackagePublicKey()
{
    const juce::String keyText (getPackagePublicKeyText());
    return keyText.isEmpty() ? juce::RSAKey() : juce::RSAKey (keyText);
}
