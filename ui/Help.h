#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class THelpForm;
}

// The help window: a fixed page of usage notes that cannot be scrolled, selected or edited.
class THelpForm final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpForm)

public:
    explicit THelpForm(QWidget *owner);
    ~THelpForm() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::THelpForm> ui;
};
