/*
 * Gives combo boxes of chosen class names an accessible interface whose name is the box's
 * accessible name and whose value is its current text. InstallFor records each class name and
 * installs Factory with Qt once. Qt then asks Factory about each object, and Factory answers only
 * for a QComboBox whose class name was recorded.
 */
#include "ui/widgets/named_combo_accessible.h"

#include <QComboBox>
#include <QString>
#include <mutex>
#include <set>
#include <string>

namespace vantrel::ui {
namespace {

std::set<std::string>& NamedClasses() {
    static std::set<std::string> classes;
    return classes;
}

QAccessibleInterface* Factory(const QString& className, QObject* object) {
    auto* box = qobject_cast<QComboBox*>(object);
    // Returning null lets Qt use another factory or its own interface for the object.
    if (box == nullptr || !NamedClasses().contains(className.toStdString())) return nullptr;
    return new NamedComboAccessible(box);
}

}  // namespace

NamedComboAccessible::NamedComboAccessible(QWidget* box)
    : QAccessibleWidget(box, QAccessible::ComboBox) {}

QString NamedComboAccessible::text(QAccessible::Text kind) const {
    const auto* box = static_cast<const QComboBox*>(widget());
    switch (kind) {
        case QAccessible::Name:
            return box->accessibleName();
        case QAccessible::Value:
            return box->currentText();
        default:
            return QAccessibleWidget::text(kind);
    }
}

void NamedComboAccessible::InstallFor(const char* className) {
    static std::once_flag installed;
    NamedClasses().insert(className);
    std::call_once(installed, [] { QAccessible::installFactory(Factory); });
}

}  // namespace vantrel::ui
