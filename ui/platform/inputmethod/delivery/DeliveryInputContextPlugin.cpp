#include "DeliveryInputContext.h"

#include <qpa/qplatforminputcontextfactory_p.h>
#include <qpa/qplatforminputcontextplugin_p.h>

#include <memory>

using namespace Qt::StringLiterals;

// Built into the program: the toolkit finds it by its key when it creates the window system's
// input context.
class DeliveryInputContextPlugin final : public QPlatformInputContextPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE
                      "DeliveryInputContextPlugin.json")

public:
    QPlatformInputContext *create(const QString &key, const QStringList &) override
    {
        QString wrapped;
        if (key.compare(QLatin1StringView(DeliveryInputContext::ibusKey), Qt::CaseInsensitive) == 0)
            wrapped = u"ibus"_s;
        else if (key.compare(QLatin1StringView(DeliveryInputContext::fcitxKey),
                             Qt::CaseInsensitive) == 0)
            wrapped = u"fcitx5"_s;
        else
            return nullptr;
        std::unique_ptr<QPlatformInputContext> toolkitContext(
            QPlatformInputContextFactory::create(wrapped));
        if (!toolkitContext)
            return nullptr; // the toolkit falls back to its plain context
        return new DeliveryInputContext(std::move(toolkitContext)); // the toolkit owns it
    }
};

#include "DeliveryInputContextPlugin.moc"
