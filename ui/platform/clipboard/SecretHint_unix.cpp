#include "SecretHint.h"

#include <QMimeData>

namespace {

// Clipboard managers on X11 and Wayland skip data that carries this format.
const QString hintFormat = QStringLiteral("x-kde-passwordManagerHint");

} // namespace

void markAsSecret(QMimeData &data)
{
    data.setData(hintFormat, QByteArrayLiteral("secret"));
}

bool isMarkedSecret(const QMimeData &data)
{
    return data.hasFormat(hintFormat);
}
