// kanabell-romaji for Windows: prints the romaji of hiragana given as arguments or on standard
// input, byte for byte as on other systems.

#include "CommandLine.h"
#include "Utf8.h"

#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

// The C runtime would otherwise expand '*' and '?' in the arguments to file names; here they
// are text, as a POSIX shell passes them when quoted.
extern "C" {
int _dowildcard = 0;
}

namespace {

// Text mode would turn every LF written into CR LF, drop the CR of every CR LF read and end
// the input at the first byte 0x1A.
void useBinaryStreams()
{
    for (const int fd : {0, 1, 2})
        _setmode(fd, _O_BINARY); // fails only for a stream that is not open; it stays so
}

// An argument as the UTF-8 a POSIX system would pass for it. A lone surrogate, which UTF-16
// arguments may hold, keeps its own three bytes so that the shared check rejects it at its
// byte offset, as it rejects those bytes on other systems.
std::string utf8Argument(const wchar_t *argument)
{
    static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows has UTF-16 wide characters");
    const std::u16string units(argument, argument + std::wcslen(argument));
    std::string bytes;
    EncodeUtf8(units, bytes, LoneSurrogate::Keep);
    return bytes;
}

} // namespace

// wmain (linked with -municode) gets the arguments as UTF-16, so kana survive whatever the
// ANSI code page is; main would get them in that code page, with '?' for what it lacks.
int wmain(int argc, wchar_t *argv[])
{
    useBinaryStreams();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(utf8Argument(argv[i]));
    return RunCommandLine({arguments.cbegin(), arguments.cend()});
}
