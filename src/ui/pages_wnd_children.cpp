// The children of the pages window: the tab strip, the key-word row, the four lists stacked in
// one place and the bottom line, all placed by layouts so that every language, font size and
// scale gets the room its texts need.
#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>

#include "core/language/string_table.h"
#include "core/search/search_sites.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/widgets/history_combo_box.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/models/downloads_model.h"
#include "ui/models/results_model.h"
#include "ui/pages/download_page.h"
#include "ui/pages/engine_list_page.h"
#include "ui/pages/listen_player.h"
#include "ui/pages/search_page.h"
#include "ui/pages_wnd.h"
#include "ui/qt_text.h"
#include "ui/widgets/tab_strip.h"
#include "ui/update_throttle.h"
#include "ui/widgets/downloads_view.h"
#include "ui/widgets/play_bar.h"
#include "ui/widgets/results_pane.h"
#include "ui/widgets/results_table.h"
#include "ui/widgets/song_list_view.h"

namespace vantrel::ui {
namespace {

// The bottom line's progress bar runs from 0 to this, so whoever sets its value works on this
// scale: a value of 500 fills half the bar.
constexpr int kProgressMax = 1000;
// A counter keeps room for this many digits, so it does not jump as it grows.
constexpr char kCounterRoom[] = "000000";

// A column: its built-in heading, its alignment, and a typical content that its default
// width shows whole (null for the hidden ID column).
struct Column {
    // The built-in English heading, which is given either to the list directly or to the rows'
    // model.
    const char* heading;
    Qt::Alignment alignment;
    // Null marks the hidden ID column: AddColumns adds it with 0 as its third argument and sets no
    // typical text for it, and CreatePageControllers skips it too.
    const char* typical;
};

// Short names that keep the column tables below on few lines.
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// Columns of the engine list, in the list's order; only AddColumns reads this table.
const Column kEngineColumns[] = {{"Status", kCentre, "Not Connected"},
                                 {"Engine", kLeft, "Internet Archive"},
                                 {"Files", kLeft, "00000"},
                                 {"Home Page", kLeft, "https://www.example-music-search.com/"},
                                 {"ID", kLeft, nullptr}};
// CreatePageControllers reads this table by model column up to DownloadsModel::kColumnCount, so it
// must have at least that many entries, in the model's column order.
const Column kDownloadColumns[] = {{"File Name", kLeft, "Artist Name - Song Title.mp3"},
                                   {"File Size", kLeft, "10.00 MB"},
                                   {"Receive", kCentre, "1000.00 MB"},
                                   {"Progress", kLeft, "100%"},
                                   {"Remaining Time", kLeft, "13 sec (464.0 KB of 1.00 MB copied)"},
                                   {"Transfer Rate", kLeft, "1024.0 KB/Sec"},
                                   {"ID", kLeft, nullptr}};
// Entry i belongs to column i of the results model: the typical texts and the headings are both
// set by that index.
const Column kResultColumns[] = {{"Type", kCentre, "HTTP"},
                                 {"Status", kLeft, "Retrieving the file"},
                                 {"File Name", kLeft, "Artist Name - Song Title.mp3"},
                                 {"File Size", kLeft, "1000.00 MB"},
                                 {"URL", kLeft, "http://www.example.com/music/song-title.mp3"},
                                 {"Title", kLeft, "A Song Title of Some Length"},
                                 {"Artist", kLeft, "An Artist's Name"},
                                 {"Album", kLeft, "An Album's Title"},
                                 {"Length", kLeft, "10:00"},
                                 {"Bitrate", kLeft, "VBR ~245 kbit/s"},
                                 {"Copies", kLeft, "100"},
                                 {"Licence", kLeft, "CC BY-NC-SA 4.0"}};
// Both loops over the result columns index the model with the table's positions, so a model that
// gains or loses a column stops the build until this table matches it.
static_assert(std::size(kResultColumns) == ResultsModel::kColumnCount);

// The control ID is what lets the label be found again by ID, for example when its text is
// translated.
QLabel* MakeLabel(QWidget* parent, int id, const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    SetControlId(*label, id);
    return label;
}

// Each column is added before its typical text is set, because columnCount() - 1 names the column
// just added. Fitting comes once, after every typical text is known.
template <size_t N>
void AddColumns(CListCtrlEx& list, const Column (&columns)[N]) {
    for (const Column& column : columns) {
        if (column.typical == nullptr) {
            list.AddColumn(QString::fromLatin1(column.heading), column.alignment, 0);
            continue;
        }
        list.AddColumn(QString::fromLatin1(column.heading), column.alignment, 1);
        list.SetTypicalText(list.columnCount() - 1, QString::fromLatin1(column.typical));
    }
    list.FitColumns();
}

}  // namespace

// The parts go into one vertical layout from top to bottom in the order they are made.
void CPagesWnd::CreateChildControls() {
    auto* layout = new QVBoxLayout(this);
    m_pTabStrip = new CTabStrip(this);
    layout->addWidget(m_pTabStrip);
    CreateSearchBar(*layout);
    CreateLists(*layout);
    // The progress bar and the two counters only exist from here on, and CreatePageControllers
    // hands them to the search page, so it must run after this method.
    CreateBottomLine(*layout);
    // PlaySync returns only when the sound is over, so building the window waits for the start
    // sound.
    if (m_start.bPlayStartSound)
        m_services.sounds->PlaySync(m_services.folder.SoundsDir() + "Start.wav");
}

// Of the spare width, the artist box gets two parts and the song box three; the labels and the
// button keep the width their texts need.
void CPagesWnd::CreateSearchBar(QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    m_stArtist = MakeLabel(this, ctrl::kArtistLabel, "&Artist: ");
    m_cbArtist = new CHistoryComboBox(m_services.profile, this);
    SetControlId(*m_cbArtist, ctrl::kArtistBox);
    m_cbArtist->SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
    (void)m_cbArtist->LoadHistory("Artist Key Word", "VantrelHistory_Artist");
    // The '&' in the label's text makes Alt+A move focus to the box beside it.
    m_stArtist->setBuddy(m_cbArtist);
    m_stSong = MakeLabel(this, ctrl::kSongLabel, "S&ong: ");
    m_cbSong = new CHistoryComboBox(m_services.profile, this);
    SetControlId(*m_cbSong, ctrl::kSongBox);
    m_cbSong->SetMaxHistoryItems(m_settings.m_nMaxHistoryItems);
    (void)m_cbSong->LoadHistory("Song Key Word", "VantrelHistory_Song");
    m_stSong->setBuddy(m_cbSong);
    // The button needs a control ID so that its text can be found and replaced by ID, like the
    // labels'.
    m_btnFindIt = new QPushButton(QStringLiteral("Find it !"), this);
    SetControlId(*m_btnFindIt, ctrl::kFindIt);
    row->addWidget(m_stArtist);
    row->addWidget(m_cbArtist, 2);
    row->addWidget(m_stSong);
    row->addWidget(m_cbSong, 3);
    row->addWidget(m_btnFindIt);
    layout.addLayout(row);
}

void CPagesWnd::CreateLists(QBoxLayout& layout) {
    m_pListStack = new QStackedLayout;
    // The stack's order is the pages' order, so a page's number is its list's index.
    m_wndEngineList = new CListCtrlEx(m_imageList, this);
    SetControlId(*m_wndEngineList, ctrl::kEngineList);
    // m_pEngines is only made in CreatePageControllers, and the lambda reads it at click time, so
    // no right-click may reach this list before that.
    connect(m_wndEngineList, &CListCtrlEx::RightClicked, this,
            [this](int row, const QPoint& point) { m_pEngines->ShowContextMenu(row, point); });
    m_pListStack->addWidget(m_wndEngineList);
    AddColumns(*m_wndEngineList, kEngineColumns);
    // The results page must go into the stack before the downloads list, and the downloads list
    // before the play list, so that each list's index matches its page's number.
    CreateResultsList();
    CreateDownloadList();
    m_wndPlayList = new SongListView(this);
    SetControlId(*m_wndPlayList, ctrl::kPlayList);
    m_pListStack->addWidget(m_wndPlayList);
    // A stretch of 1 gives the lists all the height that the rows above and below do not need.
    layout.addLayout(m_pListStack, 1);
}

// The list gets its rows from the Download page, which is made once every list is there.
void CPagesWnd::CreateDownloadList() {
    // The columns are not added here: DownloadsModel brings them, and their headings and typical
    // texts are set in CreatePageControllers.
    m_wndDownloadList = new DownloadsView(this);
    SetControlId(*m_wndDownloadList, ctrl::kDownloadList);
    connect(
        m_wndDownloadList, &DownloadsView::RightClicked, this,
        [this](int row, const QPoint& point) { m_pDownloads->OnDownloadsRightClick(row, point); });
    // A command from the list's context menu goes the same way as a menu command; OnCommand's
    // result is not used.
    connect(m_wndDownloadList, &DownloadsView::ContextCommand, this,
            [this](int command) { (void)OnCommand(command); });
    connect(m_wndDownloadList, &DownloadsView::RowActivated, this,
            [this] { m_pDownloads->OnRowActivated(); });
    m_pListStack->addWidget(m_wndDownloadList);
}

// The typical texts are set now, but the headings wait for the search page's model in
// CreatePageControllers.
void CPagesWnd::CreateResultsList() {
    m_pResults = new ResultsPane(m_services.language, this);
    ResultsTable& table = m_pResults->Table();
    SetControlId(table, ctrl::kResultList);
    for (int column = 0; column < static_cast<int>(std::size(kResultColumns)); ++column)
        table.SetTypicalText(column, QString::fromLatin1(kResultColumns[column].typical));
    connect(&table, &ResultsTable::RightClicked, this, [this](int row, const QPoint& point) {
        m_pDownloads->OnResultsRightClick(row, point);
    });
    connect(&table, &ResultsTable::ContextCommand, this,
            [this](int command) { (void)OnCommand(command); });
    connect(&table, &ResultsTable::RowActivated, this, [this] { m_pDownloads->OnDownloadFile(); });
    // The results pane and the play bar share one page in the stack, so the play bar is there only
    // while the results are shown.
    auto* page = new QWidget(this);
    auto* pageLayout = new QVBoxLayout(page);
    // No margins, so the page's contents line up with the other lists in the stack.
    pageLayout->setContentsMargins({});
    m_pResults->setParent(page);
    // The pane's stretch of 1 lets it take all the height, and the play bar keeps only the height
    // it needs.
    pageLayout->addWidget(m_pResults, 1);
    CreateListen(*pageLayout);
    m_pListStack->addWidget(page);
    // Ctrl+F filters the found files from any page: it shows the search page and its filter.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        ShowSearchPage();
        m_pResults->FocusFilter();
    });
}

