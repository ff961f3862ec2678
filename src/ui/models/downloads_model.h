#pragma once

#include <QAbstractTableModel>
#include <array>
#include <map>

#include "core/language/status_words.h"
#include "core/transfer/download_list.h"

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

class ImageList;

// The download list as the Download page shows it, one row per download in the list's order:
// its name, size and bytes received in one unit, its progress, the time left or the word for its
// state ("Queued", "Paused", the reason it failed, when it was done), its rate, and its slot.
// Every text is made from the row's figures when asked, so a change of language shows at once.
class DownloadsModel : public QAbstractTableModel, public DownloadListObserver {
    Q_OBJECT

public:
    enum Column { kName, kSize, kReceived, kProgress, kTimeLeft, kRate, kId, kColumnCount };
    // The progress column's share done in thousandths, -1 when the size is not known.
    static constexpr int kPermilleRole = Qt::UserRole + 1;

    DownloadsModel(DownloadList& list, const LanguagePack& language, const ImageList& images,
                   QObject* parent = nullptr);
    ~DownloadsModel() override;

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

    void SetHeading(int column, const QString& text);
    [[nodiscard]] QString Heading(int column) const;
    // Every row again, in the language now in use.
    void LanguageChanged();

    void Inserting(size_t index) override;
    void Inserted() override;
    void Removing(size_t index) override;
    void Removed() override;
    void Changed(size_t index) override;

private:
    [[nodiscard]] QString Text(const DownloadRow& row, int column) const;
    [[nodiscard]] QString StateText(const DownloadRow& row) const;
    [[nodiscard]] QString ToolTip(const DownloadRow& row) const;
    [[nodiscard]] static int Image(const DownloadRow& row);
    [[nodiscard]] static int Permille(const DownloadRow& row);

    DownloadList& m_list;
    const LanguagePack& m_language;
    const ImageList& m_images;
    std::array<QString, kColumnCount> m_headings;
    // A failed row's reason as a status word, read in the language it came in, so that it shows
    // in the language now in use.
    std::map<DownloadList::Ticket, StatusWords> m_reasons;
};

}  // namespace vantrel::ui
