/*
 * Tags a widget with its number twice: a property that ControlId reads back, and an object name
 * that FindControl searches by.
 */
#include "ui/control_id.h"

#include <QVariant>
#include <QWidget>

namespace vantrel::ui {
namespace {

constexpr char kProperty[] = "ctrlId";

}  // namespace

void SetControlId(QWidget& widget, int id) {
    widget.setProperty(kProperty, id);
    widget.setObjectName(QStringLiteral("id%1").arg(id));
}

int ControlId(const QWidget& widget) {
    const QVariant id = widget.property(kProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* FindControl(const QWidget& parent, int id) {
    // Only direct children match, so a control nested inside another child widget is not found.
    return parent.findChild<QWidget*>(QStringLiteral("id%1").arg(id), Qt::FindDirectChildrenOnly);
}

}  // namespace vantrel::ui
