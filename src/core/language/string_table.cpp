/*
 * Keeps the built-in English texts in one compile-time array sorted by ID, finds a text by binary
 * search, and fills numbered placeholders. The array's order is checked while compiling and Find
 * relies on it, so a new entry must go in at its ID's place. Find tells a missing ID apart from an
 * entry whose text is empty, such as 61410, while Get returns an empty string for both. FormatText
 * takes any pattern, whether it comes from this table or from a language pack.
 */
#include "core/language/string_table.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vantrel {
namespace {

using Entry = std::pair<int, std::string_view>;

// Sorted by ID. Tool bar and menu prompts hold the status-bar prompt, a line break and the
// tool tip.
constexpr std::array kStrings = {
    Entry{103, "Connected to %1"},
    Entry{104, "Resolving name: %1"},
    Entry{105, "Resolved name to %1"},
    Entry{106, "Connecting to %1"},
    Entry{107, "Redirecting to %1"},
    Entry{108, "Getting file information"},
    Entry{110, "An error occurred while attempting to download the file, Error:%1"},
    Entry{111, "An error occurred connecting to the server, Error:%1"},
    Entry{112, "Failed to receive a valid response from the server"},
    Entry{113, "Failed to receive a valid HTTP response from the server"},
    Entry{114, "An error occurred while downloading the file, Error:%1"},
    Entry{116, "Retrieving the file"},
    Entry{117, "%1 of %2"},
    Entry{118, "%1 sec"},
    Entry{119, "%1 min"},
    Entry{120, "%1 min %2 sec"},
    Entry{121, "%1 Bytes"},
    Entry{123, "%1 KB"},
    Entry{125, "%1 MB"},
    Entry{127, "%1 (%2 copied)"},
    Entry{130, "The file '%1' already exists.\nDo you want to replace it?"},
    Entry{131, "An error occured while opening the file to be downloaded, Error:%1"},
    Entry{32769, "%1 Bytes/Sec"},
    Entry{32770, "%1 KB/Sec"},
    Entry{32772, "Show the search engines\nSearch Engine Page"},
    Entry{32778, "Open the help of the current language\nHelp"},
    Entry{32782, "Find It.\nFind It."},
    Entry{32784, "Tell a friend about Vantrel\nTell a Friend"},
    Entry{32785, "Show the downloads\nDownload Page"},
    Entry{32786, "Show the search engines\nSearch Engine Page"},
    Entry{32789, "Visit our web site\nVisit our web site"},
    Entry{32798, "Change the options\nOptions"},
    Entry{32800, "Open the help of the current language\nContents"},
    Entry{32805, "Show the downloads\nDownload Page"},
    Entry{32806, "Show the music files\nPlay List Page"},
    Entry{32807, "Show the found files\nSearch Page"},
    Entry{32809, "Change the options\nOptions"},
    Entry{32812, "Show the found files\nSearch Page"},
    Entry{32814, "Show the music files\nPlay List Page"},
    Entry{32816, "Find It.\nFind It."},
    Entry{32817, "Pause the selected download\nCancel a downloaded file"},
    Entry{32818, "Remove the selected download\nClear a downloaded file"},
    Entry{32820, "Pause every download\nCancel all downloaded files"},
    Entry{32821, "Remove every download\nClear all downloaded files"},
    Entry{32826, "Rename the selected music file\nRename File"},
    Entry{32830, "Delete the selected music file\nDelete File"},
    Entry{32831, "Read the music folder again\nRefresh"},
    Entry{32832, "Download the selected file\nDownload File"},
    Entry{32833, "Play the selected music file\nPlay Sound File"},
    Entry{32842, "Copy the address of the selected file\nCopy URL"},
    Entry{32844, "Choose the language\nSettings"},
    Entry{32851, "Stop the search and every crawl of it\nStop Search"},
    Entry{32861, "Download the file at an address from the clipboard\nDownload a Link"},
    Entry{57344, "Vantrel"},
    Entry{57345, "Ready"},
    Entry{57664, "Show the program's version\nAbout"},
    Entry{57665, "Quit the program\nExit"},
    Entry{61204, "Avaliable"},
    Entry{61205, "Getting download file ID can not be handled."},
    Entry{61206, "No search keys avaliable !"},
    Entry{61207, "No such file to be downloaded."},
    Entry{61208, "No such file to be played."},
    Entry{61209, "The operating system is out of memory or resources."},
    Entry{61210, "The specified file was not found."},
    Entry{61211, "The specified path was not found."},
    Entry{61212, "The .exe file is invalid (non-Win32\xC2\xAE .exe or error in .exe image)."},
    Entry{61213, "The operating system denied access to the specified file."},
    Entry{61214, "A sharing violation occurred."},
    Entry{61215, "No such file to be deleted."},
    Entry{61216, "The file "},
    Entry{61217, " can not be deleted."},
    Entry{61218, "No such file to be renamed."},
    Entry{61219, "No such file to be canceled."},
    Entry{61220, "Cancelling download  can not be handled."},
    Entry{61221, "Downloaded List is empty."},
    Entry{61222, "Cancelling all can not be handled."},
    Entry{61223, "Clear download can not be handled."},
    Entry{61224, "Clear all items can not be handled."},
    Entry{61225, "No such file to be canceled."},
    Entry{61226, "Resumming an  item can not be handled."},
    Entry{61227, "No Item Selected."},
    Entry{61228, "Access denied: Invalid password\n"},
    Entry{61229, "Error: Site redirects with no new location"},
    Entry{61230, "Error: the redirected URL could not be parsed."},
    Entry{61231, "Error: the redirected URL does not reference a HTTP resource."},
    Entry{61232, "Error: Got status code "},
    Entry{61233, "HTTP Connection can not be allocated in memory."},
    Entry{61234, "Can not create Temp file. Please free more space in your Storage."},
    Entry{61235, "Can not Read Temp file. "},
    Entry{61236, "All download slots are in use. Clear a finished or failed download first."},
    Entry{61237, "The help file %1 is missing."},
    Entry{61238, "Searching %1 ..."},
    Entry{61239, "%1: %2 files found"},
    Entry{61240, "The music folder '%1' cannot be used. Files go to '%2' instead."},
    Entry{61241, "The server sent only part of the file (%1). The download failed."},
    Entry{61242, "The server answered %1 without the file. The download failed."},
    Entry{61243, "The file '%1' now exists. It was not replaced."},
    Entry{61244, "The result page %1 could not be read (%2)."},
    Entry{61245, "The search of this site stopped after %1 result pages."},
    Entry{61260, "No program could open the file %1."},
    Entry{61261, "The file %1 can not be moved to the trash. Delete it for good?"},
    Entry{61262,
          "\"%1\" can not be a file name: it must not be empty, \".\" or \"..\", nor hold '/' or "
          "control characters."},
    Entry{61263, " can not be renamed: "},
    Entry{61264, "a file with that name exists already."},
    Entry{61265, "it was not found."},
    Entry{61266, "access was denied."},
    Entry{61267, "the system reported: %1"},
    Entry{61268, "The music folder can not be empty; the folder %1 is kept."},
    Entry{61269, "The folder %1 does not exist. Create it?"},
    Entry{61270, "The folder %1 can not be created."},
    Entry{61271, "Version %1"},
    Entry{61280, "%1: no .mp3 file found"},
    Entry{61281, "Search stopped."},
    Entry{61282, "The server asked for a user name and password, and none was given."},
    Entry{61283, "Paused: Resume goes on from the byte where it stopped."},
    Entry{61284, "The server of %1 asks for a user name and password."},
    Entry{61285, "User name:"},
    Entry{61286, "Password:"},
    Entry{61300, "Retrying in %1 s (%2 of %3)"},
    Entry{61301, "'%1' is no http or https address of a file to download."},
    Entry{61302, "Address of the file to download:"},
    Entry{61303, "Download finished: %1"},
    Entry{61304, "Download failed: %1 (%2)"},
    Entry{61330,
          "The list of search sites in %1 could not be read. The default sites are used; the file "
          "was kept as %2."},
    Entry{61331,
          "The list of search sites in %1 could not be read nor set aside. The default sites are "
          "used, and changes to the list are not saved."},
    Entry{61332, "The list of search sites could not be saved to %1."},
    Entry{61333, "A search site needs a name."},
    Entry{61334,
          "The fields of the search site %1 may not hold line breaks, tabs or other control "
          "characters."},
    Entry{61335, "The query address of %1 must begin with http:// or https:// and name a host."},
    Entry{61336, "The query address of %1 must hold {artist}, {song}, {keywords} or {type}."},
    Entry{61337, "The home page of %1 must be an http:// or https:// address."},
    Entry{61338, "The page parameter of %1 may not be empty."},
    Entry{61339, "There is already a search site named %1."},
    Entry{61340, "No search site is switched on. Switch one on in the Search Engine page."},
    Entry{61341, "Add Search Site"},
    Entry{61342, "Edit Search Site"},
    Entry{61343, "&Name:"},
    Entry{61344, "&Home page:"},
    Entry{61345, "&Query address:"},
    Entry{61346, "&Page parameter:"},
    Entry{61347, "&Follow links containing:"},
    Entry{61348, "&Search this site"},
    Entry{61349,
          "{artist}, {song}, {keywords} (both, one space apart) and {type} (and, or) stand for the "
          "key words."},
    Entry{61350, "A search for the artist \"%1\" and the song \"%2\" asks:"},
    Entry{61351, "Remove the search site %1 from the list?"},
    Entry{61352, "There is no search site named %1."},
    Entry{61353, "The page %1 linked from the results could not be read (%2)."},
    Entry{61354, "The answer of %1 is not one the archive sends; that page was skipped."},
    Entry{61355, "The archive item %1 is dark or gone; it was skipped."},
    Entry{61360, "The answer ended after %1 of the %2 bytes the server promised."},
    Entry{61361, "The server sent fewer than %1 bytes a second for %2 seconds."},
    Entry{61362, "The server did not send the headers of its answer within %1 seconds."},
    Entry{61363,
          "The secure address redirects to the unencrypted address %1; the redirect was refused."},
    Entry{61364, "Found unfinished: Resume goes on from the byte where it stopped."},
    Entry{61365, "The music folder must be a full path starting with / or ~/; '%1' is not."},
    Entry{61380, "%1 left"},
    Entry{61400, "Find It!"},
    Entry{61401, "Stop Searching"},
    Entry{61402, "Not Connected"},
    Entry{61403, "Engines"},
    Entry{61404, "Search"},
    Entry{61405, "Downloads"},
    Entry{61406, "Play List"},
    Entry{61407, "Pages"},
    Entry{61408, "en_US"},
    Entry{61409, "LTR"},
    Entry{61410, ""},
    Entry{61411, "&DownLoad"},
    Entry{61412, "&Copy URL"},
    Entry{61413, "&Cancel Downloaded File"},
    Entry{61414, "Cl&ear Downloaded File"},
    Entry{61415, "&Resume Downloaded File"},
    Entry{61416, "Resume &All"},
    Entry{61417, "No web browser could open %1."},
    Entry{61418, "No program could open the help page %1."},
    Entry{61420, "Artist key words"},
    Entry{61421, "Song key words"},
    Entry{61422, "Search progress"},
    Entry{61423, "Search engines"},
    Entry{61424, "Found files"},
    Entry{61425, "Downloads"},
    Entry{61426, "Play list"},
    Entry{61427, "Tool bar"},
    Entry{61428, "Status line"},
    Entry{61429, "Menu bar"},
    Entry{61430, "%1 GB"},
    Entry{61480, "%1 of %2 shown"},
    Entry{61481, "Filter by name or address (Ctrl+F)"},
    Entry{61482, "Available only"},
    Entry{61483, "Filter of the found files"},
};

// Stops the build when an entry is out of order, since lower_bound in Find gives wrong misses on
// an unsorted array. Equal neighbours count as sorted, so a duplicate ID passes this check and
// Find then returns the first of the two.
static_assert(std::is_sorted(kStrings.begin(), kStrings.end(),
                             [](const Entry& a, const Entry& b) { return a.first < b.first; }));

}  // namespace

