/*
 * Builds the add-or-edit dialog for one search site: a form whose rows are shown or hidden by the
 * chosen kind, a read-only line with the first address a test search would request, and OK and
 * Cancel buttons. Site reads every field back into a SearchSite, starting from the edited one.
 * ShowTestAddress rebuilds the address from that site on each relevant edit. accept tries the site
 * on a copy of the site list and closes only when the copy takes it, and Ask wraps construction,
 * the modal run and the final read.
 */
#include "ui/dialogs/site_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <utility>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/search/archive_query.h"
#include "core/search/query_url.h"
#include "core/search/site_library.h"
#include "ui/dialogs/dialog_controls.h"

namespace vantrel::ui {

namespace {

// Turns a label into an accessible name by dropping the mnemonic marker and the colon, so "&Name:"
// becomes "Name".
QString Plain(QString label) {
    return label.remove(QLatin1Char('&')).remove(QLatin1Char(':')).trimmed();
}

// The kinds in the order the choice lists them, with the texts that name them.
constexpr std::pair<SearchSite::Kind, int> kKinds[] = {
    {SearchSite::Kind::Html, ids::kSiteKindHtml},
    {SearchSite::Kind::Archive, ids::kSiteKindArchive},
    {SearchSite::Kind::Openverse, ids::kSiteKindOpenverse},
    {SearchSite::Kind::Jamendo, ids::kSiteKindJamendo},
    {SearchSite::Kind::Ccmixter, ids::kSiteKindCcmixter},
};

}  // namespace

CSiteDlg::CSiteDlg(const LanguagePack& texts, const SearchSites& sites,
                   std::optional<size_t> editing, QWidget* parent)
    : QDialog(parent), m_texts(texts), m_sites(sites), m_editing(editing) {
    // Texts come from the language pack by id; the title tells the add case from the edit case.
    const auto text = [&texts](int id) { return QString::fromStdString(texts.LoadLangString(id)); };
    setWindowTitle(text(editing ? ids::kSiteDialogEditTitle : ids::kSiteDialogAddTitle));
    // A new site starts from a default-constructed SearchSite, so every field opens with its
    // defaults.
    const SearchSite site = editing ? sites.At(*editing) : SearchSite{};
    auto* form = new QFormLayout;
    // The form is kept because ShowKindFields hides and shows its rows after construction.
    m_pForm = form;
    AddKindChoice(*form, site.kind);
    m_pName = AddField(*form, ids::kSiteNameLabel, "siteName", site.strName);
    m_pHome = AddField(*form, ids::kSiteHomeLabel, "siteHome", site.strHomePage);
    m_pTemplate = AddField(*form, ids::kSiteTemplateLabel, "siteTemplate", site.strQueryTemplate);
    // Sixty average characters give the query address room; the root field below takes the same
    // width.
    m_pTemplate->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    m_pTemplateHelp = new QLabel(text(ids::kSiteTemplateHelp));
    m_pTemplateHelp->setWordWrap(true);
    form->addRow(QString(), m_pTemplateHelp);
    m_pPageParam = AddField(*form, ids::kSitePageParamLabel, "sitePageParam", site.strPageParam);
    m_pFollow = AddField(*form, ids::kSiteFollowLabel, "siteFollow", site.strFollowText);
    m_pRoot = AddField(*form, ids::kSiteRootLabel, "siteRoot", site.strRoot);
    m_pRoot->setMinimumWidth(m_pTemplate->minimumWidth());
    m_pClientId = AddField(*form, ids::kSiteClientIdLabel, "siteClientId", site.strClientId);
    m_pEnabled = new QCheckBox(text(ids::kSiteEnabledLabel));
    m_pEnabled->setObjectName(QStringLiteral("siteEnabled"));
    m_pEnabled->setAccessibleName(Plain(m_pEnabled->text()));
    m_pEnabled->setChecked(site.bEnabled);
    form->addRow(QString(), m_pEnabled);

    // The test label names the two test key words, filled into the language's text by FormatText.
    auto* testLabel = new QLabel(QString::fromStdString(
        FormatText(texts.LoadLangString(ids::kSiteTestLabel), {kTestArtist, kTestSong})));
    testLabel->setWordWrap(true);
    m_pTestAddress = new QLineEdit;
    m_pTestAddress->setObjectName(QStringLiteral("siteTestAddress"));
    m_pTestAddress->setReadOnly(true);
    m_pTestAddress->setAccessibleName(Plain(testLabel->text()));
    testLabel->setBuddy(m_pTestAddress);
    // Only the fields a test address is built from refresh it as they are typed; name, home page,
    // page parameter and follow text do not.
    for (QLineEdit* edit : {m_pTemplate, m_pRoot, m_pClientId})
        connect(edit, &QLineEdit::textChanged, this, &CSiteDlg::ShowTestAddress);
    // A kind change first swaps the visible rows, then rebuilds the test address for the new kind.
    connect(m_pKind, &QComboBox::currentIndexChanged, this, [this] {
        ShowKindFields();
        ShowTestAddress();
    });
    // Both run once here because the signals fire only on later changes.
    ShowKindFields();
    ShowTestAddress();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // OK goes to the overridden accept, which may keep the dialog open.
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
    // The buddy lets the label's mnemonic move focus to the field.
    label->setBuddy(edit);
    edit->setAccessibleName(Plain(label->text()));
    form.addRow(label, edit);
    return edit;
}

void CSiteDlg::AddKindChoice(QFormLayout& form, SearchSite::Kind kind) {
    m_pKind = new QComboBox;
    m_pKind->setObjectName(QStringLiteral("siteKind"));
    // Each kind stores its enum value as item data, which Kind reads back. The first item added
    // becomes current by itself, so a kind missing from the table opens on the first entry. The
    // index signal is not connected yet, so these changes do not run ShowKindFields.
    for (const auto& [each, textId] : kKinds) {
        m_pKind->addItem(QString::fromStdString(m_texts.LoadLangString(textId)),
                         static_cast<int>(each));
        if (each == kind) m_pKind->setCurrentIndex(m_pKind->count() - 1);
    }
    auto* label = new QLabel(QString::fromStdString(m_texts.LoadLangString(ids::kSiteKindLabel)));
    label->setBuddy(m_pKind);
    m_pKind->setAccessibleName(Plain(label->text()));
    form.addRow(label, m_pKind);
}

SearchSite::Kind CSiteDlg::Kind() const {
    return static_cast<SearchSite::Kind>(m_pKind->currentData().toInt());
}

void CSiteDlg::ShowKindFields() {
    // Kinds with a root hide the query-address rows and show the root field; the client id row
    // shows only for the Jamendo kind.
    const bool rooted = HasRoot(Kind());
    for (QWidget* field :
         {static_cast<QWidget*>(m_pTemplate), static_cast<QWidget*>(m_pTemplateHelp),
          static_cast<QWidget*>(m_pPageParam), static_cast<QWidget*>(m_pFollow)})
        m_pForm->setRowVisible(field, !rooted);
    m_pForm->setRowVisible(m_pRoot, rooted);
    m_pForm->setRowVisible(m_pClientId, Kind() == SearchSite::Kind::Jamendo);
    // Resizing after the rows change gives the dialog the size its visible rows need.
    adjustSize();
}

// The first address a search of the site as it stands would ask.
void CSiteDlg::ShowTestAddress() {
    // The address is built through Site from the fields as they stand, so it matches what OK would
    // save.
    const SearchSite site = Site();
    std::string address;
    // An Html site fills its own query template, and an Archive site asks ArchiveQuery for page 1.
    // Other kinds go through their library, and a kind without one leaves the line empty.
    if (site.kind == SearchSite::Kind::Html)
        address = ExpandQueryTemplate(site.strQueryTemplate, kTestArtist, kTestSong);
    else if (site.kind == SearchSite::Kind::Archive)
        address = ArchiveQuery::SearchUrl(site.strRoot, kTestArtist, kTestSong, 1);
    else if (const auto library = LibraryOf(site))
        address = library->SearchUrl(kTestArtist, kTestSong, 1);
    m_pTestAddress->setText(QString::fromStdString(address));
}

// What the dialog does not show (an archive site's item count) stays as the edited site had it.
SearchSite CSiteDlg::Site() const {
    // Starting from the edited site keeps the values this dialog has no control for.
    SearchSite site = m_editing ? m_sites.At(*m_editing) : SearchSite{};
    site.kind = Kind();
    site.strRoot = m_pRoot->text().trimmed().toStdString();
    site.strClientId = m_pClientId->text().trimmed().toStdString();
    site.strName = m_pName->text().trimmed().toStdString();
    site.strHomePage = m_pHome->text().trimmed().toStdString();
    site.strQueryTemplate = m_pTemplate->text().trimmed().toStdString();
    site.strPageParam = m_pPageParam->text().trimmed().toStdString();
    // The follow text is the one field taken untrimmed, so its leading and trailing spaces are
    // kept.
    site.strFollowText = m_pFollow->text().toStdString();
    site.bEnabled = m_pEnabled->isChecked();
    return site;
}

void CSiteDlg::accept() {
    const SearchSite site = Site();
    // The check runs on a copy, so the list the dialog was given stays unchanged whatever the
    // outcome.
    SearchSites trial = m_sites;
    const SearchSites::Change change =
        m_editing ? trial.Replace(*m_editing, site) : trial.Add(site);
    if (change == SearchSites::Change::Done) {
        QDialog::accept();
        return;
    }
    // A name clash has its own text, and any other refusal is explained by CheckSite's verdict on
    // the site alone. Either way, the warning shows and the dialog stays open.
    const int textId = change == SearchSites::Change::NameTaken
                           ? ids::kSiteNameTaken
                           : SiteProblemTextId(CheckSite(site));
    ShowWarning(this, FormatText(m_texts.LoadLangString(textId), {site.strName}));
}

std::optional<SearchSite> CSiteDlg::Ask(const LanguagePack& texts, const SearchSites& sites,
                                        std::optional<size_t> editing, QWidget* parent) {
    CSiteDlg dialog(texts, sites, editing, parent);
    // The site is read again once exec returns; after an accepted run it is the one accept just
    // checked.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.Site();
}

}  // namespace vantrel::ui
