#pragma once

#include <memory>

class QWidget;

// Puts the desktop's input method into Japanese (hiragana) entry for a field.
class InputMethod {
public:
    virtual ~InputMethod() = default;

    // Called when the hiragana field gains the keyboard focus.
    virtual void switchToHiragana(QWidget *field) = 0;

    // Called when the hiragana field loses the focus: a switch still under way is dropped, so
    // it never lands on whatever has the focus now. Where the switch changed a state the whole
    // desktop shares, the backend puts back what it changed; otherwise the input method stays
    // as it is.
    virtual void fieldLostFocus() = 0;
};

// Leaves the input method as the user set it; used where no backend applies.
std::unique_ptr<InputMethod> createNullInputMethod();

// The backend for the input method framework this program's windows type through.
std::unique_ptr<InputMethod> createSystemInputMethod();
