#pragma once

#include <QDialog>

class QLineEdit;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// Asks for a play-list file's new name, offering the proposed one.
class CRenameDlg : public QDialog {
    Q_OBJECT

public:
    CRenameDlg(const QString& name, const LanguagePack& language, QWidget* parent);

    // The name typed when the dialog ended with OK; the proposal otherwise.
    [[nodiscard]] const QString& Name() const { return m_strName; }

    void accept() override;

private:
    QLineEdit* m_pName = nullptr;
    QString m_strName;
};

}  // namespace vantrel::ui
