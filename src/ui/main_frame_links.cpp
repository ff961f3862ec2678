// Links that come to the frame from outside: dropped on the window or handed over by a later
// start of the program.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <memory>

#include "core/transfer/download_slots.h"
#include "ui/control_ids.h"
#include "ui/desktop/dropped_links.h"
#include "ui/main_frame.h"
#include "ui/pages_wnd.h"

namespace vantrel::ui {
namespace {

// The clipboard's content, put back when the object goes: the frame hands each link to the
// paste path through the clipboard, and the user's own copy must survive that.
class ClipboardKept {
public:
    ClipboardKept() {
        if (const QMimeData* current = QApplication::clipboard()->mimeData())
            for (const QString& format : current->formats())
                m_saved->setData(format, current->data(format));
    }
    ~ClipboardKept() {
        if (m_saved->formats().isEmpty())
            QApplication::clipboard()->clear();
        else
            QApplication::clipboard()->setMimeData(m_saved.release());
    }
    ClipboardKept(const ClipboardKept&) = delete;
    ClipboardKept& operator=(const ClipboardKept&) = delete;

private:
    std::unique_ptr<QMimeData> m_saved = std::make_unique<QMimeData>();
};

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() != nullptr && DroppedLinks::Carries(*event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (event->mimeData() == nullptr || !DroppedLinks::Carries(*event->mimeData())) return;
    event->acceptProposedAction();
    DownloadLinks(DroppedLinks::Of(*event->mimeData()));
}

// Each download address goes the way of a link pasted into the download list; of the others,
// only the first is shown refused, so a long list of other text brings one message.
void CMainFrame::DownloadLinks(const QStringList& links) {
    const ClipboardKept kept;
    bool refusedOne = false;
    bool startedOne = false;
    for (const QString& link : links) {
        const bool address = DownloadSlots::IsDownloadAddress(link.toStdString());
        if (!address && std::exchange(refusedOne, true)) continue;
        QApplication::clipboard()->setText(link);
        OnCommand(cmd::kPasteLink);
        startedOne = startedOne || address;
    }
    if (startedOne) m_pPages->ShowDownloadPage();
}

}  // namespace vantrel::ui
