/*
 * Shows the search sites as table rows and turns the user's edits into a new site list. Every
 * command copies the current list, changes the copy and hands it to Apply. Apply stores the copy
 * in the services, saves it to the sites file, redraws all rows through ShowSites, keeps the
 * selection near where it was and then tells the search page. ShowSites draws rows in list order,
 * so a row number is used as an index into the site list. While it fills, m_bFilling keeps the
 * checks it sets from coming back through OnItemChanged as user edits.
 */
#include "ui/pages/engine_list_page.h"

#include <QMenu>

#include "core/language/string_table.h"
#include "ui/app_services.h"
#include "ui/control_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/site_dlg.h"
#include "ui/widgets/image_list.h"
#include "ui/widgets/list_ctrl_ex.h"
#include "ui/pages/search_page.h"
#include "ui/qt_text.h"

namespace vantrel::ui {

namespace {

// The name column also carries the on/off check box, and the check handling and the selection both
// use it.
constexpr int kNameColumn = 1;

}  // namespace

EngineListPage::EngineListPage(AppServices& services, CListCtrlEx& list, SearchPage& search,
                               StatusLine status)
    : m_services(services), m_list(list), m_search(search), m_status(std::move(status)) {
    connect(&m_list, &QTableWidget::itemChanged, this, &EngineListPage::OnItemChanged);
    // A double-click on any cell edits the current site; the clicked item itself is not used.
    connect(&m_list, &QTableWidget::itemDoubleClicked, this, [this] { OnEditSite(); });
}

void EngineListPage::ShowSites() {
    // Inserting rows and setting checks raise itemChanged, and OnItemChanged ignores those signals
    // while this is set.
    m_bFilling = true;
    // The table is rebuilt whole on every call, not patched row by row.
    m_list.setRowCount(0);
    int row = 0;
    for (const SearchSite& site : m_services.sites.All()) {
        (void)m_list.InsertRow(row, ImageList::kIdle,
                               {ToQt(m_services.language.LoadLangString(ids::kNotConnected)),
                                ToQt(site.strName), QStringLiteral("0"), ToQt(site.strHomePage)});
        // The check goes on the name cell, which is looked up after insertion; if the cell is
        // missing, the row gets no check.
        if (QTableWidgetItem* name = m_list.item(row, kNameColumn)) {
            name->setFlags(name->flags() | Qt::ItemIsUserCheckable);
            name->setCheckState(site.bEnabled ? Qt::Checked : Qt::Unchecked);
        }
        ++row;
    }
    m_bFilling = false;
    // Only a non-empty note is shown; an empty note leaves the status line as it was.
    if (const std::string note = m_services.sitesFile.Note(m_services.language); !note.empty())
        m_status(ToQt(note));
}

void EngineListPage::OnItemChanged(QTableWidgetItem* item) {
    // Only edits to the name column made outside ShowSites count; edits to other cells are
    // dropped.
    if (m_bFilling || item->column() != kNameColumn) return;
    const auto row = static_cast<size_t>(item->row());
    if (row >= m_services.sites.Count()) return;
    const bool enabled = item->checkState() == Qt::Checked;
    // itemChanged fires for any change to the item, so comparing with the stored flag skips text
    // or flag changes and avoids a save when nothing changed.
    if (m_services.sites.At(row).bEnabled == enabled) return;
    // The copy is changed so that the stored list only ever changes through Apply.
    SearchSites sites = m_services.sites;
    (void)sites.SetEnabled(sites.At(row).strName, enabled);
    Apply(std::move(sites));
}

void EngineListPage::Apply(SearchSites sites) {
    m_services.sites = std::move(sites);
    // A failed save only raises a warning; the new list was already put in place above and stays
    // in use.
    if (!m_services.sitesFile.Save(m_services.sites))
        ShowWarning(m_list.window(),
                    FormatText(m_services.language.LoadLangString(ids::kSitesNotSaved),
                               {m_services.sitesFile.Path().string()}));
    // Read before ShowSites clears the rows, which would lose the current row.
    const int current = m_list.currentRow();
    ShowSites();
    // Clamps to the last row after a removal: with row 4 current and 4 rows left, row 3 becomes
    // current; with no rows left the row becomes -1.
    m_list.setCurrentCell(std::min(current, m_list.rowCount() - 1), kNameColumn);
    // Called last, with the new list in place; the search page stops a running search and redraws
    // these rows' states.
    m_search.OnSitesChanged();
}

std::optional<size_t> EngineListPage::SelectedSite() const {
    const int row = m_list.currentRow();
    // No current row (-1), or a row past the list, gives no site, and the edit, remove and toggle
    // commands then do nothing.
    if (row < 0 || static_cast<size_t>(row) >= m_services.sites.Count()) return std::nullopt;
    return static_cast<size_t>(row);
}

void EngineListPage::OnAddSite() {
    auto site = CSiteDlg::Ask(m_services.language, m_services.sites, std::nullopt, m_list.window());
    if (!site) return;
    SearchSites sites = m_services.sites;
    // Only an add that reports Done is saved and shown; any other result leaves the stored list as
    // it was.
    if (sites.Add(std::move(*site)) != SearchSites::Change::Done) return;
    Apply(std::move(sites));
    // Runs after Apply's own selection and moves it to the last row.
    m_list.setCurrentCell(m_list.rowCount() - 1, kNameColumn);
}

void EngineListPage::OnEditSite() {
    const auto index = SelectedSite();
    if (!index) return;
    auto site = CSiteDlg::Ask(m_services.language, m_services.sites, index, m_list.window());
    if (!site) return;
    SearchSites sites = m_services.sites;
    if (sites.Replace(*index, std::move(*site)) == SearchSites::Change::Done)
        Apply(std::move(sites));
}

void EngineListPage::OnRemoveSite() {
    const auto index = SelectedSite();
    if (!index) return;
    // Copied before the list changes, because Remove goes by name and the question shows it.
    const std::string name = m_services.sites.At(*index).strName;
    if (!AskYesNo(m_list.window(),
                  FormatText(m_services.language.LoadLangString(ids::kRemoveSiteQuestion), {name})))
        return;
    SearchSites sites = m_services.sites;
    (void)sites.Remove(name);
    Apply(std::move(sites));
}

void EngineListPage::OnToggleSite() {
    const auto index = SelectedSite();
    if (!index) return;
    // The reference points into the stored list, which Apply replaces only after both reads below
    // are done.
    const SearchSite& site = m_services.sites.At(*index);
    SearchSites sites = m_services.sites;
    (void)sites.SetEnabled(site.strName, !site.bEnabled);
    Apply(std::move(sites));
}

QString EngineListPage::MenuText(int id, const char* text) const {
    return ToQt(m_services.language.Lookup(id, text));
}

void EngineListPage::ShowContextMenu(int row, const QPoint& point) {
    // A right-click on a row makes it current first, so the commands act on that row; -1 keeps the
    // current selection.
    if (row >= 0) m_list.setCurrentCell(row, kNameColumn);
    const auto index = SelectedSite();
    QMenu menu(&m_list);
    const auto add = [&](int id, const char* text, void (EngineListPage::*handler)()) {
        QAction* action = menu.addAction(MenuText(id, text));
        action->setData(id);
        // Add is always enabled; the other entries need a selected site.
        action->setEnabled(id == cmd::kAddSite || index.has_value());
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    add(cmd::kAddSite, "&Add Search Site...", &EngineListPage::OnAddSite);
    add(cmd::kEditSite, "&Edit Search Site...", &EngineListPage::OnEditSite);
    add(cmd::kRemoveSite, "&Remove Search Site", &EngineListPage::OnRemoveSite);
    menu.addSeparator();
    QAction* toggle = add(cmd::kToggleSite, "&Search This Site", &EngineListPage::OnToggleSite);
    toggle->setCheckable(true);
    // Checked only when a site is selected and that site is on.
    toggle->setChecked(index && m_services.sites.At(*index).bEnabled);
    // exec blocks until the menu closes; the menu and its actions are destroyed when this method
    // returns.
    menu.exec(m_list.viewport()->mapToGlobal(point));
}

}  // namespace vantrel::ui
