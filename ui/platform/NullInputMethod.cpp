/*
 * Leaves hiragana requests without effect, and gives the system's backend as this same null one.
 */
#include "InputMethod.h"

namespace {

class NullInputMethod final : public InputMethod {
public:
    void switchToHiragana(QWidget *) override {}
};

} // namespace

std::unique_ptr<InputMethod> createNullInputMethod()
{
    return std::make_unique<NullInputMethod>();
}

std::unique_ptr<InputMethod> createSystemInputMethod()
{
    return createNullInputMethod();
}
