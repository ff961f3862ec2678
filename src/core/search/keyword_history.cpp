/*
 * Keeps a key-word box's recent entries, most recent first, with a selection index and the box's
 * current text, and mirrors them to one profile section. LoadHistory must run first: it records
 * the section and key prefix that SaveHistory and ClearHistory write under. Until then
 * AddToHistory only appends. Every change to the list keeps m_nSelected on the same entry.
 */
#include "core/search/keyword_history.h"

#include <algorithm>

#include "core/settings/registry_hive.h"

namespace vantrel {
namespace {

constexpr int kStoredEntryLimit = 1000;

// An all-blank text gives an empty view. For "  ab " with blanks " ", first is 2 and the last
// non-blank is 3, so the length is 2 and the result is "ab".
std::string_view Trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// "Last" is used only while the prefix is empty, and a successful LoadHistory never leaves it
// empty.
std::string KeywordHistory::CurrentTextKey() const {
    if (!m_strKeyCurItem.empty()) return m_strKeyCurItem;
    return m_strKeyPrefix.empty() ? std::string("Last") : m_strKeyPrefix;
}

std::string KeywordHistory::EntryKey(int index) const {
    return m_strKeyPrefix + std::to_string(index);
}

void KeywordHistory::SetCurrentText(std::string text) {
    m_strCurrent = std::move(text);
    m_nSelected = -1;
}

void KeywordHistory::Select(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_entries.size()) return;
    m_nSelected = index;
    m_strCurrent = m_entries[static_cast<size_t>(index)];
}

// Erasing above the selection shifts it down by one, and erasing the selected entry clears the
// selection to -1.
void KeywordHistory::EraseAt(size_t index) {
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    if (m_nSelected == static_cast<int>(index))
        m_nSelected = -1;
    else if (m_nSelected > static_cast<int>(index))
        --m_nSelected;
}

std::string KeywordHistory::LoadHistory(std::string_view section, std::string_view keyPrefix,
                                        bool saveRestoreLastCurrent, std::string_view keyCurItem) {
    if (section.empty() || keyPrefix.empty()) return {};
    m_strSection = section;
    m_strKeyPrefix = keyPrefix;
    m_strKeyCurItem = keyCurItem;
    m_bSaveRestoreLastCurrent = saveRestoreLastCurrent;
    // Stops at the first empty value or after index m_nMaxItems - 1 (after index 0 when that is
    // not positive), appending to any entries already held.
    for (int i = 0;; ++i) {
        std::string entry = m_profile.GetProfileString(m_strSection, EntryKey(i));
        if (entry.empty()) break;
        m_entries.push_back(std::move(entry));
        if (i + 1 >= m_nMaxItems) break;
    }
    if (!m_bSaveRestoreLastCurrent) return {};
    std::string current = m_profile.GetProfileString(m_strSection, CurrentTextKey());
    if (current.empty()) return current;
    // A case-insensitive match selects the entry, so the current text takes that entry's spelling.
    const auto match = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const std::string& e) { return EqualsNoCase(e, current); });
    if (match != m_entries.end())
        Select(static_cast<int>(match - m_entries.begin()));
    else
        SetCurrentText(current);
    return current;
}

int KeywordHistory::AddToHistory(std::string_view text) {
    // Without a section and prefix the text is appended untrimmed, with no deduplication or length
    // limit.
    if (m_strSection.empty() || m_strKeyPrefix.empty()) {
        m_entries.emplace_back(text);
        return static_cast<int>(m_entries.size()) - 1;
    }
    const std::string entry(Trim(text, " "));
    m_entries.insert(m_entries.begin(), entry);
    if (m_nSelected >= 0) ++m_nSelected;
    // The search starts past index 0 so the new entry can't match itself, and only the first older
    // equal entry goes.
    const auto older = std::find_if(m_entries.begin() + 1, m_entries.end(),
                                    [&](const std::string& e) { return EqualsNoCase(e, entry); });
    if (older != m_entries.end()) EraseAt(static_cast<size_t>(older - m_entries.begin()));
    // A negative length trims nothing: there is no such index to delete at.
    while (m_nMaxItems >= 0 && m_entries.size() > static_cast<size_t>(m_nMaxItems))
        EraseAt(static_cast<size_t>(m_nMaxItems));
    // The list is empty here only with a maximum of 0, where the new entry was trimmed away at
    // once.
    if (m_entries.empty())
        m_strCurrent = entry;
    else
        Select(0);
    return 0;
}

void KeywordHistory::SaveHistory(bool addCurrent) {
    if (m_strSection.empty()) return;
    if (addCurrent) {
        const std::string text(Trim(m_strCurrent, " \t\r\n\v\f"));
        if (!text.empty()) AddToHistory(text);
    }
    // In 64 bits so that adding 1 to INT32_MAX can't overflow. A maximum of -5 gives a limit of
    // -4, which clamps to 0, so nothing is written.
    const int64_t limit = int64_t{m_nMaxItems} + 1;
    const int count = static_cast<int>(std::clamp<int64_t>(
        std::min<int64_t>(static_cast<int64_t>(m_entries.size()), limit), 0, kStoredEntryLimit));
    m_profile.UpdateSection(m_strSection, [&](Profile::Section& stored) {
        for (int i = 0; i < count; ++i) stored.Set(EntryKey(i), m_entries[static_cast<size_t>(i)]);
        // Stored entries left over from a longer list are removed, so a later LoadHistory stops at
        // count.
        DeleteStoredFrom(stored, count);
        if (m_bSaveRestoreLastCurrent) stored.Set(CurrentTextKey(), m_strCurrent);
    });
}

void KeywordHistory::DeleteStoredFrom(Profile::Section& stored, int first) const {
    for (int i = first; i < kStoredEntryLimit; ++i) {
        if (stored.Get(EntryKey(i)).empty()) break;
        stored.Delete(EntryKey(i));
    }
}

void KeywordHistory::ClearHistory(bool deleteStored) {
    m_entries.clear();
    SetCurrentText({});
    if (m_strSection.empty() || !deleteStored) return;
    m_profile.UpdateSection(m_strSection, [&](Profile::Section& stored) {
        DeleteStoredFrom(stored, 0);
        stored.Delete(CurrentTextKey());
    });
}

void KeywordHistory::SetMaxHistoryItems(int32_t maxItems) {
    // A negative maximum keeps all entries. Otherwise the tail is dropped through EraseAt, which
    // keeps the selection right.
    m_nMaxItems = maxItems;
    while (maxItems >= 0 && m_entries.size() > static_cast<size_t>(maxItems))
        EraseAt(static_cast<size_t>(maxItems));
}

}  // namespace vantrel
