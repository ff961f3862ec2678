#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/language/status_words.h"
#include "core/transfer/file_checksums.h"
#include "core/transfer/song_info.h"

namespace vantrel {
class LanguagePack;
class ResultRows;
}  // namespace vantrel

namespace vantrel::ui {

// The results list's rows as a table: one row per row of the core's ResultRows, in found order,
// with the texts the list shows. A status word is kept with its ID, so a change of language shows
// it again in the new language; a size shows in KB, MB or GB of the language, its exact bytes in
// the cell's tip. The core's rows are the truth: this model only mirrors them, told by the search
// page what changed. UI thread only.
class ResultsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kType = 0, kStatus, kName, kSize, kUrl, kColumnCount };
    // A size cell's byte count, by which it sorts.
    static constexpr int kBytesRole = Qt::UserRole + 1;
    // Whether the row's file has been found available.
    static constexpr int kAvailableRole = Qt::UserRole + 2;

    ResultsModel(const ResultRows& rows, const LanguagePack& language, QIcon typeIcon,
                 QObject* parent = nullptr);

    // Lists the rows the core has appended since the last call, in one insertion.
    void Append();
    // Shows a row again after the core changed its status or size.
    void Refresh(int row);
    // The core's rows were emptied.
    void Clear();
    // Shows the status words and sizes in the current language.
    void Retranslate();

    void SetHeading(int column, const QString& text);
    [[nodiscard]] QString Heading(int column) const;
    // The text a cell shows; empty outside the rows.
    [[nodiscard]] QString Text(int row, int column) const;
    // The digests the row's site told; none outside the rows.
    [[nodiscard]] FileChecksums Checksums(int row) const;
    // What the row's site or probe told of its song; nothing outside the rows.
    [[nodiscard]] SongInfo Song(int row) const;
    // The site's name for the row's file; empty when its address names it or outside the rows.
    [[nodiscard]] std::string SiteFileName(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    struct Shown {
        std::string reported;  // the status text as the core keeps it
        std::optional<StatusWords> word;
        QString status;
        QString name;
        QString url;
        QString size;
        QString bytesTip;
        int64_t bytes = 0;
        bool available = false;
    };

    void Show(size_t row);
    void ShowStatus(Shown& shown, const std::string& reported);
    void ShowSize(Shown& shown);

    const ResultRows& m_rows;
    const LanguagePack& m_language;
    QIcon m_typeIcon;
    QStringList m_headings;
    std::vector<Shown> m_shown;
};

}  // namespace vantrel::ui
