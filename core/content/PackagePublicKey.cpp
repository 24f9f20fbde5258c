#include "core/content/PackagePublicKey.h"

juce::RSAKey getPackagePublicKey()
{
   #ifdef KORVALIN_PACKAGE_PUBLIC_KEY
    return juce::RSAKey (juce::String (KORVALIN_PACKAGE_PUBLIC_KEY));
   #else
    return {};
   #endif
}
