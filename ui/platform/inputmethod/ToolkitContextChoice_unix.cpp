#include "ToolkitContextChoice.h"

#include "ibus/DeliveryInputContext.h"

#include <QByteArray>
#include <QList>
#include <QtPlugin>

Q_IMPORT_PLUGIN(DeliveryInputContextPlugin)

namespace {

bool namesIbus(const QByteArray &name)
{
    return name.trimmed().toLower() == "ibus";
}

} // namespace

// The toolkit loads the first context QT_IM_MODULES names (from Qt 6.7 on), or else the one
// QT_IM_MODULE names; this program's IBus context takes IBus's place in both. They keep saying
// so for the life of the program, so that a context made afresh later is this one too.
void chooseToolkitInputContext()
{
    if (!namesIbus(qgetenv("QT_IM_MODULE")))
        return;
    qputenv("QT_IM_MODULE", DeliveryInputContext::key);
    QList<QByteArray> modules = qgetenv("QT_IM_MODULES").split(';');
    if (namesIbus(modules.constFirst())) {
        modules.first() = DeliveryInputContext::key;
        qputenv("QT_IM_MODULES", modules.join(';'));
    }
}
