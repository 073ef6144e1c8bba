/*
 * A backend whose focus calls do nothing, so a caller can make them unconditionally.
 */
#include "InputMethod.h"

namespace {

class NullInputMethod final : public InputMethod {
public:
    void switchToHiragana(QWidget *) override {}
    void fieldLostFocus() override {}
};

} // namespace

std::unique_ptr<InputMethod> createNullInputMethod()
{
    return std::make_unique<NullInputMethod>();
}
