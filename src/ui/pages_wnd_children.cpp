// The children of the pages window: their creation at the positions of the original layout,
// the list columns, the engine rows and the layout after a resize.
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/search/search_sites.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/history_combo_box.h"
#include "ui/list_ctrl_ex.h"
#include "ui/pages/download_page.h"
#include "ui/pages/engine_list_page.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"
#include "ui/update_throttle.h"

namespace vantrel::ui {
namespace {

constexpr int kListLeft = 10;
constexpr int kListTop = 100;
constexpr int kProgressMax = 1000;
const QColor kLabelColour(0, 0, 255);

struct Column {
    const char* heading;
    Qt::Alignment alignment;
    int width;
};

constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

const Column kEngineColumns[] = {{"Status", kCentre, 43},
                                 {"Engine", kLeft, 100},
                                 {"Files", kLeft, 100},
                                 {"Home Page", kLeft, 600},
                                 {"ID", kLeft, 0}};
const Column kDownloadColumns[] = {
    {"File Name", kLeft, 200}, {"File Size", kLeft, 100},      {"Receive", kCentre, 100},
    {"Progress", kLeft, 200},  {"Remaining Time", kLeft, 200}, {"Transfer Rate", kLeft, 100},
    {"ID", kLeft, 0}};
const Column kResultColumns[] = {{"Type", kCentre, 43},
                                 {"Status", kLeft, 100},
                                 {"File Name", kLeft, 350},
                                 {"File Size", kLeft, 100},
                                 {"URL", kLeft, 600}};
const Column kPlayColumns[] = {
    {"Type", kCentre, 43}, {"File Name", kLeft, 350}, {"File Size", kLeft, 500}};

QLabel* MakeLabel(QWidget* parent, int id, const char* text, QRect rect, Qt::Alignment align) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    SetControlId(*label, id);
    label->setGeometry(rect);
    // The window keeps its left-to-right layout in every language, Arabic included.
    label->setAlignment(align | Qt::AlignTop | Qt::AlignAbsolute);
    return label;
}

QRect Corners(int left, int top, int right, int bottom) {
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

void SetLabelColour(QLabel& label) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, kLabelColour);
    label.setPalette(palette);
}

template <size_t N>
void AddColumns(CListCtrlEx& list, const Column (&columns)[N]) {
    for (const Column& column : columns)
        list.AddColumn(QString::fromLatin1(column.heading), column.alignment, column.width);
}

}  // namespace

void CPagesWnd::CreateChildControls() {
    m_stFrame = new QFrame(this);
    SetControlId(*m_stFrame, ctrl::kFrameStatic);
    m_stFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_stFrame->setGeometry(Corners(2, 58, 628, 379));
    CreateSearchBar();
    CreateLists();
    CreateBottomLine();
    if (m_start.bPlayStartSound)
        m_services.sounds->PlaySync(m_services.folder.SoundsDir() + "Start.wav");
    m_wndClipboardEdit = new QPlainTextEdit(this);
    SetControlId(*m_wndClipboardEdit, ctrl::kClipboardEdit);
    m_wndClipboardEdit->setGeometry(Corners(10, 10, 100, 100));
    m_wndClipboardEdit->hide();
}

void CPagesWnd::CreateSearchBar() {
    m_stArtist =
        MakeLabel(this, ctrl::kArtistLabel, "Artist: ", Corners(10, 65, 50, 80), Qt::AlignHCenter);
    m_cbArtist = new CHistoryComboBox(m_services.profile, this);
    SetControlId(*m_cbArtist, ctrl::kArtistBox);
    m_cbArtist->setGeometry(55, 65, 145, 22);
    m_cbArtist->SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
    (void)m_cbArtist->LoadHistory("Artist Key Word", "VantrelHistory_Artist");
    m_stSong =
        MakeLabel(this, ctrl::kSongLabel, "Song: ", Corners(205, 65, 240, 85), Qt::AlignHCenter);
    m_cbSong = new CHistoryComboBox(m_services.profile, this);
    SetControlId(*m_cbSong, ctrl::kSongBox);
    m_cbSong->setGeometry(245, 65, 255, 22);
    m_cbSong->SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
    (void)m_cbSong->LoadHistory("Song Key Word", "VantrelHistory_Song");
    m_btnFindIt = new QPushButton(QStringLiteral("Find it !"), this);
    SetControlId(*m_btnFindIt, ctrl::kFindIt);
    m_btnFindIt->setGeometry(Corners(505, 65, 626, 90));
    m_btnFindIt->setDefault(true);
    SetLabelColour(*m_stArtist);
    SetLabelColour(*m_stSong);
}