// The play bar goes on the results page, which is the layout's parent widget. The player reports
// through the same StatusText signal as the pages.
void CPagesWnd::CreateListen(QBoxLayout& layout) {
    m_pPlayBar = new PlayBar(m_services.language, layout.parentWidget());
    layout.addWidget(m_pPlayBar);
    m_pListen = std::make_unique<ListenPlayer>(
        m_services, *m_pPlayBar, [this](const QString& text) { emit StatusText(text); });
    // One button both starts and stops: it stops a sound that is playing and otherwise starts
    // OnListen.
    connect(m_pPlayBar, &PlayBar::PlayStopPressed, this, [this] {
        if (m_pListen->Playing())
            m_pListen->Stop();
        else
            OnListen();
    });
    ResultsTable& table = m_pResults->Table();
    // Space only listens while the results table has the focus, so typing a space in the key-word
    // boxes still types it.
    connect(
        new QShortcut(QKeySequence(Qt::Key_Space), &table, nullptr, nullptr, Qt::WidgetShortcut),
        &QShortcut::activated, this, [this] { OnListen(); });
}

// Every child control must exist by now. The order matters: the search page comes first, because
// the results rows and the engine page need it, and the download page needs the results table and
// the throttle.
void CPagesWnd::CreatePageControllers() {
    m_pRepaints = new UpdateThrottle(*window());
    m_pSearch = std::make_unique<SearchPage>(
        m_services, m_settings,
        SearchControls{*m_cbArtist, *m_cbSong, *m_btnFindIt, *m_pResults, *m_wndEngineList,
                       *m_wndProgress, *m_stFiles, *m_stAvailable},
        *m_pRepaints, [this](const QString& text) { emit StatusText(text); });
    // The headings go into the search page's model, so they can only be set once SetRows has given
    // the pane that model.
    m_pResults->SetRows(m_pSearch->Model());
    for (int column = 0; column < static_cast<int>(std::size(kResultColumns)); ++column)
        m_pSearch->Model().SetHeading(column, QString::fromLatin1(kResultColumns[column].heading));
    // The fit waits until the headings and the typical texts are both in.
    m_pResults->Table().FitColumns();
    connect(m_btnFindIt, &QPushButton::clicked, this, [this] { m_pSearch->OnFindIt(); });
    m_pEngines =
        std::make_unique<EngineListPage>(m_services, *m_wndEngineList, *m_pSearch,
                                         [this](const QString& text) { emit StatusText(text); });
    // This fills the engine list at once, before any search is made.
    m_pEngines->ShowSites();
    m_pDownloads = std::make_unique<DownloadPage>(
        m_services, m_settings, m_imageList, *m_wndDownloadList, m_pResults->Table(), *m_pRepaints);
    DownloadsModel& rows = m_pDownloads->Rows();
    // The ID column has a null typical text, so it gets a heading but no typical text, and
    // FitColumns leaves its width alone.
    for (int column = 0; column < DownloadsModel::kColumnCount; ++column) {
        rows.SetHeading(column, QString::fromLatin1(kDownloadColumns[column].heading));
        if (const char* typical = kDownloadColumns[column].typical)
            m_wndDownloadList->SetTypicalText(column, QString::fromLatin1(typical));
    }
    m_wndDownloadList->FitColumns();
}

