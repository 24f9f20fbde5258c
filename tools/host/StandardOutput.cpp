#include "StandardOutput.h"

#include <sys/stat.h>
#include <unistd.h>

bool isStandardOutput (const juce::File& file)
{
    // The same object on the same device, however it is named: "/dev/stdout" leads through
    // "/proc/self/fd/1" to it, and a shell's redirection names it directly.
    struct stat target {}, output {};
    return ::stat (file.getFullPathName().toRawUTF8(), &target) == 0 && ::fstat (STDOUT_FILENO, &output) == 0
           && target.st_dev == output.st_dev && target.st_ino == output.st_ino;
}
