#pragma once

#include <QString>
#include <QStringList>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QMenu;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class ImageList;

// A report list of the pages window. The download list draws every cell whose text ends in
// '%' as a progress bar, measured against the range kept for the row's ID; the download and
// results lists show their own context menus.
class CListCtrlEx : public QTableWidget {
    Q_OBJECT

public:
    static constexpr int kIdColumn = 6;
    static constexpr int kProgressColumn = 3;
    static constexpr int kRangeCount = 1000;
    static constexpr int kDefaultRange = 100;
    // Context menu names.
    static constexpr char kDownloadMenu[] = "DownloadFileOperations";
    static constexpr char kFileMenu[] = "FILE_POPUP_MENU";

    CListCtrlEx(const ImageList& images, QWidget* parent);

    // Appends a column; a width of 0 hides it (a carrier of row data).
    void AddColumn(const QString& heading, Qt::Alignment alignment, int width);
    // A column's typical content, which FitColumns makes room for.
    void SetTypicalText(int column, const QString& text);
    // Widens every shown column whose heading or typical content does not fit; never narrows
    // one, so widths the user chose stay.
    void FitColumns();
    // Room for every shown column at its width, and for sixteen rows.
    [[nodiscard]] QSize sizeHint() const override;
    // Makes the list draw progress cells in rows of 16 pixels.
    void EnableProgressCells();

    // Inserts a row with its first text and image, then the texts of the following columns;
    // a null text leaves its cell empty. Returns the new row's index.
    int InsertRow(int row, int image, const QStringList& texts);
    void SetItemText(int row, int column, const QString& text);
    [[nodiscard]] QString ItemText(int row, int column) const;
    void SetItemImage(int row, int image);

    // The row's slot number from the ID column; -1 for row -1, 0 when it is not a number.
    [[nodiscard]] int GetRowId(int row) const;
    // The cell's number when its text ends in '%', else -1.
    [[nodiscard]] int64_t GetProgressValue(int row, int column) const;
    // Writes "<value> %" into the progress column; returns the previous progress value.
    int64_t SetProgress(int row, int64_t value);
    void SetProgressRange(int rowId, int64_t range);
    [[nodiscard]] int64_t ProgressRange(int rowId) const;
    // The first selected row from the top, or -1.
    [[nodiscard]] int SelectedRow() const;

    void SetMenuName(const QString& name) { m_strMenuName = name; }
    // The running and paused flags of the download row the next menu is for.
    void SetRowFlags(bool running, bool paused);
    // Commands the next menu shows disabled, besides those the row flags disable.
    void SetDisabledCommands(QList<int> commands) { m_disabledCommands = std::move(commands); }
    // The context menu named by SetMenuName, in the language of `pack`, with its commands
    // enabled from the row flags; null when the list has none.
    [[nodiscard]] std::unique_ptr<QMenu> BuildContextMenu();
    // The texts of the context menus, from the current language file.
    void SetLanguage(const LanguagePack* pack) { m_pLanguage = pack; }
    void ShowContextMenu(const QPoint& point);

signals:
    // A right click on a row (-1 when below the rows), in list coordinates.
    void RightClicked(int row, const QPoint& point);
    // A command chosen in the context menu.
    void ContextCommand(int commandId);
    // Enter on a selected row.
    void RowActivated(int row);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTableWidgetItem* Cell(int row, int column);

    const ImageList& m_images;
    std::vector<Qt::Alignment> m_alignments;
    std::vector<QString> m_typicalTexts;
    std::array<int64_t, kRangeCount> m_aProgressRange;
    bool m_bRowRunning = false;
    bool m_bRowPaused = false;
    QList<int> m_disabledCommands;
    QString m_strMenuName;
    const LanguagePack* m_pLanguage = nullptr;
};

}  // namespace vantrel::ui
