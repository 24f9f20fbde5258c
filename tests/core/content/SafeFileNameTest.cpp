/*
 * Pins down which texts may serve as a plain file name, and checks that joining a name to a folder
 * gives either a direct child of it or an empty juce::File.
 */
#include <gtest/gtest.h>

#include "core/content/SafeFileName.h"

TEST (SafeFileNameTest, OnlyPlainNamesAreAcceptedWhateverThePlatform)
{
    struct Case { const char* name; bool safe; };
    // Slashes and backslashes are refused alike, wherever the test runs. A dot is refused at the
    // start of a name and accepted further in, which covers "." and ".." as well.
    const Case cases[] =
    {
        { "Big Hall",           true },
        { "Hall 2.kvprs",       true },
        { "Sm\xc3\xa5 rum",     true },   // non-ASCII letters are fine
        { "a.b.c",              true },
        { "Hall..kvprs",        true },   // dots inside a name do not climb
        { "",                   false },
        { ".",                  false },
        { "..",                 false },
        { ".hidden",            false },
        { "../Escape",          false },
        { "..\\Escape",         false },
        { "/etc/passwd",        false },
        { "sub/Item",           false },
        { "C:\\Windows",        false },
        { "tab\there",          false },
        { "line\nbreak",        false },
        { "bell\x07",           false },
        { "del\x7f",            false },
    };

    for (auto& testCase : cases)
        EXPECT_EQ (isSafeFileName (juce::String::fromUTF8 (testCase.name)), testCase.safe) << testCase.name;
}

TEST (SafeFileNameTest, AChildFileIsGivenOnlyForASafeNameAndStaysInsideTheFolder)
{
    // The folder need not exist, since these checks compare paths and open nothing.
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("content");

    auto child = getSafeChildFile (folder, "Big Hall.kvprs");
    EXPECT_EQ (child.getParentDirectory(), folder);
    EXPECT_EQ (child.getFileName(), "Big Hall.kvprs");

    for (auto* name : { "../outside", "..", "a/b", "/abs" })
        EXPECT_EQ (getSafeChildFile (folder, name), juce::File()) << name;

    // A good name is not enough: with no folder to put it in, the result is empty too.
    EXPECT_EQ (getSafeChildFile (juce::File(), "Hall"), juce::File());
}
