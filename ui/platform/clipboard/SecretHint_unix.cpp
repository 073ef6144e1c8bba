#include "SecretHint.h"

#include <QMimeData>

namespace {

// Clipboard managers on X11 and Wayland each skip data that carries one of these formats; none
// knows them all, so every copy carries each.
const QString hintFormat = QStringLiteral("x-kde-passwordManagerHint");
const QString hiddenFormat = QStringLiteral("application/x-copyq-hidden");

} // namespace

void markAsSecret(QMimeData &data)
{
    data.setData(hintFormat, QByteArrayLiteral("secret"));
    data.setData(hiddenFormat, QByteArrayLiteral("1"));
}

bool isMarkedSecret(const QMimeData &data)
{
    return data.hasFormat(hintFormat);
}
