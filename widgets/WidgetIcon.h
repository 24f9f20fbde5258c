#pragma once

// The placeholder holder lives with the skin engine, whose "Include" element shows one too.
#include "skin/WidgetIcon.h"
