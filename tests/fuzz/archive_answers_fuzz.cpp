// Fuzz target: the Internet Archive's two JSON answers. The input is read as a search answer and
// as an item's metadata; every file an item lists gets its download address and its found file,
// and the digests of a file are read back from the item.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/archive_answers.h"
#include "core/search/archive_query.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (const auto answer = vantrel::ParseArchiveSearch(input)) {
        for (const vantrel::ArchiveDoc& doc : answer->docs) Check(!doc.strIdentifier.empty());
        (void)answer->HasMorePages();
    }
    if (const auto item = vantrel::ParseArchiveItem(input)) {
        Check(!item->bDark || item->files.empty());
        const vantrel::ArchiveListing listing = vantrel::ArchiveQuery::ListedFiles(*item, "a b");
        Check(listing.files.size() + listing.nPrivate + listing.nSamples <= item->files.size());
        for (const vantrel::ArchiveFile& file : listing.files) {
            Check(!file.size || *file.size >= 0);
            const vantrel::FoundFile found =
                vantrel::ArchiveQuery::Found("http://h", {"id", "", ""}, *item, file);
            Check(!found.song.bitrateKbps || *found.song.bitrateKbps >= 0);
            Check(vantrel::ArchiveQuery::DigestsIn(input, file.strName).has_value());
            for (const char c :
                 vantrel::ArchiveQuery::DownloadUrl("http://h", "id", file.strName)) {
                const auto byte = static_cast<unsigned char>(c);
                Check(byte > 0x20 && byte < 0x7F);
            }
        }
    }
    return 0;
}
