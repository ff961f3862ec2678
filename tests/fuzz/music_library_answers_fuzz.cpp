// Fuzz target: the open music libraries' JSON answers. The input is read as a page of each
// service's search answer; every listed track must have a download address without blanks or
// control characters, and an answer with an error lists nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/search/ccmixter_library.h"
#include "core/search/jamendo_library.h"
#include "core/search/json_leading_zeros.h"
#include "core/search/licence_name.h"
#include "core/search/openverse_library.h"

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckPage(const vantrel::LibraryService& service, std::string_view input) {
    const auto page = service.ReadPage(input, 2);
    if (!page) return;
    Check(page->strError.empty() || (page->tracks.empty() && !page->bMore));
    for (const vantrel::LibraryTrack& track : page->tracks) {
        Check(vantrel::LibraryService::IsDownloadAddress(track.strUrl));
        for (const char c : track.strUrl) Check(static_cast<unsigned char>(c) > 0x20);
        Check(!track.size || *track.size >= 0);
        Check(!track.song.lengthSeconds || *track.song.lengthSeconds > 0);
        (void)vantrel::LicenceName::FromUrl(track.song.strLicenceUrl);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    CheckPage(vantrel::OpenverseLibrary("http://h"), input);
    CheckPage(vantrel::JamendoLibrary("http://h", "id"), input);
    CheckPage(vantrel::CcmixterLibrary("http://h"), input);
    // Taking leading zeros off never lengthens the text.
    Check(vantrel::JsonWithoutLeadingZeros(input).size() <= input.size());
    (void)vantrel::LicenceName::FromUrl(input);
    return 0;
}
