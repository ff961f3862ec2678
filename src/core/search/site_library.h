#pragma once

#include <memory>

#include "core/search/library_service.h"
#include "core/search/search_site.h"

namespace vantrel {

// The JSON interface of a music library site (Openverse, Jamendo, ccMixter) below its root;
// null for a site of another kind.
[[nodiscard]] std::unique_ptr<const LibraryService> LibraryOf(const SearchSite& site);

}  // namespace vantrel
