#pragma once

class QWidget;

namespace vantrel::ui {

// A control's number, by which language files name its text and commands find it. The number
// is kept as a property and mirrored in the object name "id<N>".
void SetControlId(QWidget& widget, int id);
// The control's number, or -1 when it has none.
[[nodiscard]] int ControlId(const QWidget& widget);
// The direct child with that number, or null.
[[nodiscard]] QWidget* FindControl(const QWidget& parent, int id);

}  // namespace vantrel::ui
