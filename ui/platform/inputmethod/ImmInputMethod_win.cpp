#include "InputMethod.h"

#include <QTimer>
#include <QWidget>

#include <windows.h>

#include <imm.h>

// The IME of the field's window through IMM32.
namespace {

void openInHiragana(QWidget *field)
{
    // Qt keeps one input context on the top-level window; the widgets have no window handle.
    const auto window = reinterpret_cast<HWND>(field->window()->winId());
    const HIMC context = ImmGetContext(window);
    if (!context)
        return; // no IME on this window
    ImmSetOpenStatus(context, TRUE);
    DWORD conversion = 0;
    DWORD sentence = 0;
    ImmGetConversionStatus(context, &conversion, &sentence);
    // Hiragana is native full-width without katakana; the user's romaji or kana input stays.
    conversion = (conversion & ~DWORD{IME_CMODE_KATAKANA}) | IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE;
    ImmSetConversionStatus(context, conversion, sentence);
    ImmReleaseContext(window, context);
}

class ImmInputMethod final : public InputMethod {
public:
    void switchToHiragana(QWidget *field) override
    {
        // Qt attaches the input context for the newly focused widget only after the focus
        // event has been delivered, so the switch waits for the next turn of the event loop.
        QTimer::singleShot(0, field, [field] {
            if (field->hasFocus())
                openInHiragana(field);
        });
    }

    void fieldLostFocus() override {}
};

} // namespace

std::unique_ptr<InputMethod> createSystemInputMethod()
{
    return std::make_unique<ImmInputMethod>();
}
