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
        if (key.compare(QLatin1StringView(DeliveryInputContext::key), Qt::CaseInsensitive) != 0)
            return nullptr;
        std::unique_ptr<QPlatformInputContext> ibus(
            QPlatformInputContextFactory::create(u"ibus"_s));
        if (!ibus)
            return nullptr; // the toolkit falls back to its plain context
        return new DeliveryInputContext(std::move(ibus)); // the toolkit owns it
    }
};

#include "DeliveryInputContextPlugin.moc"
