/*
 * Defines the defaulted constructor and destructor, which add no behaviour.
 */
#include "browser/ContentBrowserLAF.h"

ContentBrowserLAF::ContentBrowserLAF() = default;
ContentBrowserLAF::~ContentBrowserLAF() = default;
