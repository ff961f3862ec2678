/*
 * Chooses the library service of a site by its kind, handing it the site's root and, for Jamendo,
 * its client id.
 */
#include "core/search/site_library.h"

#include "core/search/ccmixter_library.h"
#include "core/search/jamendo_library.h"
#include "core/search/openverse_library.h"

namespace vantrel {

std::unique_ptr<const LibraryService> LibraryOf(const SearchSite& site) {
    switch (site.kind) {
        case SearchSite::Kind::Openverse:
            return std::make_unique<OpenverseLibrary>(site.strRoot);
        case SearchSite::Kind::Jamendo:
            return std::make_unique<JamendoLibrary>(site.strRoot, site.strClientId);
        case SearchSite::Kind::Ccmixter:
            return std::make_unique<CcmixterLibrary>(site.strRoot);
        // HTML and archive sites have no library service here and fall through to null.
        case SearchSite::Kind::Html:
        case SearchSite::Kind::Archive:
            break;
    }
    return nullptr;
}

}  // namespace vantrel
