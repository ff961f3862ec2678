// Links that come to the frame from outside: dropped on the window or handed over by a later
// start of the program.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <utility>

#include "core/transfer/download_slots.h"
#include "ui/desktop/dropped_links.h"
#include "ui/main_frame.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"

namespace vantrel::ui {

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData() != nullptr && DroppedLinks::Carries(*event->mimeData()))
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    if (event->mimeData() == nullptr || !DroppedLinks::Carries(*event->mimeData())) return;
    event->acceptProposedAction();
    DownloadLinks(DroppedLinks::Of(*event->mimeData()));
}

// Each download address starts as a link pasted into the download list does; of the others,
// only the first is shown refused, so a long list of other text brings one message.
void CMainFrame::DownloadLinks(const QStringList& links) {
    bool refusedOne = false;
    bool startedOne = false;
    for (const QString& link : links) {
        const bool address = DownloadSlots::IsDownloadAddress(link.toStdString());
        if (!address && std::exchange(refusedOne, true)) continue;
        startedOne = m_pPages->Downloads().DownloadAddress(link) || startedOne;
    }
    if (startedOne) m_pPages->ShowDownloadPage();
}

}  // namespace vantrel::ui
