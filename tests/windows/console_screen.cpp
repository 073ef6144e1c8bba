// Runs a command in a new console with the code page given and prints, as UTF-8, what the
// console's screen then shows, one line per row up to the cursor's: what a user of a Windows
// console reads. Exits with the command's exit status, or 125 when the console fails.
// Usage: console_screen CODEPAGE "COMMAND LINE"
#include "WriteUtf8.h"

#include <windows.h>

#include <cwchar>
#include <string>

namespace {

int fail(HANDLE to, const wchar_t *what)
{
    writeUtf8(to, std::wstring(L"console_screen: ") + what + L" failed, error " +
                      std::to_wstring(GetLastError()) + L"\n");
    return 125;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    // Where the report goes: the caller's file or pipe, not the new console.
    const HANDLE report = GetStdHandle(STD_OUTPUT_HANDLE);
    if (argc != 3)
        return fail(report, L"usage: console_screen CODEPAGE \"COMMAND LINE\";");
    // A console of its own: under Wine a window on the X display, as on a desktop.
    FreeConsole();
    if (!AllocConsole())
        return fail(report, L"AllocConsole");
    if (!SetConsoleOutputCP(static_cast<UINT>(std::wcstoul(argv[1], nullptr, 10))))
        return fail(report, L"SetConsoleOutputCP");
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE screen =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    const HANDLE keyboard =
        CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE || keyboard == INVALID_HANDLE_VALUE)
        return fail(report, L"opening the console");

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = keyboard;
    startup.hStdOutput = screen;
    startup.hStdError = screen;
    std::wstring command = argv[2];
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process))
        return fail(report, L"CreateProcessW");
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);

    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen, &info))
        return fail(report, L"GetConsoleScreenBufferInfo");
    // Each row without the blanks that fill it; the cursor's row only when it holds text.
    std::wstring shown;
    for (SHORT row = 0; row <= info.dwCursorPosition.Y; ++row) {
        std::wstring cells(static_cast<std::size_t>(info.dwSize.X), L' ');
        DWORD read = 0;
        if (!ReadConsoleOutputCharacterW(screen, cells.data(), static_cast<DWORD>(cells.size()),
                                         COORD{0, row}, &read))
            return fail(report, L"ReadConsoleOutputCharacterW");
        cells.resize(read);
        cells.erase(cells.find_last_not_of(L' ') + 1);
        if (row < info.dwCursorPosition.Y || !cells.empty())
            shown += cells + L'\n';
    }
    writeUtf8(report, shown);
    return static_cast<int>(status);
}
