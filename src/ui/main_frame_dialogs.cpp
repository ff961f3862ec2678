// The frame's dialog commands: Options, the Setting dialog and About.
#include "ui/control_ids.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/options_dlg.h"
#include "ui/dialogs/settings_dlg.h"
#include "ui/main_frame.h"
#include "ui/pages/download_page.h"
#include "ui/pages_wnd.h"

namespace vantrel::ui {

// Adds the dialog commands to the frame's command table, under the ids the menu and tool bar send.
void CMainFrame::AddDialogCommands() {
    const auto options = [this] {
        // The tool bar and the menu share this single lambda; the downloads' limits are applied
        // again only when the dialog returns true.
        if (COptionsDlg::OnOptions(
                m_settings, m_services.profile, Pages().ArtistBox(), Pages().SongBox(),
                m_services.language, [this] { OnClearHistory(); }, this))
            Pages().Downloads().ApplyLimits();
    };
    // std::map::emplace leaves any entry already under the id in place.
    m_commands.emplace(cmd::kOptions, options);
    m_commands.emplace(cmd::kOptionsMenu, options);
    m_commands.emplace(cmd::kSettings, [this] {
        // The dialog is given OnLanguageChanged as a callback it can call to switch the frame's
        // language.
        CSettingsDlg(
            m_services.language, m_services.folder, [this] { OnLanguageChanged(); }, this)
            .exec();
    });
    m_commands.emplace(cmd::kAbout, [this] { CAboutDlg(m_services.language, this).exec(); });
}

}  // namespace vantrel::ui
