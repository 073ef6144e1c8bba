#include "SecretHint.h"

#include <QMimeData>

// Clipboard managers on X11 and Wayland skip data that carries this format.
void markAsSecret(QMimeData &data)
{
    data.setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
}
