#include "SecretHint.h"

#include <QMimeData>

namespace {

// Qt registers a MIME type it has no converter for as a clipboard format of exactly that name,
// so these names reach Windows as the formats it reads. (Its "x-qt-windows-mime" form would
// register the whole MIME string as the name, which Windows does not know.)
constexpr QLatin1StringView excludeFromMonitors("ExcludeClipboardContentFromMonitorProcessing");
constexpr QLatin1StringView includeInHistory("CanIncludeInClipboardHistory");
constexpr QLatin1StringView uploadToCloud("CanUploadToCloudClipboard");
// The format clipboard managers of Windows' own tradition skip, whatever it holds.
constexpr QLatin1StringView viewerIgnore("Clipboard Viewer Ignore");

} // namespace

// Keeps the text out of clipboard history (Win+V), cloud sync, clipboard monitors and the
// clipboard managers users install.
void markAsSecret(QMimeData &data)
{
    const QByteArray dwordZero(4, '\0');
    data.setData(excludeFromMonitors, dwordZero);
    data.setData(includeInHistory, dwordZero);
    data.setData(uploadToCloud, dwordZero);
    data.setData(viewerIgnore, dwordZero);
}

bool isMarkedSecret(const QMimeData &data)
{
    return data.hasFormat(excludeFromMonitors);
}
