// kanabell-romaji: prints the romaji of hiragana given as arguments or on standard input.

#include "CommandLine.h"

int main(int argc, char *argv[])
{
    // The arguments are the bytes the user gave, UTF-8 or not; the shared code checks them.
    return RunCommandLine({argv + 1, argv + argc});
}
