#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The key that verifies the signature of every package this build reads. Any thread.

    The shared code cannot hold the key itself: the tools that make the key and sign the packages
    link the shared code, so the key only exists after they have run. The build therefore compiles
    the key text into a separate object that the plug-in and the test runner link (see
    cmake/Content.cmake); everything else, the tools among them, gets an empty key, with which no
    package verifies. */
juce::RSAKey getPackagePublicKey();

/** The build's public key in JUCE's key text form (exponent and modulus in hexadecimal, separated
    by a comma), or an empty text in a binary built without one. Any thread. */
const char* getPackagePublicKeyText();
