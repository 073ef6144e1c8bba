#include "PasswordItems.h"

// Windows' clipboard managers skip the formats every copy carries (SecretHint_win.cpp).
bool handedToPasswordAwareManager(const QString &)
{
    return false;
}
