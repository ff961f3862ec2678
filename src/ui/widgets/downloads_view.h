#pragma once

#include <array>
#include <functional>

#include "ui/widgets/row_list_view.h"

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class DownloadsModel;

// The Download page's list over DownloadsModel: one row selected at a time, progress drawn as
// bars, and its context menu with the commands the row allows.
class DownloadsView : public RowListView {
    Q_OBJECT

public:
    explicit DownloadsView(QWidget* parent);

    // Shows the rows; the ID column stays hidden.
    void SetRows(DownloadsModel& rows);
    // A column's typical content, which FitColumns makes room for.
    void SetTypicalText(int column, const QString& text);
    // Widens every shown column whose heading, typical content or rows do not fit; never narrows
    // one, so widths the user chose stay.
    void FitColumns();
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] int SelectedRow() const override;
    void SelectRow(int row);
    // The download menu in the pack's language, each command enabled as `enabled` says.
    void ShowContextMenu(const QPoint& point, const LanguagePack& language,
                         const std::function<bool(int command)>& enabled);

private:
    std::array<QString, 7> m_typicalTexts;
};

}  // namespace vantrel::ui
