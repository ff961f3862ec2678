#include "ui/dialogs/site_dlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/query_url.h"
#include "ui/dialogs/dialog_controls.h"

namespace vantrel::ui {

namespace {

QString Plain(QString label) {
    return label.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

}  // namespace

CSiteDlg::CSiteDlg(const LanguagePack& texts, const SearchSites& sites,
                   std::optional<size_t> editing, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_sites(sites), m_editing(editing) {
    const auto text = [&texts](int id) { return QString::fromStdString(texts.LoadLangString(id)); };
    setWindowTitle(text(editing ? ids::kSiteDialogEditTitle : ids::kSiteDialogAddTitle));
    const SearchSite site = editing ? sites.At(*editing) : SearchSite{};
    auto* form = new QFormLayout;
    m_pName = AddField(*form, ids::kSiteNameLabel, "siteName", site.strName);
    m_pHome = AddField(*form, ids::kSiteHomeLabel, "siteHome", site.strHomePage);
    m_pTemplate = AddField(*form, ids::kSiteTemplateLabel, "siteTemplate", site.strQueryTemplate);
    m_pTemplate->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    auto* help = new QLabel(text(ids::kSiteTemplateHelp));
    help->setWordWrap(true);
    form->addRow(QString(), help);
    m_pPageParam = AddField(*form, ids::kSitePageParamLabel, "sitePageParam", site.strPageParam);
    m_pFollow = AddField(*form, ids::kSiteFollowLabel, "siteFollow", site.strFollowText);
    m_pEnabled = new QCheckBox(text(ids::kSiteEnabledLabel));
    m_pEnabled->setObjectName(QStringLiteral("siteEnabled"));
    m_pEnabled->setAccessibleName(Plain(m_pEnabled->text()));
    m_pEnabled->setChecked(site.bEnabled);
    form->addRow(QString(), m_pEnabled);

    auto* testLabel = new QLabel(QString::fromStdString(
        FormatText(texts.LoadLangString(ids::kSiteTestLabel), {kTestArtist, kTestSong})));
    testLabel->setWordWrap(true);
    m_pTestAddress = new QLineEdit;
    m_pTestAddress->setObjectName(QStringLiteral("siteTestAddress"));
    m_pTestAddress->setReadOnly(true);
    m_pTestAddress->setAccessibleName(Plain(testLabel->text()));
    testLabel->setBuddy(m_pTestAddress);
    connect(m_pTemplate, &QLineEdit::textChanged, this, &CSiteDlg::ShowTestAddress);
    ShowTestAddress();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(testLabel);
    layout->addWidget(m_pTestAddress);
    layout->addWidget(buttons);
}

QLineEdit* CSiteDlg::AddField(QFormLayout& form, int labelId, const char* name,
                              const std::string& value) {
    auto* edit = new QLineEdit(QString::fromStdString(value));
    edit->setObjectName(QString::fromLatin1(name));
    auto* label = new QLabel(QString::fromStdString(m_texts.LoadLangString(labelId)));
    label->setBuddy(edit);
    edit->setAccessibleName(Plain(label->text()));
    form.addRow(label, edit);
    return edit;
}

void CSiteDlg::ShowTestAddress() {
    m_pTestAddress->setText(QString::fromStdString(
        ExpandQueryTemplate(m_pTemplate->text().toStdString(), kTestArtist, kTestSong)));
}

// An archive site keeps its kind and root; the dialog edits what both kinds share.
SearchSite CSiteDlg::Site() const {
    SearchSite site = m_editing ? m_sites.At(*m_editing) : SearchSite{};
    site.strName = m_pName->text().trimmed().toStdString();
    site.strHomePage = m_pHome->text().trimmed().toStdString();
    site.strQueryTemplate = m_pTemplate->text().trimmed().toStdString();
    site.strPageParam = m_pPageParam->text().trimmed().toStdString();
    site.strFollowText = m_pFollow->text().toStdString();
    site.bEnabled = m_pEnabled->isChecked();
    return site;
}

void CSiteDlg::accept() {
    const SearchSite site = Site();
    SearchSites trial = m_sites;
    const SearchSites::Change change =
        m_editing ? trial.Replace(*m_editing, site) : trial.Add(site);
    if (change == SearchSites::Change::Done) {
        QDialog::accept();
        return;
    }
    const int textId = change == SearchSites::Change::NameTaken
                           ? ids::kSiteNameTaken
                           : SiteProblemTextId(CheckSite(site));
    ShowWarning(this, FormatText(m_texts.LoadLangString(textId), {site.strName}));
}

std::optional<SearchSite> CSiteDlg::Ask(const LanguagePack& texts, const SearchSites& sites,
                                        std::optional<size_t> editing, QWidget* parent) {
    CSiteDlg dialog(texts, sites, editing, parent);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Site();
}

}  // namespace vantrel::ui
