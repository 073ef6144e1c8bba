// Runs an installer or uninstaller interactively, as a user would: presses its wizard's default
// button page by page until it shows a Retry/Cancel message box, prints that box's text, and
// answers it. "cancel" presses Cancel; "retry" first closes the windows of the running program
// named after it, waits until that program has ended, then presses Retry. The wizard is then
// closed with its enabled button, and the command's exit status is printed on a second line.
// Processes the command starts (an uninstaller runs on from a copy of itself) are followed too.
// Exits 0 when all went so, 125 when a step fails or takes too long.
// Usage: installer_prompt cancel "COMMAND LINE"
//        installer_prompt retry PROGRAM.EXE "COMMAND LINE"
#include "WriteUtf8.h"

#include <windows.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace {

// Wine starts programs slowly on a busy machine.
constexpr ULONGLONG waitLimitMs = 120000;
constexpr int messageTextId = 0xFFFF;

int fail(const std::wstring &what)
{
    writeUtf8(GetStdHandle(STD_OUTPUT_HANDLE), L"installer_prompt: " + what + L"\n");
    return 125;
}

// A handle closed when it goes out of scope.
struct HandleCloser {
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::wstring className(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::wstring textOf(HWND control)
{
    std::wstring text(4096, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), 4096)));
    return text;
}

std::wstring imageName(DWORD processId)
{
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::wstring path(MAX_PATH, L'\0');
    DWORD size = MAX_PATH;
    if (!QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
        return {};
    path.resize(size);
    return path.substr(path.find_last_of(L"\\/") + 1);
}

// The visible top-level windows of processes the test is interested in.
std::vector<HWND> windowsWhere(bool (*wanted)(DWORD processId, void *context), void *context)
{
    struct Search {
        bool (*wanted)(DWORD, void *);
        void *context;
        std::vector<HWND> found;
    } search{wanted, context, {}};
    EnumWindows(
        [](HWND window, LPARAM parameter) -> BOOL {
            auto &search = *reinterpret_cast<Search *>(parameter);
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            if (IsWindowVisible(window) && search.wanted(processId, search.context))
                search.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

bool inJob(DWORD processId, void *job)
{
    // Wine answers only with the full query right.
    const Handle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    BOOL result = FALSE;
    return process && IsProcessInJob(process.get(), static_cast<HANDLE>(job), &result) && result;
}

bool isProgram(DWORD processId, void *name)
{
    return _wcsicmp(imageName(processId).c_str(), static_cast<const wchar_t *>(name)) == 0;
}

bool isMessageBox(HWND window)
{
    return className(window) == L"#32770" && GetDlgItem(window, messageTextId) &&
           GetDlgItem(window, IDRETRY) && GetDlgItem(window, IDCANCEL);
}

bool usable(HWND button)
{
    return button && IsWindowVisible(button) && IsWindowEnabled(button);
}

void press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Closes the program's windows as a user does, and waits until its processes have ended.
bool closeProgram(const wchar_t *name)
{
    std::vector<Handle> processes;
    for (HWND window : windowsWhere(isProgram, const_cast<wchar_t *>(name))) {
        DWORD processId = 0;
        GetWindowThreadProcessId(window, &processId);
        processes.emplace_back(OpenProcess(SYNCHRONIZE, FALSE, processId));
        PostMessageW(window, WM_CLOSE, 0, 0);
    }
    if (processes.empty())
        return false;
    for (const Handle &process : processes) {
        if (!process ||
            WaitForSingleObject(process.get(), static_cast<DWORD>(waitLimitMs)) != WAIT_OBJECT_0)
            return false;
    }
    return true;
}

bool jobEnded(HANDLE job)
{
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
    return QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info, sizeof info,
                                     nullptr) &&
           info.ActiveProcesses == 0;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    const bool retry = argc == 4 && std::wcscmp(argv[1], L"retry") == 0;
    if (!retry && !(argc == 3 && std::wcscmp(argv[1], L"cancel") == 0))
        return fail(L"usage: installer_prompt cancel|retry [PROGRAM.EXE] \"COMMAND LINE\"");
    const wchar_t *program = retry ? argv[2] : nullptr;
    std::wstring command = argv[argc - 1];

    const Handle job(CreateJobObjectW(nullptr, nullptr));
    if (!job)
        return fail(L"CreateJobObjectW failed, error " + std::to_wstring(GetLastError()));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    // Suspended until it is in the job, so that no copy it starts escapes.
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &startup, &started))
        return fail(L"CreateProcessW failed, error " + std::to_wstring(GetLastError()));
    const Handle process(started.hProcess);
    const Handle thread(started.hThread);
    if (!AssignProcessToJobObject(job.get(), process.get())) {
        TerminateProcess(process.get(), 125);
        return fail(L"AssignProcessToJobObject failed, error " + std::to_wstring(GetLastError()));
    }
    ResumeThread(thread.get());

    bool answered = false;
    // Still shown a moment after the answer is posted: the same box, not a new question.
    HWND answeredBox = nullptr;
    // The wizard page whose default button was pressed last: pressed once only.
    HWND pressedPage = nullptr;
    const ULONGLONG deadline = GetTickCount64() + waitLimitMs;
    while (!jobEnded(job.get())) {
        if (GetTickCount64() > deadline) {
            // What it showed instead, for the report.
            std::wstring shown;
            for (HWND window : windowsWhere(inJob, job.get())) {
                shown += L"; " + className(window) + L" \"" + textOf(window) + L"\"";
                for (int id : {IDOK, IDCANCEL, IDRETRY, 3})
                    if (const HWND button = GetDlgItem(window, id))
                        shown += L" [" + std::to_wstring(id) + L" \"" + textOf(button) + L"\"" +
                                 (usable(button) ? L"]" : L" disabled]");
            }
            TerminateJobObject(job.get(), 125);
            return fail((answered ? L"the wizard did not end" : L"no message box appeared") +
                        (shown.empty() ? L"; no window shown" : shown));
        }
        for (HWND window : windowsWhere(inJob, job.get())) {
            if (isMessageBox(window)) {
                if (window == answeredBox)
                    continue;
                if (answered) {
                    press(window, IDCANCEL);
                    return fail(L"the message box came again: " +
                                textOf(GetDlgItem(window, messageTextId)));
                }
                writeUtf8(GetStdHandle(STD_OUTPUT_HANDLE),
                          textOf(GetDlgItem(window, messageTextId)) + L"\n");
                if (retry && !closeProgram(program))
                    return fail(L"the running program could not be closed");
                press(window, retry ? IDRETRY : IDCANCEL);
                answered = true;
                answeredBox = window;
                break;
            }
            if (className(window) != L"#32770")
                continue;
            // The wizard: forward with its default button until the question comes; after the
            // answer, closed with whichever of its buttons is left enabled.
            const HWND page = FindWindowExW(window, nullptr, L"#32770", nullptr);
            if (page == pressedPage)
                continue;
            if (usable(GetDlgItem(window, IDOK))) {
                pressedPage = page;
                press(window, IDOK);
            } else if (answered && usable(GetDlgItem(window, IDCANCEL))) {
                pressedPage = page;
                press(window, IDCANCEL);
            }
        }
        Sleep(50);
    }
    if (!answered)
        return fail(L"it ended without asking");
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    writeUtf8(GetStdHandle(STD_OUTPUT_HANDLE), L"exit code " + std::to_wstring(status) + L"\n");
    return 0;
}
