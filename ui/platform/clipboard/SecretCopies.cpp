#include "SecretCopies.h"
#include "PasswordItems.h"
#include "SecretHint.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <memory>

namespace {

bool owns(const QClipboard &clipboard, QClipboard::Mode mode)
{
    switch (mode) {
    case QClipboard::Clipboard:
        return clipboard.ownsClipboard();
    case QClipboard::Selection:
        return clipboard.ownsSelection();
    case QClipboard::FindBuffer:
        return clipboard.ownsFindBuffer();
    }
    return false;
}

void markIfUnmarked(QClipboard::Mode mode)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // Only what this program has just offered; another program's data is not ours to touch.
    if (!owns(*clipboard, mode))
        return;
    const QMimeData *offered = clipboard->mimeData(mode);
    if (!offered || isMarkedSecret(*offered))
        return;
    // A manager that takes passwords holds the copy from now on, as it holds the window's own.
    if (mode == QClipboard::Clipboard && offered->hasText() &&
        handedToPasswordAwareManager(offered->text()))
        return;
    // The offered data may hide formats added later, so a plain copy carries the mark.
    auto marked = std::make_unique<QMimeData>();
    for (const QString &format : offered->formats())
        marked->setData(format, offered->data(format));
    if (offered->hasText())
        marked->setText(offered->text()); // as typed, even where UTF-8 cannot carry it
    markAsSecret(*marked);
    // Replaced at once, in the same turn as the copy: a clipboard manager never sees the
    // unmarked offer's content.
    clipboard->setMimeData(marked.release(), mode); // the clipboard takes ownership
}

} // namespace

void markToolkitCopiesAsSecret(QObject *context)
{
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, context, &markIfUnmarked);
}
