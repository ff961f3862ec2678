#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "core/language/status_words.h"
#include "core/search/result_rows.h"
#include "core/transfer/file_checksums.h"
#include "core/transfer/song_info.h"

namespace vantrel {
class LanguagePack;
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
    // The song's columns follow the list's first ones, so a kept order of those stays valid.
    enum Column {
        kType = 0,
        kStatus,
        kName,
        kSize,
        kUrl,
        kTitle,
        kArtist,
        kAlbum,
        kLength,
        kBitrate,
        kCopies,
        kLicence,
        kColumnCount
    };
    static constexpr int kFirstSongColumn = kTitle;
    // Whether the row's file has been found available.
    static constexpr int kAvailableRole = Qt::UserRole + 2;
    // A number cell's value, by which it sorts: bytes, seconds, kbit/s, copies; -1 when unknown.
    static constexpr int kNumberRole = Qt::UserRole + 3;
    // The row of the best copy of the row's song.
    static constexpr int kBestRowRole = Qt::UserRole + 4;

    // The string table's text of a song column's heading; 0 for the first columns, whose
    // headings the language file's heading keys give.
    [[nodiscard]] static int HeadingTextId(int column);

    ResultsModel(const ResultRows& rows, const LanguagePack& language, QIcon typeIcon,
                 QObject* parent = nullptr);

    // Lists the rows the core has appended since the last call, in one insertion.
    void Append();
    // Shows a row again after the core changed its status, size or song.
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
    // The song's page at its service and its licence's address; empty when unknown.
    [[nodiscard]] QString SongPage(int row) const;
    [[nodiscard]] QString LicenceUrl(int row) const;
    // Whether the first row's file is a better copy of its song than the second's.
    [[nodiscard]] bool BetterCopy(int row, int than) const;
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
        SongInfo song;
        QString title;
        QString artist;
        QString album;
        QString length;
        QString bitrate;
        QString licence;
        QString songTip;
        size_t copies = 1;
        size_t best = 0;
    };

    void Show(size_t row);
    void ShowStatus(Shown& shown, const std::string& reported);
    void ShowSize(Shown& shown);
    void ShowSong(Shown& shown, const ResultRows::Row& found);
    // The texts of the song that depend on the language.
    void ShowSongWords(Shown& shown);
    [[nodiscard]] QVariant Number(const Shown& shown, int column) const;
    [[nodiscard]] QVariant Tip(const Shown& shown, int column) const;

    const ResultRows& m_rows;
    const LanguagePack& m_language;
    QIcon m_typeIcon;
    QStringList m_headings;
    std::vector<Shown> m_shown;
};

}  // namespace vantrel::ui
