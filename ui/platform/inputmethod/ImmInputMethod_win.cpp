#include "InputMethod.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <optional>

#include <windows.h>

#include <imm.h>

// The IME of the field's window through IMM32.
namespace {

// What the IME was set to before the field changed it, and the input context it was set on.
// That context is the thread's own, which Windows gives every window and keeps for as long as
// the thread runs; Qt takes it from the window when a field that takes no input (a read-only
// one) gets the focus, before the field being left hears of it, so it is put back on the
// context itself rather than on whatever the window holds by then.
struct ImeState {
    HIMC context;
    BOOL open;
    DWORD conversion;
    DWORD sentence;
};

// Qt keeps one input context on the top-level window; the widgets have no window handle.
HWND windowOf(QWidget *field)
{
    return reinterpret_cast<HWND>(field->window()->winId());
}

// Opens the IME in hiragana and returns what it was; nothing when the window has no IME.
std::optional<ImeState> openInHiragana(HWND window)
{
    const HIMC context = ImmGetContext(window);
    if (!context)
        return std::nullopt;
    ImeState before{context, ImmGetOpenStatus(context), 0, 0};
    ImmGetConversionStatus(context, &before.conversion, &before.sentence);
    ImmSetOpenStatus(context, TRUE);
    // Hiragana is native full-width without katakana; the user's romaji or kana input stays.
    const DWORD hiragana =
        (before.conversion & ~DWORD{IME_CMODE_KATAKANA}) | IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    ImmSetConversionStatus(context, hiragana, before.sentence);
    ImmReleaseContext(window, context);
    return before;
}

void restore(const ImeState &state)
{
    ImmSetConversionStatus(state.context, state.conversion, state.sentence);
    ImmSetOpenStatus(state.context, state.open);
}

class ImmInputMethod final : public InputMethod {
public:
    void switchToHiragana(QWidget *field) override
    {
        // Qt attaches the input context for the newly focused widget only after the focus
        // event has been delivered, so the switch waits for the next turn of the event loop.
        pending = field;
        QTimer::singleShot(0, field, [this, field] {
            if (pending != field || !field->hasFocus())
                return;
            pending = nullptr;
            // A second focus-in keeps the state from before the first.
            if (!before)
                before = openInHiragana(windowOf(field));
            else
                openInHiragana(windowOf(field));
        });
    }

    // The window's other fields take digits and Latin letters: the IME goes back to what the
    // user had.
    void fieldLostFocus() override
    {
        pending = nullptr;
        if (before) {
            restore(*before);
            before.reset();
        }
    }

private:
    QPointer<QWidget> pending;
    std::optional<ImeState> before;
};

} // namespace

std::unique_ptr<InputMethod> createSystemInputMethod()
{
    return std::make_unique<ImmInputMethod>();
}
