#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "core/search/search_sites.h"

class QPoint;
class QTableWidgetItem;

namespace vantrel::ui {

struct AppServices;
class CListCtrlEx;
class SearchPage;

// The Search Engine list as the user's list of sites: one row per site with a check that
// switches it on or off, and the commands that add, edit and remove sites. Every change is saved
// at once and ends a running search. UI thread only.
class EngineListPage : public QObject {
    Q_OBJECT

public:
    using StatusLine = std::function<void(const QString&)>;

    EngineListPage(AppServices& services, CListCtrlEx& list, SearchPage& search, StatusLine status);

    // Fills the rows from the list of sites; says in the status line when the stored list could
    // not be read.
    void ShowSites();

    void OnAddSite();
    void OnEditSite();
    void OnRemoveSite();
    void OnToggleSite();
    void ShowContextMenu(int row, const QPoint& point);

private:
    void OnItemChanged(QTableWidgetItem* item);
    // Makes `sites` the list: saves it, shows it and tells the search.
    void Apply(SearchSites sites);
    [[nodiscard]] std::optional<size_t> SelectedSite() const;
    [[nodiscard]] QString MenuText(int id, const char* text) const;

    AppServices& m_services;
    CListCtrlEx& m_list;
    SearchPage& m_search;
    StatusLine m_status;
    bool m_bFilling = false;
};

}  // namespace vantrel::ui
