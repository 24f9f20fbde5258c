#pragma once

#include <juce_cryptography/juce_cryptography.h>

namespace content_test
{
    struct KeyPair
    {
        juce::RSAKey publicKey, privateKey;
    };

    inline KeyPair makeKeyPair (int salt)
    {
        int seeds[8];

        for (int i = 0; i < 8; ++i)
            seeds[i] = 0x5eed0000 + salt * 97 + i * 7919;

        KeyPair pair;
        juce::RSAKey::createKeyPair (pair.publicKey, pair.privateKey, 512, seeds, 8);
        return pair;
    }

    /** Small key pairs made once per process: a real 2048-bit key takes seconds, and the key
        size does not change what the tests show. index picks an independent pair. */
    inline const KeyPair& testKeys (int index = 0)
    {
        static const KeyPair pairs[2] = { [] { return makeKeyPair (1); }(), [] { return makeKeyPair (2); }() };
        return pairs[index];
    }
}
