#include "ToolkitContextChoice.h"

#include "delivery/DeliveryInputContext.h"
#include "UnixBackends.h"

#include <QList>
#include <QtPlugin>

Q_IMPORT_PLUGIN(DeliveryInputContextPlugin)

namespace {

// The program's own context that takes the named toolkit context's place, if any.
const char *ownContextFor(const QByteArray &module)
{
    if (namesIbus(module))
        return DeliveryInputContext::ibusKey;
    if (namesFcitx(module))
        return DeliveryInputContext::fcitxKey;
    return nullptr;
}

} // namespace

// The toolkit loads the first context QT_IM_MODULES names (from Qt 6.7 on), or else the one
// QT_IM_MODULE names; this program's context takes IBus's or fcitx5's place in both.
ToolkitContextChoice::ToolkitContextChoice()
{
    const QByteArray module = qgetenv("QT_IM_MODULE");
    const char *own = ownContextFor(module);
    if (!own)
        return;
    m_module = module;
    qputenv("QT_IM_MODULE", own);
    const QByteArray modulesSet = qgetenv("QT_IM_MODULES");
    QList<QByteArray> modules = modulesSet.split(';');
    if (ownContextFor(modules.constFirst()) == own) {
        m_modules = modulesSet;
        modules.first() = own;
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
