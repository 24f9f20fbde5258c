#pragma once

#include "core/content/SafeFileName.h"
#include "windows/CharactersInputFilter.h"

/** The characters an item name may not hold, because the name becomes a file name. */
class FileNameInputFilter : public CharactersInputFilter
{
public:
    FileNameInputFilter() : CharactersInputFilter (forbiddenNameCharacters) {}
};
