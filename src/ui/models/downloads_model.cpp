/*
 * Presents the download list as a flat Qt table: the list calls the observer hooks, and the model
 * turns each pair into Qt's begin and end row calls, or a dataChanged over the whole row. Every
 * text, icon and share is built on each data() call from the row's figures and the language pack,
 * so nothing is cached but the headings and the failed rows' reasons. A reason is parsed once when
 * its row turns Failed and is kept under the row's ticket until the row leaves that state or the
 * list. Permille feeds both the progress text and the kPermilleRole value the bar painter reads.
 */
#include "ui/models/downloads_model.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/transfer/transfer_figures.h"
#include "ui/widgets/image_list.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

using State = DownloadRow::State;

// Turns the finish time into milliseconds since the epoch and shows only its time of day, in the
// locale's short form.
QString WhenDone(const DownloadRow& row) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(row.finishedAt.time_since_epoch());
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(ms.count()).time(),
                              QLocale::ShortFormat);
}

}  // namespace

DownloadsModel::DownloadsModel(DownloadList& list, const LanguagePack& language,
                               const ImageList& images, QObject* parent)
    : QAbstractTableModel(parent), m_list(list), m_language(language), m_images(images) {
    // The list reports each insert, removal and change through this observer, which keeps the row
    // count and the views in step with it.
    m_list.SetObserver(this);
}

DownloadsModel::~DownloadsModel() {
    // Unhooks the model, so the list stops calling an object that is being destroyed.
    m_list.SetObserver(nullptr);
}

int DownloadsModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows, one per list entry.
    return parent.isValid() ? 0 : static_cast<int>(m_list.Count());
}

int DownloadsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant DownloadsModel::data(const QModelIndex& index, int role) const {
    // An index beyond the list's current count yields no data rather than reading past the list.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const DownloadRow& row = m_list.Row(static_cast<size_t>(index.row()));
    switch (role) {
        case Qt::DisplayRole:
            return Text(row, index.column());
        case Qt::ToolTipRole:
            return ToolTip(row);
        case Qt::DecorationRole:
            return index.column() == kName ? QVariant(m_images.Icon(Image(row))) : QVariant();
        case Qt::AccessibleTextRole:
            // The progress cell is painted as a bar, so screen readers are given its percentage as
            // text.
            return index.column() == kProgress ? QVariant(Text(row, kProgress)) : QVariant();
        case kPermilleRole:
            // Gives -1 when the size is unknown, which makes the bar painter draw the cell as
            // plain text.
            return Permille(row);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(
                (index.column() == kReceived ? Qt::AlignHCenter : Qt::AlignLeft) |
                Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant DownloadsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
    // Empty until SetHeading fills the column.
    if (role == Qt::DisplayRole) return m_headings[static_cast<size_t>(section)];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue((section == kReceived ? Qt::AlignHCenter : Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    return {};
}

void DownloadsModel::SetHeading(int column, const QString& text) {
    if (column < 0 || column >= kColumnCount) return;
    m_headings[static_cast<size_t>(column)] = text;
    // Makes views redraw just that one header section.
    emit headerDataChanged(Qt::Horizontal, column, column);
}

QString DownloadsModel::Heading(int column) const {
    return column >= 0 && column < kColumnCount ? m_headings[static_cast<size_t>(column)]
                                                : QString();
}

void DownloadsModel::LanguageChanged() {
    // Views ask data() again for every cell, which rebuilds each text in the new language; an
    // empty list sends nothing, since index(-1, …) would not be valid.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnCount - 1));
}

void DownloadsModel::Inserting(size_t index) {
    // Qt needs begin and end row calls to come in pairs around the list's own change, so Inserted
    // and Removed must follow these calls.
    beginInsertRows({}, static_cast<int>(index), static_cast<int>(index));
}

void DownloadsModel::Inserted() {
    endInsertRows();
}

void DownloadsModel::Removing(size_t index) {
    // The reason is dropped here, while Row(index) can still be read.
    m_reasons.erase(m_list.Row(index).ticket);
    beginRemoveRows({}, static_cast<int>(index), static_cast<int>(index));
}

void DownloadsModel::Removed() {
    endRemoveRows();
}

void DownloadsModel::Changed(size_t index) {
    const DownloadRow& row = m_list.Row(index);
    // Leaving Failed drops the cached reason; on entering Failed, the error is parsed only once,
    // so later changes keep the first parse. If Parse gives nothing, StateText shows the raw
    // error.
    if (row.state != State::Failed) {
        m_reasons.erase(row.ticket);
    } else if (!m_reasons.contains(row.ticket)) {
        if (auto reason = StatusWords::Parse(m_language, row.error))
            m_reasons.emplace(row.ticket, std::move(*reason));
    }
    const int at = static_cast<int>(index);
    emit dataChanged(this->index(at, 0), this->index(at, kColumnCount - 1));
}

// Sizes in one unit scale; a row without figures (queued, never started) leaves them empty.
QString DownloadsModel::Text(const DownloadRow& row, int column) const {
    // Negative figures are shown as zero.
    const auto received = static_cast<uint64_t>(std::max<int64_t>(0, row.received));
    const bool sized = row.size >= 0;
    const auto size = static_cast<uint64_t>(std::max<int64_t>(0, row.size));
    switch (column) {
        case kName:
            return ToQt(row.name);
        case kSize:
            return sized ? ToQt(FormatSize(m_language, size)) : QString();
        case kReceived:
            // The scale comes from the larger of size and received, so a row that got more than
            // its stated size still reads in one unit.
            if (sized) return ToQt(FormatSizeIn(m_language, received, std::max(size, received)));
            // With no known size, the bytes received show on their own once any have arrived.
            return row.received > 0 ? ToQt(FormatSize(m_language, received)) : QString();
        case kProgress:
            // Integer division: a permille of 456 reads "45%" and 1000 reads "100%"; an unknown
            // share reads empty.
            return Permille(row) >= 0 ? QStringLiteral("%1%").arg(Permille(row) / 10) : QString();
        case kTimeLeft:
            return row.state == State::Running ? ToQt(row.timeLeft) : StateText(row);
        case kRate:
            // A file found whole in place was not fetched: it has no rate.
            if (row.state == State::Done && !row.alreadyComplete)
                return ToQt(FormatRate(m_language, row.averageRate));
            return row.state == State::Running ? ToQt(row.rate) : QString();
        case kId:
            // A row with no slot shows -1.
            return QString::number(row.slot.value_or(-1));
        default:
            return {};
    }
}

QString DownloadsModel::StateText(const DownloadRow& row) const {
    switch (row.state) {
        case State::Queued:
            return ToQt(m_language.LoadLangString(ids::kQueued));
        case State::Held:
            return ToQt(m_language.LoadLangString(ids::kHeld));
        case State::Paused:
            // A paused row that was found unfinished in place gets its own word.
            return ToQt(
                m_language.LoadLangString(row.found ? ids::kFoundUnfinished : ids::kPaused));
        case State::Failed: {
            const auto reason = m_reasons.find(row.ticket);
            // The cached reason is given in the language now in use; with none cached, the error
            // text shows as it came.
            return reason != m_reasons.end() ? ToQt(reason->second.Text(m_language))
                                             : ToQt(row.error);
        }
        case State::Done:
            return ToQt(
                FormatText(m_language.LoadLangString(ids::kDoneAt), {WhenDone(row).toStdString()}));
        case State::Running:
            return ToQt(row.timeLeft);
    }
    return {};
}

QString DownloadsModel::ToolTip(const DownloadRow& row) const {
    switch (row.state) {
        case State::Queued:
        case State::Held:
        case State::Failed:
            return StateText(row);
        case State::Paused:
            // The tool tip uses kDownloadPaused here, not the kPaused word the cell shows.
            return ToQt(m_language.LoadLangString(row.found ? ids::kFoundUnfinished
                                                            : ids::kDownloadPaused));
        case State::Done:
            // A finished row's tool tip is its file path; a running row has none.
            return ToQt(row.path);
        case State::Running:
            return {};
    }
    return {};
}

int DownloadsModel::Image(const DownloadRow& row) {
    switch (row.state) {
        case State::Running:
            return ImageList::kBusy;
        case State::Failed:
            return ImageList::kFailed;
        case State::Done:
            return ImageList::kDone;
        default:
            // Queued, held and paused rows all share the idle icon.
            return ImageList::kIdle;
    }
}

int DownloadsModel::Permille(const DownloadRow& row) {
    // A finished row is always full, even if its size was never known; a zero size also counts as
    // full, and a negative one means unknown.
    if (row.state == State::Done) return 1000;
    if (row.size <= 0) return row.size == 0 ? 1000 : -1;
    // Example: 2,500 of 10,000 bytes gives 250. The clamp keeps a row that received more than its
    // size at 1000.
    return static_cast<int>(std::clamp<int64_t>(row.received * 1000 / row.size, 0, 1000));
}

}  // namespace vantrel::ui
