#include "ToolkitContextChoice.h"

#include "ibus/DeliveryInputContext.h"
#include "UnixBackends.h"

#include <QList>
#include <QtPlugin>

Q_IMPORT_PLUGIN(DeliveryInputContextPlugin)

// The toolkit loads the first context QT_IM_MODULES names (from Qt 6.7 on), or else the one
// QT_IM_MODULE names; this program's IBus context takes IBus's place in both.
ToolkitContextChoice::ToolkitContextChoice()
{
    const QByteArray module = qgetenv("QT_IM_MODULE");
    if (!namesIbus(module))
        return;
    m_module = module;
    qputenv("QT_IM_MODULE", DeliveryInputContext::key);
    const QByteArray modulesSet = qgetenv("QT_IM_MODULES");
    QList<QByteArray> modules = modulesSet.split(';');
    if (namesIbus(modules.constFirst())) {
        m_modules = modulesSet;
        modules.first() = DeliveryInputContext::key;
        qputenv("QT_IM_MODULES", modules.join(';'));
    }
}

ToolkitContextChoice::~ToolkitContextChoice()
{
    if (m_module)
        qputenv("QT_IM_MODULE", *m_module);
    if (m_modules)
        qputenv("QT_IM_MODULES", *m_modules);
}
