#include "SecretHint.h"

#include <QMimeData>

namespace {

// Qt registers a MIME type it has no converter for as a clipboard format of exactly that name,
// so these names reach Windows as the formats it reads. (Its "x-qt-windows-mime" form would
// register the whole MIME string as the name, which Windows does not know.)
constexpr QLatin1StringView excludeFromMonitors("ExcludeClipboardContentFromMonitorProcessing");
constexpr QLatin1StringView includeInHistory("CanIncludeInClipboardHistory");
constexpr QLatin1StringView uploadToCloud("CanUploadToCloudClipboard");

} // namespace

// Keeps the text out of clipboard history (Win+V), cloud sync and clipboard monitors.
void markAsSecret(QMimeData &data)
{
    const QByteArray dwordZero(4, '\0');
    data.setData(excludeFromMonitors, dwordZero);
    data.setData(includeInHistory, dwordZero);
    data.setData(uploadToCloud, dwordZero);
}

bool isMarkedSecret(const QMimeData &data)
{
    return data.hasFormat(excludeFromMonitors);
}
