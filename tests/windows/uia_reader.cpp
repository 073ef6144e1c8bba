// Reads a window through UI Automation as a Windows screen reader does, for the tests under
// Wine: another process, asking the system's IUIAutomation for the window's elements and
// listening for its notifications.
//   uia_reader.exe tree TITLE
//     one line per element of the top-level window titled TITLE, itself first: its control
//     type, name, help text, the name of the element that labels it, its automation id and
//     class name, separated by tabs (tabs and line breaks inside shown as \t and \n)
//   uia_reader.exe listen TITLE SECONDS
//     prints "listening" once it listens to the window's notifications, then "notification"
//     and the text of the first one that comes within SECONDS
// Output is UTF-8. Exits 0 on success, 1 when no such window appears within 30 s, 2 when UI
// Automation refuses a call (which call and its HRESULT go to standard error), 3 when no
// notification comes in time.
#include "UiAutomationClient.h"

#include <windows.h>

#include <oleauto.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <utility>

namespace {

// Holds one COM reference and gives it back.
template <typename T> class Ref {
public:
    Ref() = default;
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;
    ~Ref()
    {
        if (m_pointer)
            m_pointer->Release();
    }
    T *operator->() const { return m_pointer; }
    T *get() const { return m_pointer; }
    T **put() { return &m_pointer; }
    void **putVoid() { return reinterpret_cast<void **>(&m_pointer); }

private:
    T *m_pointer = nullptr;
};

class Variant {
public:
    Variant() { VariantInit(&m_value); }
    Variant(const Variant &) = delete;
    Variant &operator=(const Variant &) = delete;
    ~Variant() { VariantClear(&m_value); }
    VARIANT *put() { return &m_value; }
    const VARIANT &get() const { return m_value; }

private:
    VARIANT m_value;
};

std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string bytes(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

std::string utf8(BSTR text)
{
    return text ? utf8(text, static_cast<int>(SysStringLen(text))) : std::string();
}

// One field of a line: tabs and line breaks shown, so that a line stays one element.
std::string field(const std::string &text)
{
    std::string shown;
    for (const char c : text) {
        if (c == '\t')
            shown += "\\t";
        else if (c == '\n')
            shown += "\\n";
        else if (c != '\r')
            shown += c;
    }
    return shown;
}

void print(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

[[noreturn]] void refused(const char *call, HRESULT result)
{
    std::fprintf(stderr, "uia_reader: %s failed: HRESULT 0x%08lx\n", call,
                 static_cast<unsigned long>(result));
    std::exit(2);
}

void check(const char *call, HRESULT result)
{
    if (FAILED(result))
        refused(call, result);
}

// A property as text: strings as they are, numbers in decimal, anything else empty.
std::string property(uia::IElement *element, uia::PropertyId id)
{
    Variant value;
    HRESULT result = element->GetCurrentPropertyValue(id, value.put());
    if (result == E_NOTIMPL) {
        // Wine 10 has only the second form.
        static bool said = false;
        if (!std::exchange(said, true))
            std::fprintf(stderr, "uia_reader: GetCurrentPropertyValue is not implemented: read "
                                 "through GetCurrentPropertyValueEx\n");
        result = element->GetCurrentPropertyValueEx(id, FALSE, value.put());
    }
    if (FAILED(result)) {
        char refusal[24];
        std::snprintf(refusal, sizeof refusal, "(HRESULT 0x%08lx)",
                      static_cast<unsigned long>(result));
        return refusal;
    }
    switch (value.get().vt) {
    case VT_BSTR:
        return utf8(value.get().bstrVal);
    case VT_I4:
        return std::to_string(value.get().lVal);
    default:
        return {};
    }
}

std::string labelName(uia::IElement *element)
{
    Variant value;
    if (FAILED(element->GetCurrentPropertyValue(uia::LabeledByProperty, value.put())) ||
        value.get().vt != VT_UNKNOWN || !value.get().punkVal)
        return {};
    Ref<uia::IElement> label;
    if (FAILED(value.get().punkVal->QueryInterface(uia::elementInterface, label.putVoid())))
        return {};
    return property(label.get(), uia::NameProperty);
}

void printElement(uia::IElement *element)
{
    print(field(property(element, uia::ControlTypeProperty)) + '\t' +
          field(property(element, uia::NameProperty)) + '\t' +
          field(property(element, uia::HelpTextProperty)) + '\t' + field(labelName(element)) +
          '\t' + field(property(element, uia::AutomationIdProperty)) + '\t' +
          field(property(element, uia::ClassNameProperty)));
}

// The top-level window titled so, as it appears: a started program takes a while on a busy
// machine.
HWND findWindow(const wchar_t *title)
{
    for (int attempt = 0; attempt < 300; ++attempt) {
        if (HWND window = FindWindowW(nullptr, title); window && IsWindowVisible(window))
            return window;
        Sleep(100);
    }
    std::fprintf(stderr, "uia_reader: no window titled so within 30 s\n");
    std::exit(1);
}

int tree(uia::IAutomation *automation, HWND window)
{
    Ref<uia::IElement> root;
    check("ElementFromHandle", automation->ElementFromHandle(window, root.put()));
    printElement(root.get());
    Ref<uia::ICondition> all;
    check("CreateTrueCondition", automation->CreateTrueCondition(all.put()));
    Ref<uia::IElementArray> found;
    check("FindAll", root->FindAll(uia::TreeScope_Descendants, all.get(), found.put()));
    int length = 0;
    check("IUIAutomationElementArray::get_Length", found->get_Length(&length));
    for (int index = 0; index < length; ++index) {
        Ref<uia::IElement> element;
        if (SUCCEEDED(found->GetElement(index, element.put())) && element.get())
            printElement(element.get());
    }
    return 0;
}

// Takes the first notification's text and signals that it came.
class NotificationHandler final : public uia::INotificationHandler {
public:
    NotificationHandler()
        : m_arrived(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {}
    NotificationHandler(const NotificationHandler &) = delete;
    NotificationHandler &operator=(const NotificationHandler &) = delete;
    ~NotificationHandler() { CloseHandle(m_arrived); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::notificationHandlerInterface)) {
            *object = static_cast<uia::INotificationHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on main's stack until the handler is removed: the count only has to be kept.
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_references; }
    ULONG STDMETHODCALLTYPE Release() override { return --m_references; }

    HRESULT STDMETHODCALLTYPE HandleNotificationEvent(uia::IElement *, uia::NotificationKind,
                                                      uia::NotificationProcessing,
                                                      BSTR displayString, BSTR) override
    {
        if (WaitForSingleObject(m_arrived, 0) != WAIT_OBJECT_0) {
            m_text = utf8(displayString);
            SetEvent(m_arrived);
        }
        return S_OK;
    }

    bool wait(DWORD milliseconds) const
    {
        return WaitForSingleObject(m_arrived, milliseconds) == WAIT_OBJECT_0;
    }
    const std::string &text() const { return m_text; }

private:
    std::atomic<ULONG> m_references{1};
    HANDLE m_arrived;
    std::string m_text;
};

int listen(uia::IAutomation *automation, HWND window, DWORD seconds)
{
    Ref<uia::IAutomation5> automation5;
    check("QueryInterface(IUIAutomation5)",
          automation->QueryInterface(uia::automation5Interface, automation5.putVoid()));
    Ref<uia::IElement> root;
    check("ElementFromHandle", automation->ElementFromHandle(window, root.put()));
    NotificationHandler handler;
    check("AddNotificationEventHandler",
          automation5->AddNotificationEventHandler(root.get(), uia::TreeScope_Subtree, nullptr,
                                                   &handler));
    print("listening");
    const bool arrived = handler.wait(seconds * 1000);
    automation5->RemoveNotificationEventHandler(root.get(), &handler);
    if (!arrived) {
        std::fprintf(stderr, "uia_reader: no notification within %lu s\n",
                     static_cast<unsigned long>(seconds));
        return 3;
    }
    print("notification\t" + field(handler.text()));
    return 0;
}

// The system's automation object, as a screen reader creates it. Wine 8 registers no such
// class (its uiautomationcore.dll has no class objects), which is said as such.
void createAutomation(Ref<uia::IAutomation> *automation)
{
    // CUIAutomation8 hands out version 5 with its notifications; older systems the first.
    HRESULT result = E_FAIL;
    for (const CLSID &type : {uia::automation8Class, uia::automationClass}) {
        result = CoCreateInstance(type, nullptr, CLSCTX_INPROC_SERVER, uia::automationInterface,
                                  automation->putVoid());
        if (SUCCEEDED(result))
            return;
    }
    if (result == REGDB_E_CLASSNOTREG)
        std::fprintf(stderr, "uia_reader: this system has no IUIAutomation (CUIAutomation is "
                             "not a registered class)\n");
    refused("CoCreateInstance(CUIAutomation)", result);
}

int usage()
{
    std::fprintf(stderr, "usage: uia_reader.exe tree TITLE | listen TITLE SECONDS\n");
    return 64;
}

} // namespace

int wmain(int argc, wchar_t **argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    const bool isTree = argc == 3 && std::wcscmp(argv[1], L"tree") == 0;
    const bool isListen = argc == 4 && std::wcscmp(argv[1], L"listen") == 0;
    if (!isTree && !isListen)
        return usage();
    // Events come on the system's threads, as they do to a screen reader.
    check("CoInitializeEx", CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    int status = 0;
    {
        Ref<uia::IAutomation> automation;
        createAutomation(&automation);
        const HWND window = findWindow(argv[2]);
        status = isTree ? tree(automation.get(), window)
                        : listen(automation.get(), window,
                                 static_cast<DWORD>(std::wcstoul(argv[3], nullptr, 10)));
    }
    CoUninitialize();
    return status;
}