// The progress bar's stretch of 1 gives it all the width the labels and counters do not need.
void CPagesWnd::CreateBottomLine(QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    m_wndProgress = new QProgressBar(this);
    SetControlId(*m_wndProgress, ctrl::kProgress);
    m_wndProgress->setRange(0, kProgressMax);
    m_wndProgress->setValue(0);
    m_wndProgress->setTextVisible(false);
    m_stFilesLabel = MakeLabel(this, ctrl::kFilesLabel, "Files: ");
    m_stFiles = MakeLabel(this, ctrl::kFiles, "0");
    m_stAvailableLabel = MakeLabel(this, ctrl::kAvailableLabel, "Avaliable Files:");
    m_stAvailable = MakeLabel(this, ctrl::kAvailable, "0");
    for (QLabel* counter : {m_stFiles, m_stAvailable}) {
        // The width is measured in the counter's own font, so six digits fit at any font size or
        // scale. Centred text keeps a short count in the middle of that room.
        counter->setMinimumWidth(counter->fontMetrics().horizontalAdvance(kCounterRoom));
        counter->setAlignment(Qt::AlignCenter);
    }
    m_stFilesLabel->setBuddy(m_stFiles);
    m_stAvailableLabel->setBuddy(m_stAvailable);
    row->addWidget(m_wndProgress, 1);
    for (QLabel* label : {m_stFilesLabel, m_stFiles, m_stAvailableLabel, m_stAvailable})
        row->addWidget(label);
    layout.addLayout(row);
}

