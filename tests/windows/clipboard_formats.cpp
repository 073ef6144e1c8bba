// Reads the Windows clipboard as any other Windows program does, for the tests under Wine.
// Prints one line per format on the clipboard, in the order the owner offered them: its
// number and, for a registered format, the name it was registered under, then "=" and the
// data as hex when the data is four bytes or less (the secret marks are a DWORD). With --text,
// prints the clipboard's Unicode text instead, as UTF-8 bytes with nothing added.
// Exits 1 when the clipboard cannot be opened.
// Usage: clipboard_formats.exe [--text]
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

// The clipboard may be held for a moment by the program writing it: try for up to 5 s.
bool openClipboard()
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        Sleep(50);
    }
    return false;
}

std::string utf8(const wchar_t *text, int length)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

void printText()
{
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return;
    const auto *text = static_cast<const wchar_t *>(GlobalLock(data));
    if (!text)
        return;
    const std::string bytes = utf8(text, static_cast<int>(wcslen(text)));
    GlobalUnlock(data);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void printFormats()
{
    for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
        std::printf("%u", format);
        wchar_t name[256];
        const int length = GetClipboardFormatNameW(format, name, 256);
        if (length > 0)
            std::printf(" %s", utf8(name, length).c_str());
        // Only registered formats: the standard ones may be synthesised on request.
        const HANDLE data = format >= 0xC000 ? GetClipboardData(format) : nullptr;
        if (data && GlobalSize(data) <= 4) {
            const auto *bytes = static_cast<const unsigned char *>(GlobalLock(data));
            std::printf(" =");
            for (SIZE_T i = 0; bytes && i < GlobalSize(data); ++i)
                std::printf(" %02x", bytes[i]);
            GlobalUnlock(data);
        }
        std::printf("\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (!openClipboard()) {
        std::fprintf(stderr, "clipboard_formats: cannot open the clipboard (%lu)\n",
                     GetLastError());
        return 1;
    }
    // Binary, so that the text's CR LF leave as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0)
        printText();
    else
        printFormats();
    CloseClipboard();
    return 0;
}
