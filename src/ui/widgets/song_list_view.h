#pragma once

#include <QTableView>

namespace vantrel::ui {

// The play list's table: whole rows selected, columns sorted by a click on their heading, no
// cell editing, Tab leaving the list; room for every column and sixteen rows.
class SongListView : public QTableView {
    Q_OBJECT

public:
    explicit SongListView(QWidget* parent = nullptr);

    // Widens every column that is narrower than its typical text (or its heading) needs; never
    // narrows one, so widths the user chose stay.
    void FitColumns(const QStringList& typicalTexts);
    [[nodiscard]] QSize sizeHint() const override;
};

}  // namespace vantrel::ui
