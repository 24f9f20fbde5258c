#pragma once

#include "windows/CharactersInputFilter.h"

/** The characters a tag or group name may not hold: the separators of stored tag texts and of the
    grouped tag form (a ":" would make the reader drop the item's other tags), and the characters
    that break the attribute or file they are written into. */
class TagAndGroupNamesInputFilter : public CharactersInputFilter
{
public:
    TagAndGroupNamesInputFilter() : CharactersInputFilter ("|;,/\\'\"<>:") {}
};
