#include "Clipboard.h"
#include "CopyConfirmation.h"
#include "PasswordItems.h"
#include "SecretHint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Why the clipboard could not be taken. On Wayland no other program can hold it; it fails there
// when the session has no input seat, since a clipboard offer belongs to a seat.
QString failureReason()
{
    if (QGuiApplication::platformName().startsWith(u"wayland"))
        return QStringLiteral("（この画面セッションには入力装置がありません）");
    return QStringLiteral("（ほかのプログラムが使用中です）");
}

class SystemClipboard final : public Clipboard {
public:
    std::optional<QString> setText(const QString &text) override
    {
        if (handedToPasswordAwareManager(text))
            return std::nullopt;
        QClipboard *clipboard = QGuiApplication::clipboard();
        auto data = std::make_unique<QMimeData>();
        data->setText(text);
        // Everything Kanabell copies is or holds a password.
        markAsSecret(*data);
        clipboard->setMimeData(data.release()); // the clipboard takes ownership
        // Taking the clipboard can fail while another program holds it; the text is then
        // not there to paste, and the user must be told.
        if (!clipboard->ownsClipboard())
            return failureReason();
        // A Wayland compositor drops some copies without a word (see CopyConfirmation.h).
        if (!clipboardTakenBySession(*clipboard))
            return QStringLiteral("（デスクトップが受け付けませんでした）");
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<Clipboard> createSystemClipboard()
{
    return std::make_unique<SystemClipboard>();
}
