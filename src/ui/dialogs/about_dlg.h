#pragma once

#include <QDialog>

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// The program's icon, name and version, what it does and its home page.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    CAboutDlg(const LanguagePack& language, QWidget* parent);
};

}  // namespace vantrel::ui
