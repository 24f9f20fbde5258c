#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The key that verifies the signature of every package this build reads. The build supplies it
    as the compile definition KORVALIN_PACKAGE_PUBLIC_KEY (JUCE's key text: exponent and modulus in
    hexadecimal, separated by a comma); without it the key is empty and no package verifies.
    Any thread. */
juce::RSAKey getPackagePublicKey();
