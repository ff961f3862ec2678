#include "ui/pages/search_page.h"

#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

#include "core/language/string_table.h"
#include "ui/desktop/open_or_say.h"
#include "ui/models/results_model.h"
#include "ui/qt_text.h"
#include "ui/update_throttle.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"

namespace vantrel::ui {
namespace {

constexpr int kEngineStatusColumn = 0;
constexpr int kEngineFilesColumn = 2;
constexpr std::chrono::milliseconds kShowFoundEvery{50};

}  // namespace

SearchPage::SearchPage(AppServices& services, const Settings& settings, SearchControls controls,
                       UpdateThrottle& repaints, StatusLine status)
    : m_services(services),
      m_settings(settings),
      m_controls(controls),
      m_repaints(repaints),
      m_status(std::move(status)),
      m_run(services.workers, services.events, services.events, services.language, services.sites),
      m_rows(services.language),
      m_model(m_rows, services.language, ImageList().Icon(ImageList::kWeb)),
      m_probes(services.workers, services.transfers) {
    m_showSoon.setSingleShot(true);
    m_showSoon.setInterval(kShowFoundEvery);
    QObject::connect(&m_showSoon, &QTimer::timeout, [this] { ShowFound(m_bLinksShowDue); });
}

QString SearchPage::Text(int id) const {
    return ToQt(m_services.language.LoadLangString(id));
}

void SearchPage::OnFindIt() {
    const std::string artist = m_controls.artist.currentText().toStdString();
    const std::string song = m_controls.song.currentText().toStdString();
    switch (m_run.FindIt(artist, song)) {
        case SearchRun::FindItResult::NoKeyWords:
            QMessageBox::warning(m_controls.findIt.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                                 Text(ids::kNoSearchKeys));
            return;
        case SearchRun::FindItResult::NoSites:
            QMessageBox::warning(m_controls.findIt.window(), ToQt(StringTable::Get(ids::kAppTitle)),
                                 Text(ids::kNoSiteEnabled));
            return;
        case SearchRun::FindItResult::Stopped:
            ShowStopped();
            return;
        case SearchRun::FindItResult::Started:
            OnStarted();
            return;
    }
}

void SearchPage::OnStopSearch() {
    if (m_run.Stop()) ShowStopped();
}

void SearchPage::ShowStopped() {
    ShowCaption();
    ShowFound(true);
    m_status(Text(ids::kSearchStopped));
}

// The search has started: the old rows and their waiting probes go, the displays start again
// from zero and both key words go to the top of their histories.
void SearchPage::OnStarted() {
    m_probes.Clear();
    m_rows.Clear();
    m_model.Clear();
    m_progress.Reset();
    m_controls.artist.SaveHistory(true);
    m_controls.song.SaveHistory(true);
    ShowCaption();
    ShowFound(true);
}

// A running search stops; before the first search the button keeps its first caption.
void SearchPage::OnSitesChanged() {
    const bool running = m_run.Running();
    m_run.Stop();
    if (running) {
        m_status(Text(ids::kSearchStopped));
        ShowCaption();
    }
    ShowEngineRows();
}

void SearchPage::OnLanguageApplied() {
    if (m_run.Running()) ShowCaption();
    m_model.Retranslate();
    m_controls.results.ApplyLanguage();
    (void)ShowEngineStates();
}

void SearchPage::ApplyHistoryLength() {
    m_controls.artist.SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
    m_controls.song.SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
}

// The toggle's caption; the search's state, not the caption, decides what a press does.
void SearchPage::ShowCaption() {
    m_controls.findIt.setText(Text(m_run.Running() ? ids::kStopCaption : ids::kFindItCaption));
}

void SearchPage::ShowProgress() {
    if (!m_run.Crawling() && m_progress.Position() > 0) m_progress.Fill();
    m_controls.progress.setValue(m_progress.Position());
}

void SearchPage::Mp3LinkFound(const std::string& link) {
    if (const auto request = AddRow(FoundFile{.strUrl = link})) m_probes.Add(*request);
}

void SearchPage::Mp3FileFound(const FoundFile& file) {
    const auto request = AddRow(file);
    if (!request) return;
    (void)m_rows.SetFound(*request, file);
    ShowRow(*request);
    if (!file.size) m_probes.Add(*request);
}

std::optional<TransferRequest> SearchPage::AddRow(const FoundFile& file) {
    m_repaints.Touch();
    const auto request = m_rows.Add(file);
    if (!request) return request;
    m_model.Append();
    m_progress.Step();
    if (m_settings.m_bPlaySound)
        m_services.sounds->PlayIfIdle(m_services.folder.SoundsDir() + "NewMp3Found.wav");
    m_bLinksShowDue = true;
    ShowFoundSoon();
    return request;
}

void SearchPage::ShowFoundSoon() {
    if (!m_showSoon.isActive()) m_showSoon.start();
}

// Thousands of links and probes report one by one: the counters and the progress bar follow a
// few times a second while they arrive, and at once with a page's end; so do the engine rows and
// the status line when links came.
void SearchPage::ShowFound(bool engineRows) {
    m_showSoon.stop();
    m_controls.files.setText(QString::number(m_run.FoundFiles()));
    m_controls.available.setText(QString::number(m_rows.AvailableFiles()));
    ShowCopies();
    ShowProgress();
    if (engineRows) ShowEngineRows();
}

void SearchPage::PageCrawled(const std::string& /*pageUrl*/, bool /*foundMp3*/) {
    m_repaints.Touch();
    m_progress.Step();
    ShowFound(true);
    ShowCaption();
}

void SearchPage::FetchStep() {
    m_repaints.Touch();
    m_progress.Step();
    ShowProgress();
}

void SearchPage::CrawlEnded() {
    m_repaints.Touch();
    ShowFound(true);
}

void SearchPage::SearchNote(const std::string& text) {
    m_repaints.Touch();
    ShowEngineRows();
    m_status(ToQt(text));
}

void SearchPage::TransferStatus(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    (void)m_rows.SetStatus(request, text);
    ShowRow(request);
}

void SearchPage::DownloadDone(const TransferRequest& request) {
    TransferStatus(request, m_services.language.LoadLangString(ids::kDownloaded));
}

void SearchPage::ProbeSize(const TransferRequest& request, int64_t size) {
    m_repaints.Touch();
    m_rows.SetSize(request, size);
    ShowRow(request);
}

void SearchPage::ProbeSong(const TransferRequest& request, const SongInfo& song) {
    m_repaints.Touch();
    m_rows.SetSong(request, song);
    ShowRow(request);
}

// The copies of the row's song show their new count with the counters, a few times a second:
// a song found thousands of times is not shown again for each copy.
void SearchPage::ShowRow(const TransferRequest& request) {
    ShowFoundSoon();
    if (m_rows.RowOf(request) != nullptr) m_model.Refresh(request.nListItem);
}

void SearchPage::ShowCopies() {
    for (const size_t row : m_rows.TakeCopiesChanged()) m_model.Refresh(static_cast<int>(row));
}

void SearchPage::OnOpenSongPage() {
    const ResultsTable& table = m_controls.results.Table();
    OpenAddress(table.SongPage(table.SelectedRow()));
}

void SearchPage::OnOpenLicence() {
    const ResultsTable& table = m_controls.results.Table();
    OpenAddress(table.LicenceUrl(table.SelectedRow()));
}

void SearchPage::OpenAddress(const QString& address) {
    if (address.isEmpty()) return;
    (void)OpenOrSay(m_controls.results.window(), m_services.language, QUrl(address),
                    ids::kBrowserNotOpened);
}

// Each searched site's row shows its own state picture and count, with what it is doing (or
// what went wrong) as the row's tip; the status line sums up every site. Once the list has
// changed since the search started, its rows show no search.
void SearchPage::ShowEngineRows() {
    m_bLinksShowDue = false;
    const QStringList states = ShowEngineStates();
    if (!states.isEmpty()) m_status(states.join(QStringLiteral("  |  ")));
}

// Each row's picture, count and tip, from the same figures; the tips as one line each.
QStringList SearchPage::ShowEngineStates() {
    QStringList states;
    const bool current = m_run.Sites() == m_services.sites;
    for (int row = 0; row < m_controls.engines.rowCount(); ++row) {
        const SearchEngineRows::Row& state =
            current ? m_run.EngineRows().At(static_cast<size_t>(row)) : SearchEngineRows::Row{};
        CListCtrlEx& engines = m_controls.engines;
        engines.SetItemImage(row, state.nStateImage);
        engines.SetItemText(row, kEngineStatusColumn, EngineWord(row, state, current));
        engines.SetItemText(row, kEngineFilesColumn, QString::number(state.nFiles));
        const QString tip = current ? EngineState(row) : QString();
        for (int column = 0; column < engines.columnCount(); ++column)
            if (QTableWidgetItem* cell = engines.item(row, column)) cell->setToolTip(tip);
        if (!tip.isEmpty())
            states << QString(tip).replace(QLatin1Char('\n'), QStringLiteral(" – "));
    }
    m_controls.engines.FitColumns();
    return states;
}

// The row's state in words, as its picture shows it: before a search every site is not
// connected; after one, a site switched off says so, and one that yielded nothing and has a
// reason failed for that reason.
QString SearchPage::EngineWord(int row, const SearchEngineRows::Row& state, bool current) const {
    const auto index = static_cast<size_t>(row);
    const LanguagePack& language = m_services.language;
    if (!current || m_run.EngineRows().Count() == 0) return Text(ids::kNotConnected);
    if (index < m_services.sites.Count() && !m_services.sites.At(index).bEnabled)
        return Text(ids::kEngineOff);
    switch (state.nStateImage) {
        case SearchEngineRows::kSearching:
            return Text(ids::kEngineBusy);
        case SearchEngineRows::kFilesFound:
            return ToQt(FormatText(language.LoadLangString(ids::kEngineDone),
                                   {std::to_string(state.nFiles)}));
        case SearchEngineRows::kNothingFound:
            return state.strTip.empty()
                       ? ToQt(FormatText(language.LoadLangString(ids::kEngineDone), {"0"}))
                       : ToQt(FormatText(language.LoadLangString(ids::kEngineFailed),
                                         {state.strTip}));
        default:
            return Text(ids::kNotConnected);
    }
}

QString SearchPage::EngineState(int row) const {
    const auto index = static_cast<size_t>(row);
    const SearchEngineRows::Row& state = m_run.EngineRows().At(index);
    const std::string& name = m_run.Sites().At(index).strName;
    std::string text;
    switch (state.nStateImage) {
        case SearchEngineRows::kSearching:
            text = FormatText(m_services.language.LoadLangString(ids::kEngineSearching), {name});
            break;
        case SearchEngineRows::kFilesFound:
            text = FormatText(m_services.language.LoadLangString(ids::kEngineFilesFound),
                              {name, std::to_string(state.nFiles)});
            break;
        case SearchEngineRows::kNothingFound:
            text = FormatText(m_services.language.LoadLangString(ids::kEngineNothingFound), {name});
            break;
        default:
            break;
    }
    if (!state.strTip.empty()) text += "\n" + state.strTip;
    return ToQt(text).trimmed();
}

}  // namespace vantrel::ui
