/*
 * Builds the main window around the pages widget and serves as the FrameEvents handler the bridge
 * delivers to: search notifications go to the search page, download figures go to the downloads
 * page, and messages and questions become modal dialogs. A command is tried first by the pages and
 * then by the frame's own table. Construction order matters: settings load before the pages are
 * created, the stored language is applied once the bars exist, and the bridge is attached last.
 * Closing runs once. It stops delivery and the workers before it saves the window, the settings
 * and the kept downloads.
 */
#include "ui/main_frame.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <chrono>

#include "core/language/desktop_language.h"
#include "core/language/string_table.h"
#include "core/settings/profile.h"
#include "ui/widgets/accelerator_filter.h"
#include "ui/widgets/bitmaps.h"
#include "ui/control_ids.h"
#include "ui/dialogs/password_dlg.h"
#include "ui/pages/download_page.h"
#include "ui/pages/listen_player.h"
#include "ui/pages/play_list_page.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"

namespace vantrel::ui {
namespace {

// How long closing waits for the workers to end.
constexpr std::chrono::seconds kJoinBound(4);
// The window geometry is stored under this section and entry as base64 of saveGeometry.
constexpr std::string_view kWindowSection = "Window";
constexpr std::string_view kGeometryEntry = "Geometry";

}  // namespace

CMainFrame::CMainFrame(AppServices& services, FrameStart start, QWidget* parent)
    : QMainWindow(parent), m_services(services), m_settings(Settings::Defaults(services.folder)) {
    // A language is set before anything is built; the stored one replaces it after the settings
    // load and the bars exist.
    m_services.language.SetLanguage("English");
    setWindowTitle(Title());
    setWindowIcon(LoadProgramIcon());
    setAcceptDrops(true);
    m_commands.emplace(cmd::kExit, [this] { close(); });
    AddDialogCommands();
    CreateMenu();
    // The settings come before the pages, so the history boxes load as many entries as the
    // stored history length says. With no stored language, the desktop's is taken.
    m_settings.m_strLanguage = LanguageForLocale(m_services.folder.LanguageDir(), DesktopLocale());
    SettingsStore(m_services.registry).LoadSettings(m_settings);
    m_pPages = new CPagesWnd(m_services, m_settings, start, this);
    setCentralWidget(m_pPages);
    connect(m_pPages, &CPagesWnd::StatusText, this, &CMainFrame::ShowStatus);
    CreateToolBar();
    CreateStatusBar();
    m_pPages->Downloads().SetRateListener(
        [this](const QString& status, const QString& rate) { ShowDownloadRate(status, rate); });
    m_pPages->SetFrameBars(m_pToolBar, menuBar());
    m_services.language.SetLanguage(m_settings.m_strLanguage);
    ApplyLanguage();
    m_pPages->ShowSearchEnginePage();
    RestoreWindowState();
    UpdateCommandStates();
    ShowIdlePrompt();
    new AcceleratorFilter(*this, [this](int id) { OnCommand(id); });  // owned by the frame
    // Attaching last means the bridge, which stays closed until now, delivers calls only once the
    // pages and bars exist.
    m_services.events.Attach(*this);
}

CMainFrame::~CMainFrame() {
    // Closing here covers destruction without a close event, so a late call is dropped instead of
    // reaching this frame.
    m_services.events.Close();
}

QString CMainFrame::Title() const {
    return QString::fromStdString(StringTable::Get(ids::kAppTitle));
}

void CMainFrame::OnCommand(int commandId) {
    // When both the pages and the frame know a command, the pages take it; an unknown ID does
    // nothing.
    if (m_pPages->OnCommand(commandId)) return;
    if (const auto it = m_commands.find(commandId); it != m_commands.end()) it->second();
}

bool CMainFrame::HasCommand(int commandId) const {
    return m_pPages->HasCommand(commandId) || m_commands.contains(commandId);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    CloseSequence();
    event->accept();
}

void CMainFrame::CloseSequence() {
    // The flag makes a second close event a no-op, so the workers are not joined twice and the
    // settings are not saved twice.
    if (m_bClosed) return;
    m_bClosed = true;
    m_pPages->Listen().Stop();
    // Every unfinished download is paused and kept, with its file, for the next start.
    m_pPages->Downloads().PauseAllForClose();
    // From here on a notification returns at once, and workers waiting for the UI are let go.
    m_services.events.Close();
    // The bridge closes before the workers are stopped and joined, so a worker waiting for an
    // answer gets a neutral one and can end instead of holding the join.
    m_services.workers.Close();
    m_services.workers.RequestStopAll();
    m_pPages->PlayList().StopReading();
    (void)m_services.workers.JoinAll(kJoinBound);
    m_pPages->PurgeTempFolder();
    SaveWindowState();
    // The language is read back because the user may have changed it while the program ran.
    m_settings.m_strLanguage = m_services.language.Language();
    SettingsStore(m_services.registry).SaveSettings(m_settings);
    // The list of kept downloads is on the disk before the window is gone.
    m_services.keptWriter.Flush();
}

void CMainFrame::OnLanguageChanged() {
    ApplyLanguage();
    ShowIdlePrompt();
}

void CMainFrame::ApplyLanguage() {
    m_qtLanguage.Apply(m_services.language);
    m_pPages->ApplyLanguage();
    ShowMenuKeys();
    NameBars();
}

// The first start fits the window to its lists' columns, within the screen; later starts
// restore the size and place the user left it at.
void CMainFrame::RestoreWindowState() {
    const std::string geometry =
        m_services.profile.GetProfileString(kWindowSection, kGeometryEntry);
    m_pPages->RestoreListStates();
    // An empty entry, or data restoreGeometry rejects, falls back to the size hint.
    if (!geometry.empty() &&
        restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(geometry))))
        return;
    QSize size = sizeHint();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize());
    resize(size);
}

