/*
 * Extracts two strings from IBus's D-Bus structures: an engine's name, and the key of the checked
 * item in the input mode menu. The readers unwrap the variants and check the signature first,
 * because a QDBusArgument is read like a stream, field by field in the order sent. For the mode,
 * the menu is either the one property given or looked for in a list, and its own list of items is
 * then searched by the same code. A value of another shape gives an empty string.
 */
#include "Messages.h"

#include <QDBusArgument>
#include <QDBusVariant>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString inputModeMenu = u"InputMode"_s;

// Name, attachments, key, type, label, icon, tooltip, sensitive, visible, state, sub-properties,
// symbol.
constexpr QLatin1StringView propertySignature = "(sa{sv}suvsvbbuvv)"_L1;
constexpr QLatin1StringView propertyListSignature = "(sa{sv}av)"_L1;
constexpr uint checked = 1;

// The fields the search needs; readProperty() reads past the others.
struct Property {
    QString key;
    uint state = 0;
    QDBusVariant subProperties;
};

// The structure inside a value, through the variants IBus wraps its objects in (a property's
// value is one more variant around the object).
bool structureIn(QVariant value, QDBusArgument &inside)
{
    // The depth of wrapping does not matter: a variant in a variant around a structure takes two
    // rounds.
    while (value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() != qMetaTypeId<QDBusArgument>())
        return false;
    inside = value.value<QDBusArgument>();
    return true;
}

bool structureIn(const QDBusVariant &value, QLatin1StringView signature, QDBusArgument &inside)
{
    // The signature is looked at only once the argument has been filled. The readers rely on this
    // check, as they extract by position.
    return structureIn(value.variant(), inside) && inside.currentSignature() == signature;
}

Property readProperty(const QDBusArgument &argument)
{
    Property property;
    QString ignoredText;
    QVariantMap ignoredAttachments;
    QDBusVariant ignoredValue;
    uint ignoredType = 0;
    bool ignoredFlag = false;
    argument.beginStructure();
    // Must match propertySignature in order and type. The unwanted fields are extracted as well,
    // since that is what moves the argument on to the next one; the same variables are simply
    // overwritten.
    argument >> ignoredText >> ignoredAttachments >> property.key >> ignoredType >> ignoredValue >>
        ignoredText >> ignoredValue >> ignoredFlag >> ignoredFlag >> property.state >>
        property.subProperties >> ignoredValue;
    argument.endStructure();
    return property;
}

// Each property of a list, handed to visit until it returns true.
template <typename Visit> void forEachProperty(const QDBusArgument &list, Visit visit)
{
    QString ignoredName;
    QVariantMap ignoredAttachments;
    list.beginStructure();
    list >> ignoredName >> ignoredAttachments;
    list.beginArray();
    bool done = false;
    while (!list.atEnd()) {
        QDBusVariant item;
        list >> item;
        QDBusArgument property;
        // Once visit is done, the remaining items are still extracted but not visited, so the
        // array has been read to its end before it is closed. Items with another signature are
        // passed over.
        if (!done && structureIn(item, propertySignature, property))
            done = visit(readProperty(property));
    }
    list.endArray();
    list.endStructure();
}

QString checkedItem(const Property &menu)
{
    QString found;
    QDBusArgument items;
    if (structureIn(menu.subProperties, propertyListSignature, items)) {
        forEachProperty(items, [&found](const Property &item) {
            if (item.state == checked)
                found = item.key;
            // A checked item with an empty key does not end the search.
            return !found.isEmpty();
        });
    }
    return found;
}

} // namespace

QString ibusEngineName(const QVariant &value)
{
    QDBusArgument argument;
    // Read through a const reference: the non-const members of QDBusArgument write.
    const QDBusArgument &engineDescription = argument;
    // Only the start of the signature is compared: type name, attachments, name and one more
    // string. What follows may vary.
    if (!structureIn(value, argument) ||
        !engineDescription.currentSignature().startsWith("(sa{sv}ss"_L1))
        return {};
    QString typeName;
    QVariantMap attachments;
    QString name;
    engineDescription.beginStructure();
    engineDescription >> typeName >> attachments >> name;
    // The fields after the name differ between IBus versions.
    while (!engineDescription.atEnd())
        engineDescription.asVariant();
    engineDescription.endStructure();
    return name;
}

QString ibusCheckedInputMode(const QVariant &value)
{
    QDBusArgument properties;
    if (!structureIn(value, properties))
        return {};
    const QString signature = properties.currentSignature();
    if (signature == propertySignature) {
        const Property property = readProperty(properties);
        // A single property that is not the menu gives an empty string, which callers take as no
        // input mode.
        return property.key == inputModeMenu ? checkedItem(property) : QString();
    }
    QString mode;
    if (signature == propertyListSignature) {
        forEachProperty(properties, [&mode](const Property &property) {
            if (property.key == inputModeMenu)
                mode = checkedItem(property);
            // The first menu found settles the matter, even when none of its items is checked and
            // the mode stays empty.
            return property.key == inputModeMenu;
        });
    }
    return mode;
}
