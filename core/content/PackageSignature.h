#pragma once

#include <juce_cryptography/juce_cryptography.h>

/** The signature of a package: the MD5 digest of its inner archive, read as a number and raised to
    the private exponent. The "hash" entry holds it as hexadecimal text. Any thread. */
namespace PackageSignature
{
    /** The digest as 32 lower-case hexadecimal digits. */
    juce::String digestText (const juce::MD5& digest);

    /** The "hash" text for a digest, or an empty string when the key is unusable. */
    juce::String sign (const juce::MD5& digest, const juce::RSAKey& privateKey);

    /** True when signatureText is a positive hexadecimal number that the public key turns into
        exactly the digest text. Upper-case digits are accepted. */
    bool verify (const juce::String& signatureText, const juce::String& digestText,
                 const juce::RSAKey& publicKey);
}