void CMainFrame::SaveWindowState() {
    (void)m_services.profile.WriteProfileString(kWindowSection, kGeometryEntry,
                                                saveGeometry().toBase64().toStdString());
    m_pPages->SaveListStates();
}

void CMainFrame::OnClearHistory() {
    m_pPages->OnClearHistory();
}

void CMainFrame::Mp3LinkFound(const std::string& link) {
    m_pPages->Search().Mp3LinkFound(link);
}

void CMainFrame::Mp3FileFound(const FoundFile& file) {
    m_pPages->Search().Mp3FileFound(file);
}
void CMainFrame::PageCrawled(const std::string& pageUrl, bool foundMp3) {
    m_pPages->Search().PageCrawled(pageUrl, foundMp3);
}
void CMainFrame::FetchStep() {
    m_pPages->Search().FetchStep();
}
void CMainFrame::CrawlEnded() {
    m_pPages->Search().CrawlEnded();
}
void CMainFrame::SearchNote(const std::string& text) {
    m_pPages->Search().SearchNote(text);
}
void CMainFrame::TransferStatus(const TransferRequest& request, const std::string& text) {
    m_pPages->Search().TransferStatus(request, text);
}
void CMainFrame::ProbeSize(const TransferRequest& request, int64_t size) {
    m_pPages->Search().ProbeSize(request, size);
}

void CMainFrame::ProbeSong(const TransferRequest& request, const SongInfo& song) {
    m_pPages->Search().ProbeSong(request, song);
}
void CMainFrame::DownloadSize(const TransferRequest& request, int64_t size) {
    m_pPages->Downloads().DownloadSize(request, size);
}
void CMainFrame::DownloadProgress(const TransferRequest& request, int64_t received) {
    m_pPages->Downloads().DownloadProgress(request, received);
}
void CMainFrame::DownloadRate(const TransferRequest& request, const std::string& text) {
    m_pPages->Downloads().DownloadRate(request, text);
}
void CMainFrame::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    m_pPages->Downloads().DownloadTimeLeft(request, text);
}
void CMainFrame::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    m_pPages->Downloads().DownloadRetrying(request, text);
}
void CMainFrame::DownloadDone(const TransferRequest& request) {
    // Done goes to both pages, the search page first.
    m_pPages->Search().DownloadDone(request);
    m_pPages->Downloads().DownloadDone(request);
}
void CMainFrame::DownloadAlreadyComplete(const TransferRequest& request) {
    m_pPages->Downloads().DownloadAlreadyComplete(request);
}
void CMainFrame::DownloadDeclined(const TransferRequest& request) {
    m_pPages->Downloads().DownloadDeclined(request);
}
void CMainFrame::DownloadFinished(const TransferRequest& request, const std::string& errorText) {
    m_pPages->Downloads().DownloadFinished(request, errorText);
}
// A finished probe needs nothing from the frame.
void CMainFrame::ProbeFinished(const TransferRequest& /*request*/,
                               const std::string& /*errorText*/) {}

void CMainFrame::ShowMessage(const std::string& text) {
    QMessageBox::warning(this, Title(), QString::fromStdString(text));
}

bool CMainFrame::AskYesNo(const std::string& text) {
    // Only Yes gives true; closing the box any other way counts as No.
    return QMessageBox::warning(this, Title(), QString::fromStdString(text),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool CMainFrame::AskCredentials(const TransferRequest& request, std::string& user,
                                std::string& password) {
    // The dialog shows the request's URL and fills user and password in place; the result is what
    // CPasswordDlg::Ask returns.
    return CPasswordDlg::Ask(m_services.language, request.strUrl, user, password, this);
}

}  // namespace vantrel::ui
