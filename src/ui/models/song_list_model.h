#pragma once

#include <QAbstractTableModel>
#include <QIcon>
#include <QString>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/playlist/music_files.h"
#include "core/playlist/song_tags.h"

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// The play list's rows: the music folder's files with their tags, which arrive after the
// names. Cells show texts; kSortRole gives the length and the size as numbers.
class SongListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { kName, kTitle, kArtist, kAlbum, kLength, kSize, kColumnCount };
    // The name's bytes as the folder has them: the text shown replaces bytes that are not UTF-8.
    static constexpr int kNameBytesRole = Qt::UserRole;
    static constexpr int kSortRole = Qt::UserRole + 1;

    // `nameIcon` goes before each file name.
    SongListModel(const LanguagePack& language, QIcon nameIcon, QObject* parent = nullptr);

    // The folder's files, in one reset; tags already known come with them.
    void SetFiles(std::vector<MusicFile> files, const std::vector<std::optional<SongTags>>& tags);
    struct TagsOfFile {
        MusicFile file;
        SongTags tags;
    };
    // Shows the files' tags where the list still holds those very files, in one change.
    void SetTags(const std::vector<TagsOfFile>& read);
    // The language's size units and headings are shown.
    void OnLanguageApplied();

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    // "3:25", or "1:02:05" from an hour on; empty when unknown.
    [[nodiscard]] static QString LengthText(int seconds);

private:
    struct Row {
        MusicFile file;
        QString strName;
        QString strTitle;
        QString strArtist;
        QString strAlbum;
        int nSeconds = 0;
        // Where a download came from, as its tag keeps it.
        std::string strPageUrl{};
        std::string strLicenceUrl{};
    };

    static void Fill(Row& row, const SongTags& tags);
    // The song's page and licence address, one a line; empty when its tag keeps neither.
    [[nodiscard]] QString SourceTip(const Row& row) const;
    [[nodiscard]] QVariant Display(const Row& row, int column) const;
    [[nodiscard]] QVariant SortKey(const Row& row, int column) const;

    const LanguagePack& m_language;
    const QIcon m_nameIcon;
    std::vector<Row> m_rows;
    std::unordered_map<std::string, int> m_rowOfName;
};

}  // namespace vantrel::ui