void CPagesWnd::CreateLists() {
    const QRect listRect = Corners(kListLeft, kListTop, 623, 354);
    const auto makeList = [&](int id, bool visible) {
        auto* list = new CListCtrlEx(m_imageList, this);
        SetControlId(*list, id);
        list->setGeometry(listRect);
        list->setVisible(visible);
        connect(list, &CListCtrlEx::RightClicked, this, [this, list](int row, const QPoint& point) {
            OnListRightClick(*list, row, point);
        });
        connect(list, &CListCtrlEx::ContextCommand, this,
                [this](int command) { (void)OnCommand(command); });
        return list;
    };
    m_wndEngineList = makeList(ctrl::kEngineList, true);
    AddColumns(*m_wndEngineList, kEngineColumns);
    m_wndDownloadList = makeList(ctrl::kDownloadList, false);
    AddColumns(*m_wndDownloadList, kDownloadColumns);
    m_wndDownloadList->EnableProgressCells();
    m_wndDownloadList->SetMenuName(QString::fromLatin1(CListCtrlEx::kDownloadMenu));
    m_wndResultList = makeList(ctrl::kResultList, false);
    AddColumns(*m_wndResultList, kResultColumns);
    m_wndResultList->SetMenuName(QString::fromLatin1(CListCtrlEx::kFileMenu));
    m_wndPlayList = makeList(ctrl::kPlayList, false);
    AddColumns(*m_wndPlayList, kPlayColumns);
}

void CPagesWnd::CreatePageControllers() {
    m_pRepaints = new UpdateThrottle(*window());
    m_pSearch = std::make_unique<SearchPage>(
        m_services, m_settings,
        SearchControls{*m_cbArtist, *m_cbSong, *m_btnFindIt, *m_wndResultList, *m_wndEngineList,
                       *m_wndProgress, *m_stFiles, *m_stAvailable},
        *m_pRepaints, [this](const QString& text) { emit StatusText(text); });
    connect(m_btnFindIt, &QPushButton::clicked, this, [this] { m_pSearch->OnFindIt(); });
    m_pEngines =
        std::make_unique<EngineListPage>(m_services, *m_wndEngineList, *m_pSearch,
                                         [this](const QString& text) { emit StatusText(text); });
    m_pEngines->ShowSites();
    m_pDownloads = std::make_unique<DownloadPage>(m_services, m_settings, *m_wndDownloadList,
                                                  *m_wndResultList, *m_pRepaints);
}

void CPagesWnd::CreateBottomLine() {
    m_wndProgress = new QProgressBar(this);
    SetControlId(*m_wndProgress, ctrl::kProgress);
    m_wndProgress->setGeometry(Corners(10, 359, 328, 374));
    m_wndProgress->setRange(0, kProgressMax);
    m_wndProgress->setValue(0);
    m_wndProgress->setTextVisible(false);
    m_stFilesLabel =
        MakeLabel(this, ctrl::kFilesLabel, "Files: ", Corners(333, 359, 368, 374), Qt::AlignLeft);
    m_stFiles = MakeLabel(this, ctrl::kFiles, "0", Corners(370, 359, 438, 374), Qt::AlignHCenter);
    m_stAvailableLabel =
        MakeLabel(this, ctrl::kAvailableLabel, "Avaliable Files:", Corners(440, 359, 541, 374),
                  Qt::AlignHCenter);
    m_stAvailable =
        MakeLabel(this, ctrl::kAvailable, "0", Corners(543, 359, 623, 374), Qt::AlignHCenter);
    SetLabelColour(*m_stFilesLabel);
    SetLabelColour(*m_stAvailableLabel);
}

void CPagesWnd::LayoutPages(int w, int h) {
    m_stFrame->setGeometry(2, 58, w, h);
    for (CListCtrlEx* list : {m_wndEngineList, m_wndDownloadList, m_wndResultList, m_wndPlayList})
        list->setGeometry(kListLeft, kListTop, std::max(0, w - 15), std::max(0, h - 100));
    m_wndProgress->setGeometry(10, h + 5, std::max(0, w - 310), 15);
    m_stFilesLabel->setGeometry(w - 297, h + 5, 100, 15);
    m_stFiles->setGeometry(w - 253, h + 5, 80, 15);
    m_stAvailableLabel->setGeometry(w - 170, h + 5, 100, 15);
    m_stAvailable->setGeometry(w - 68, h + 5, 68, 15);
}

}  // namespace vantrel::ui
