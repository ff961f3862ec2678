#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/profile.h"

namespace vantrel {

// The recent key words of one key-word box, most recent first, with the box's current text.
// Stored in the user's profile as "<prefix>0", "<prefix>1", ... and the current text under
// the current-text key. The key-word box widget shows this list.
class KeywordHistory {
public:
    explicit KeywordHistory(Profile& profile) : m_profile(profile) {}

    // Reads the stored entries and returns the stored current text (empty when none).
    std::string LoadHistory(std::string_view section, std::string_view keyPrefix,
                            bool saveRestoreLastCurrent = true, std::string_view keyCurItem = {});
    // Puts the trimmed text on top, drops an older equal entry (ASCII case ignored), trims the
    // list to the maximum length and selects the top entry. Returns the new entry's index.
    int AddToHistory(std::string_view text);
    // Adds the current text (when asked and not blank) and writes the list back.
    void SaveHistory(bool addCurrent);
    // Empties the list and the current text; with `deleteStored` the stored entries go too.
    void ClearHistory(bool deleteStored);
    void SetMaxHistoryItems(int32_t maxItems);

    [[nodiscard]] const std::vector<std::string>& Entries() const { return m_entries; }
    [[nodiscard]] const std::string& CurrentText() const { return m_strCurrent; }
    void SetCurrentText(std::string text);
    // The selected entry's index, or -1.
    [[nodiscard]] int Selected() const { return m_nSelected; }
    void Select(int index);
    [[nodiscard]] int32_t MaxItems() const { return m_nMaxItems; }

private:
    [[nodiscard]] std::string CurrentTextKey() const;
    [[nodiscard]] std::string EntryKey(int index) const;
    // Deletes stored entries from `first` up to the first missing one.
    void DeleteStoredFrom(Profile::Section& stored, int first) const;
    void EraseAt(size_t index);

    Profile& m_profile;
    std::vector<std::string> m_entries;
    std::string m_strCurrent;
    int m_nSelected = -1;
    int32_t m_nMaxItems = 10;
    std::string m_strSection;
    std::string m_strKeyPrefix;
    std::string m_strKeyCurItem;
    bool m_bSaveRestoreLastCurrent = true;
};

}  // namespace vantrel