// lower_bound lands on the first entry whose ID is not below id: the match, the next larger ID, or
// the end. For 109 it stops at the entry for 110, whose ID differs, so the result is empty. A
// found view points into a string literal held by the static array and stays valid for the
// program's whole run.
std::optional<std::string_view> StringTable::Find(int id) {
    // The lambda takes the entry first and the sought ID second, the order lower_bound calls it
    // with; swapped parameters would not compile, as an Entry does not convert to int.
    const auto it = std::lower_bound(kStrings.begin(), kStrings.end(), id,
                                     [](const Entry& entry, int key) { return entry.first < key; });
    // The end test comes first so that an ID above every entry, such as 70000, never dereferences
    // past the array.
    if (it == kStrings.end() || it->first != id) return std::nullopt;
    return it->second;
}

// Returns an owned copy that the caller may keep or change. A missing ID such as 109 and an entry
// whose text is empty both give "", so callers that must tell them apart use Find.
std::string StringTable::Get(int id) {
    return std::string(Find(id).value_or(""));
}

// Walks the pattern once, copying every character except placeholders: a % followed by a digit
// from 1 to 9 is replaced by the argument with that number. %0 and a % before any other character,
// or at the end, are copied unchanged. Arguments are appended and never rescanned, so a % inside
// one stays literal, and a placeholder may appear in any order or more than once. For example, "%1
// of %2" with "3 MB" and "10 MB" gives "3 MB of 10 MB".
std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // NUL stands in past the end, so a trailing % is compared with a non-digit instead of
        // reading beyond the view.
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Only one digit is read: in "%12" the placeholder is %1 and the 2 is copied after the
        // argument, so arguments past the ninth cannot be reached.
        if (pattern[i] == '%' && next >= '1' && next <= '9') {
            // '1' maps to index 0 and '9' to 8; the range test above keeps this subtraction from
            // underflowing.
            const size_t index = static_cast<size_t>(next - '1');
            // "%1 min %2 sec" with the single argument "5" gives "5 min  sec", leaving two spaces
            // where %2 stood; arguments beyond the highest placeholder are never read.
            if (index < args.size()) out += *(args.begin() + index);
            // Skips the digit whether or not an argument was inserted, so a placeholder's digit
            // never reaches the output.
            ++i;
        } else {
            // All other bytes, including braces and line breaks, are copied one by one; UTF-8
            // sequences pass through intact because their bytes are never '%' or an ASCII digit.
            out += pattern[i];
        }
    }
    // An empty pattern yields an empty string whatever the arguments.
    return out;
}

}  // namespace vantrel
