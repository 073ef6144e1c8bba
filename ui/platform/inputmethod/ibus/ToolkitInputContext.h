#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>

// The input context Qt's IBus support made for this program, reached through Qt's own
// connection to the daemon: an input context takes calls only on the connection that created
// it. While a window of this program has the focus its context is the daemon's focused one;
// another program's context would refuse the calls.
namespace ToolkitInputContext {

constexpr int timeoutMs = 1000;

QDBusConnection connection();
// Asks the daemon which input context has the focus.
QDBusMessage focusedContextRequest();
QDBusMessage call(const QString &path, const QString &method);

} // namespace ToolkitInputContext
