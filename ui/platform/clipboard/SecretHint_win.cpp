#include "SecretHint.h"

#include <QMimeData>

namespace {

// Qt passes a MIME type of this form to the Windows clipboard as the named format.
QString windowsFormat(const char *name)
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"%1\"").arg(QLatin1String(name));
}

} // namespace

// Keeps the text out of clipboard history (Win+V), cloud sync and clipboard monitors.
void markAsSecret(QMimeData &data)
{
    const QByteArray dwordZero(4, '\0');
    data.setData(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"), dwordZero);
    data.setData(windowsFormat("CanIncludeInClipboardHistory"), dwordZero);
    data.setData(windowsFormat("CanUploadToCloudClipboard"), dwordZero);
}

bool isMarkedSecret(const QMimeData &data)
{
    return data.hasFormat(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"));
}
