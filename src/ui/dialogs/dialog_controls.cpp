/*
 * Gives each control a number via SetControlId and English text at creation, so TranslateDialog
 * can later replace the texts by number. Message boxes take their title from the string table's
 * program title.
 */
#include "ui/dialogs/dialog_controls.h"

#include <QBoxLayout>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "core/language/string_table.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/translate_window.h"

namespace vantrel::ui {
namespace {

QString Title() {
    return QString::fromStdString(StringTable::Get(ids::kAppTitle));
}

}  // namespace

QLabel* NewLabel(QWidget& parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromUtf8(text), &parent);
    SetControlId(*label, id);
    return label;
}

QPushButton* NewButton(QWidget& parent, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), &parent);
    SetControlId(*button, id);
    // With autoDefault off, a focused ordinary button does not take Enter. Enter then reaches the
    // one button made default, which is OK in AddOkCancel.
    button->setAutoDefault(false);
    return button;
}

void AddOkCancel(QDialog& dialog, QBoxLayout& layout, bool withCancel) {
    auto* row = new QHBoxLayout;
    QPushButton* ok = NewButton(dialog, dlg::kOk, "OK");
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    row->addWidget(ok);
    if (withCancel) {
        QPushButton* cancel = NewButton(dialog, dlg::kCancel, "Cancel");
        QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
        row->addWidget(cancel);
    }
    // The stretch after the buttons pushes them to the left of the row.
    row->addStretch(1);
    layout.addLayout(row);
}

void TranslateDialog(QDialog& dialog, int templateId, const LanguagePack& pack) {
    TranslateWindow(dialog, templateId, pack);
    // Only group boxes that are direct children of the dialog get this second pass, each with 0 as
    // its template number.
    for (QGroupBox* group : dialog.findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly))
        TranslateWindow(*group, 0, pack);
    // Resizing after translation lets longer or shorter translated texts set the dialog's size.
    dialog.adjustSize();
}

void ShowWarning(QWidget* parent, const std::string& text) {
    QMessageBox::warning(parent, Title(), QString::fromStdString(text));
}

bool AskYesNo(QWidget* parent, const std::string& text) {
    // Any answer other than Yes, including closing the box, counts as no.
    return QMessageBox::warning(parent, Title(), QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace vantrel::ui
