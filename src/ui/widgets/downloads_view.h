#pragma once

#include <QTableView>
#include <array>
#include <functional>

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class DownloadsModel;

// The Download page's list over DownloadsModel: one row selected at a time, progress drawn as
// bars, and its context menu with the commands the row allows.
class DownloadsView : public QTableView {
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
    // The selected row, or -1.
    [[nodiscard]] int SelectedRow() const;
    void SelectRow(int row);
    // The download menu in the pack's language, each command enabled as `enabled` says.
    void ShowContextMenu(const QPoint& point, const LanguagePack& language,
                         const std::function<bool(int command)>& enabled);

signals:
    // A right click on a row (-1 when below the rows), in viewport coordinates.
    void RightClicked(int row, const QPoint& point);
    // A command chosen in the context menu.
    void ContextCommand(int commandId);
    // Enter on a selected row.
    void RowActivated(int row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::array<QString, 7> m_typicalTexts;
};

}  // namespace vantrel::ui
