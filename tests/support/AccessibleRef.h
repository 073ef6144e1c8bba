#pragma once

#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QMetaType>
#include <QString>

// An object on the accessibility bus, as AT-SPI names one: the program's connection and the
// object's path.
struct Ref {
    QString service;
    QDBusObjectPath path;
    bool operator==(const Ref &other) const
    {
        return service == other.service && path == other.path;
    }
};

inline QDBusArgument &operator<<(QDBusArgument &argument, const Ref &ref)
{
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument &operator>>(const QDBusArgument &argument, Ref &ref)
{
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

Q_DECLARE_METATYPE(Ref)