// Names for screen readers of the controls that have no text of their own; the key-word boxes
// name what they hold, which their labels alone do not say.
void CPagesWnd::NameControls() {
    // Each name is loaded by string ID from the current language and turned from the core's UTF-8
    // into a QString.
    const auto name = [this](QWidget& widget, int id) {
        widget.setAccessibleName(ToQt(m_services.language.LoadLangString(id)));
    };
    name(*m_cbArtist, ids::kNameArtistBox);
    // The box and its edit line both get the name, because focus in an editable combo box lands on
    // the edit line.
    name(*m_cbArtist->lineEdit(), ids::kNameArtistBox);
    name(*m_cbSong, ids::kNameSongBox);
    name(*m_cbSong->lineEdit(), ids::kNameSongBox);
    name(*m_wndProgress, ids::kNameProgress);
    name(*m_wndEngineList, ids::kNameEngineList);
    name(m_pResults->Table(), ids::kNameResultList);
    name(*m_wndDownloadList, ids::kNameDownloadList);
    name(*m_wndPlayList, ids::kNamePlayList);
    // The counters take their labels' text without the spaces at its ends, so "Files: " gives
    // "Files:".
    m_stFiles->setAccessibleName(QString(m_stFilesLabel->text()).trimmed());
    m_stAvailable->setAccessibleName(QString(m_stAvailableLabel->text()).trimmed());
}

}  // namespace vantrel::ui
