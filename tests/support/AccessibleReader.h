#pragma once

#include "AccessibleRef.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

// Reads a program's accessible objects over the accessibility bus, as a screen reader does, each
// call waited for within a bound. It holds the test's connection by reference: the test
// connects it once the bus is known.
class AccessibleReader {
public:
    AccessibleReader(const QDBusConnection &bus, int limitMs)
        : m_bus(bus)
        , m_limitMs(limitMs)
    {}

    QDBusMessage call(const Ref &ref, const QString &interface, const QString &method,
                      const QVariantList &arguments = {}) const
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(ref.service, ref.path.path(), interface, method);
        message.setArguments(arguments);
        return m_bus.call(message, QDBus::Block, m_limitMs);
    }

    // Invalid where the object does not answer.
    QVariant property(const Ref &ref, const QString &interface, const QString &name) const
    {
        const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }

    QList<Ref> children(const Ref &ref) const
    {
        const QDBusMessage reply =
            call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage)
            return {};
        return qdbus_cast<QList<Ref>>(reply.arguments().value(0));
    }

    QString name(const Ref &ref) const
    {
        return property(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name"))
            .toString();
    }

    QString text(const Ref &ref) const
    {
        return call(ref, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
            .arguments()
            .value(0)
            .toString();
    }

    // The first object below `root` of that name, depth first, at most 12 levels down.
    std::optional<Ref> findByName(const Ref &root, const QString &wanted, int depth = 0) const
    {
        if (depth > 12)
            return std::nullopt;
        for (const Ref &child : children(root)) {
            if (name(child) == wanted)
                return child;
            if (auto found = findByName(child, wanted, depth + 1))
                return found;
        }
        return std::nullopt;
    }

private:
    const QDBusConnection &m_bus;
    int m_limitMs;
};
