// The download page's side of the transfers' reports: the list takes each one, the page adds
// the repaint, the notices, the total rate and the saved list.
#include "core/language/string_table.h"
#include "core/transfer/transfer_figures.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/desktop/notifier.h"
#include "ui/pages/download_page.h"
#include "ui/qt_text.h"
#include "ui/update_throttle.h"
#include "ui/widgets/downloads_view.h"

namespace vantrel::ui {

void DownloadPage::DownloadSize(const TransferRequest& request, int64_t size) {
    m_repaints.Touch();
    m_list.Size(request, size);
    SaveList();
}

void DownloadPage::DownloadProgress(const TransferRequest& request, int64_t received) {
    m_repaints.Touch();
    m_list.Progress(request, received);
}

void DownloadPage::DownloadRate(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    m_list.Rate(request, text);
}

void DownloadPage::DownloadTimeLeft(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    m_list.TimeLeft(request, text);
}

// The wait before the next attempt shows in place of the remaining time.
void DownloadPage::DownloadRetrying(const TransferRequest& request, const std::string& text) {
    m_repaints.Touch();
    m_list.TimeLeft(request, text);
}

void DownloadPage::DownloadDone(const TransferRequest& request) {
    m_repaints.Touch();
    const std::optional<DownloadList::Ticket> ticket = m_list.TicketOf(request);
    m_list.Done(request);
    if (!ticket) return;
    if (const std::optional<size_t> index = m_list.IndexOf(*ticket)) NoticeDone(m_list.Row(*index));
    SaveList();
}

void DownloadPage::DownloadAlreadyComplete(const TransferRequest& request) {
    m_list.AlreadyComplete(request);
}

void DownloadPage::DownloadDeclined(const TransferRequest& request) {
    m_list.Declined(request);
    SaveList();
}

// A failed download keeps its row with the reason until the user clears or resumes it; its
// slot and its place in the queue go to the next at once.
void DownloadPage::DownloadFinished(const TransferRequest& request, const std::string& errorText) {
    m_repaints.Touch();
    if (!m_slots.IsCurrent(request)) return;
    m_list.Finished(request, errorText);
    if (!errorText.empty())
        Notice(FormatText(m_services.language.LoadLangString(ids::kNoticeFailed),
                          {request.strFileName, errorText}));
    SaveList();
}

// Only while the user looks elsewhere: in the window the row itself says how it ended.
bool DownloadPage::WantsNotice() const {
    return !m_downloads.window()->isActiveWindow() && COptionsDlg::ShowNotices(m_services.profile);
}

void DownloadPage::Notice(const std::string& text) const {
    if (WantsNotice())
        m_services.notifier->Notify(ToQt(StringTable::Get(ids::kAppTitle)), ToQt(text));
}

void DownloadPage::NoticeDone(const DownloadRow& row) const {
    if (!WantsNotice()) return;
    const LanguagePack& texts = m_services.language;
    const FileManager& files = m_services.files;
    m_services.notifier->NotifyWithActions(
        ToQt(StringTable::Get(ids::kAppTitle)),
        ToQt(FormatText(texts.LoadLangString(ids::kNoticeFinished), {row.name})),
        {{ToQt(texts.LoadLangString(ids::kNoticeOpen)),
          [&files, path = row.path] { (void)files.OpenFile(path); }},
         {ToQt(texts.LoadLangString(ids::kNoticeOpenFolder)),
          [&files, path = row.path] { (void)files.ShowInFolder(path); }}});
}

void DownloadPage::StartRateTimer() {
    if (!m_rateTimer.isActive()) m_rateTimer.start();
}

void DownloadPage::TickRate() {
    if (m_list.Running() == 0) {
        m_rateTimer.stop();
        if (m_rateListener) m_rateListener({}, {});
        return;
    }
    if (!m_rateListener) return;
    const LanguagePack& texts = m_services.language;
    const std::string rate =
        FormatRate(texts, m_list.TotalBytesPerMs(std::chrono::steady_clock::now()));
    m_rateListener(ToQt(FormatText(
                       texts.LoadLangString(ids::kDownloadsStatus),
                       {std::to_string(m_list.Running()), std::to_string(m_list.Waiting()), rate})),
                   ToQt(rate));
}

}  // namespace vantrel::ui
