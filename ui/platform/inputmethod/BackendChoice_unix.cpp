#include "UnixBackends.h"

#include "ibus/DeliveryInputContext.h"

#include <QByteArray>

// The backend follows the toolkit: Qt talks to the input method named by QT_IM_MODULE, which the
// desktop's session sets (im-config on Debian), so that is the framework whose state the field
// must change. With both fcitx5 and IBus installed only the one this window types through is
// touched. Anything else keeps the fcitx5 backend, which stays silent where fcitx5 does not
// answer. Where it named IBus, it names this program's IBus context by now.
std::unique_ptr<InputMethod> createSystemInputMethod()
{
    const QByteArray module = qgetenv("QT_IM_MODULE").trimmed().toLower();
    if (module == "ibus" || module == DeliveryInputContext::key)
        return createIbusInputMethod();
    return createFcitx5InputMethod();
}
