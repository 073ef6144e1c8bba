#include "UnixBackends.h"

#include <QByteArray>

bool namesIbus(const QByteArray &module)
{
    return module.trimmed().toLower() == "ibus";
}

bool namesFcitx(const QByteArray &module)
{
    const QByteArray name = module.trimmed().toLower();
    return name == "fcitx" || name == "fcitx5";
}

// The backend follows the toolkit: Qt talks to the input method named by QT_IM_MODULE, which the
// desktop's session sets (im-config on Debian), so that is the framework whose state the field
// must change. With both fcitx5 and IBus installed only the one this window types through is
// touched. Anything else keeps the fcitx5 backend, which stays silent where fcitx5 does not
// answer.
std::unique_ptr<InputMethod> createSystemInputMethod()
{
    if (namesIbus(qgetenv("QT_IM_MODULE")))
        return createIbusInputMethod();
    return createFcitx5InputMethod();
}
