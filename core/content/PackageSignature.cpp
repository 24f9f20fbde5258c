#include "core/content/PackageSignature.h"

namespace PackageSignature
{
    juce::String digestText (const juce::MD5& digest)
    {
        return digest.toHexString().toLowerCase();
    }

    juce::String sign (const juce::MD5& digest, const juce::RSAKey& privateKey)
    {
        if (! privateKey.isValid())
            return {};

        juce::BigInteger value;
        value.parseString (digestText (digest), 16);

        // A digest of all zeros cannot be signed; the chance of meeting one is nil.
        if (value.isZero() || ! privateKey.applyToValue (value))
            return {};

        return value.toString (16);
    }

    bool verify (const juce::String& signatureText, const juce::String& digestText,
                 const juce::RSAKey& publicKey)
    {
        if (! publicKey.isValid() || signatureText.trim().isEmpty())
            return false;

        juce::BigInteger value;
        value.parseString (signatureText, 16);

        // The key operation refuses zero and negative values itself, but only after asserting.
        if (value.isZero() || value.isNegative())
            return false;

        if (! publicKey.applyToValue (value))
            return false;

        return value.toString (16, 32) == digestText;
    }
}
