/*
 * Lays out the filter box, the available-only check and the count label above the results table,
 * and keeps the count current. Typing or toggling hands the setting to the table's filter and
 * recounts at once. Rows added, removed or reordered start a 50 ms single-shot timer, so a burst
 * is counted once. Until SetRows the found total shows as 0.
 */
#include "ui/widgets/results_pane.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/models/results_filter.h"
#include "ui/models/results_model.h"
#include "ui/qt_text.h"
#include "ui/widgets/results_table.h"

namespace vantrel::ui {
namespace {

constexpr std::chrono::milliseconds kCountEvery{50};

}  // namespace

ResultsPane::ResultsPane(const LanguagePack& language, QWidget* parent)
    : QWidget(parent),
      m_language(language),
      m_pFilterBox(new QLineEdit(this)),
      m_pAvailableOnly(new QCheckBox(this)),
      m_pCount(new QLabel(this)),
      m_pTable(new ResultsTable(language, this)) {
    SetControlId(*m_pFilterBox, ctrl::kResultsFilter);
    SetControlId(*m_pAvailableOnly, ctrl::kResultsAvailableOnly);
    SetControlId(*m_pCount, ctrl::kResultsCount);
    m_pFilterBox->setClearButtonEnabled(true);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(m_pFilterBox, 1);
    filterRow->addWidget(m_pAvailableOnly);
    filterRow->addWidget(m_pCount);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(filterRow);
    layout->addWidget(m_pTable, 1);

    ResultsFilter& filter = m_pTable->Filter();
    connect(m_pFilterBox, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_pTable->Filter().SetText(text);
        ShowCount();
    });
    connect(m_pAvailableOnly, &QCheckBox::toggled, this, [this](bool only) {
        m_pTable->Filter().SetAvailableOnly(only);
        ShowCount();
    });
    // Rows arriving by the thousand and probes changing them count a few times a second.
    m_countSoon.setSingleShot(true);
    m_countSoon.setInterval(kCountEvery);
    connect(&m_countSoon, &QTimer::timeout, this, &ResultsPane::ShowCount);
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&filter, signal, this, &ResultsPane::CountSoon);
    connect(&filter, &QAbstractItemModel::layoutChanged, this, &ResultsPane::CountSoon);
    // A reset changes every row at once, so it is counted without waiting.
    connect(&filter, &QAbstractItemModel::modelReset, this, &ResultsPane::ShowCount);
}

void ResultsPane::FocusFilter() {
    m_pFilterBox->setFocus(Qt::ShortcutFocusReason);
    m_pFilterBox->selectAll();
}

void ResultsPane::SetRows(ResultsModel& rows) {
    m_pRows = &rows;
    m_pTable->SetRows(rows);
    // A row the filter hides is still counted among those found.
    connect(&rows, &QAbstractItemModel::rowsInserted, this, &ResultsPane::CountSoon);
    ShowCount();
}

void ResultsPane::ApplyLanguage() {
    const auto text = [this](int id) { return ToQt(m_language.LoadLangString(id)); };
    m_pFilterBox->setPlaceholderText(text(ids::kResultsFilterHint));
    m_pFilterBox->setAccessibleName(text(ids::kNameResultsFilter));
    m_pAvailableOnly->setText(text(ids::kResultsAvailableOnly));
    m_pTable->Filter().SetLocale(QLocale(text(ids::kLanguageLocale)));
    ShowCount();
}

void ResultsPane::CountSoon() {
    // A running timer is left alone, so the count comes at most 50 ms after the first change of a
    // burst instead of being pushed back by each new one.
    if (!m_countSoon.isActive()) m_countSoon.start();
}

void ResultsPane::ShowCount() {
    // Stopping the timer keeps a recount made at once from being followed by a needless second
    // one.
    m_countSoon.stop();
    const int found = m_pRows != nullptr ? m_pRows->rowCount() : 0;
    m_pCount->setText(
        ToQt(FormatText(m_language.LoadLangString(ids::kResultsShown),
                        {std::to_string(m_pTable->Filter().rowCount()), std::to_string(found)})));
}

}  // namespace vantrel::ui
