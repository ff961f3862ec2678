#include "ui/pages/play_list_page.h"

#include <ctime>
#include <filesystem>

#include "core/app/music_folder.h"
#include "core/app/trash.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/settings/settings_store.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/dialogs/rename_dlg.h"
#include "ui/image_list.h"
#include "ui/list_ctrl_ex.h"

namespace vantrel::ui {
namespace {

constexpr int kNameColumn = 1;
// The name's bytes as the folder has them: the text shown replaces bytes that are not UTF-8.
constexpr int kNameBytesRole = Qt::UserRole;

bool IsUtf8(const std::string& text) {
    return QString::fromStdString(text).toStdString() == text;
}

// The path for printf's %b, every byte outside a few safe ones as a "\0ooo" octal escape: the
// shell turns it back into the very bytes, which a QString argument cannot carry when they are
// not UTF-8.
QString OctalEscaped(const std::string& path) {
    QString out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= '0' && byte <= '9') || byte == '/' || byte == '.' || byte == '_' ||
            byte == '-') {
            out += QChar(byte);
        } else {
            out += QStringLiteral("\\0%1").arg(static_cast<uint>(byte), 3, 8, QChar('0'));
        }
    }
    return out;
}

}  // namespace

PlayListPage::PlayListPage(CListCtrlEx& list, const Settings& settings, const ProgramFolder& folder,
                           const LanguagePack& language)
    : QObject(&list), m_list(list), m_settings(settings), m_folder(folder), m_language(language) {}

// The folder the downloads go to, the default one when the setting cannot be used.
MusicFiles PlayListPage::Folder() const {
    return MusicFiles(ResolveMusicFolder(m_settings.m_strMusicDir, m_folder).strPath);
}

std::string PlayListPage::Text(int id) const {
    return m_language.LoadLangString(id);
}

void PlayListPage::ShowMessage(const std::string& text) const {
    ShowWarning(m_list.window(), text);
}

// Each file goes to the top, so the list ends in the reverse of the folder's order.
void PlayListPage::RefreshPlayList() {
    m_list.setRowCount(0);
    for (const MusicFile& file : Folder().ListMp3Files()) {
        const int row =
            m_list.InsertRow(0, ImageList::kAudio,
                             {QStringLiteral("Audio"), QString::fromStdString(file.strName),
                              QString::number(file.nSize)});
        if (QTableWidgetItem* cell = m_list.item(row, kNameColumn))
            cell->setData(kNameBytesRole, QByteArray::fromStdString(file.strName));
    }
}

std::string PlayListPage::SelectedName(int noneMessage) const {
    const int row = m_list.SelectedRow();
    if (row < 0) {
        ShowMessage(Text(noneMessage));
        return {};
    }
    const QTableWidgetItem* cell = m_list.item(row, kNameColumn);
    return cell ? cell->data(kNameBytesRole).toByteArray().toStdString() : std::string();
}

void PlayListPage::OnPlayFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToPlay);
    if (name.empty()) return;
    const std::string path = Folder().PathOf(name);
    auto* opener = new QProcess(this);
    connect(opener, &QProcess::finished, this,
            [this, opener, path] { OnOpenerEnded(*opener, path); });
    connect(opener, &QProcess::errorOccurred, this, [this, opener, path](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) OnOpenerEnded(*opener, path);
    });
    if (IsUtf8(path)) {
        opener->start(QString::fromLatin1(kOpener), {QString::fromStdString(path)});
    } else {
        opener->start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("exec %1 \"$(printf '%b' \"$1\")\"").arg(kOpener),
             QStringLiteral("sh"), OctalEscaped(path)});
    }
}

void PlayListPage::OnOpenerEnded(QProcess& opener, const std::string& path) {
    opener.deleteLater();
    const bool ran =
        opener.error() != QProcess::FailedToStart && opener.exitStatus() == QProcess::NormalExit;
    if (ran && opener.exitCode() == 0) return;
    if (ran && opener.exitCode() == kOpenerFileMissing)
        ShowMessage(Text(ids::kFileNotFound));
    else
        ShowMessage(FormatText(Text(ids::kNoProgramOpens), {path}));
}

// A deleted file goes to the desktop's trash, so a slip loses nothing.
void PlayListPage::OnDeleteFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToDelete);
    if (name.empty()) return;
    if (Trash::Home().Move(Folder().PathOf(name), std::time(nullptr))) DeleteForGood(name);
    RefreshPlayList();
}

void PlayListPage::DeleteForGood(const std::string& name) {
    std::error_code error;
    if (std::filesystem::exists(Folder().PathOf(name), error) &&
        !AskYesNo(m_list.window(), FormatText(Text(ids::kDeleteForGood), {name})))
        return;
    if (Folder().Delete(name))
        ShowMessage(Text(ids::kTheFile) + name + Text(ids::kCanNotBeDeleted));
}

void PlayListPage::OnRenameFile() {
    const std::string name = SelectedName(ids::kNoSuchFileToRename);
    if (name.empty()) return;
    CRenameDlg dialog(QString::fromStdString(MusicFiles::ProposedName(name)), m_language,
                      m_list.window());
    if (dialog.exec() == QDialog::Accepted) Rename(name, dialog.Name().toStdString());
    RefreshPlayList();
}

void PlayListPage::Rename(const std::string& name, const std::string& newBase) {
    if (!MusicFiles::IsValidNewName(newBase)) {
        ShowMessage(FormatText(Text(ids::kBadFileName), {newBase}));
        return;
    }
    if (const std::error_code error = Folder().Rename(name, newBase))
        ShowMessage(Text(ids::kTheFile) + Folder().PathOf(name) + Text(ids::kCanNotBeRenamed) +
                    RenameFailure(error));
}

std::string PlayListPage::RenameFailure(std::error_code error) const {
    if (error == std::errc::file_exists) return Text(ids::kNameTaken);
    if (error == std::errc::no_such_file_or_directory) return Text(ids::kNotFound);
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return Text(ids::kAccessWasDenied);
    return FormatText(Text(ids::kSystemReported), {error.message()});
}

}  // namespace vantrel::ui
