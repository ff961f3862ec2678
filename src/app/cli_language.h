#pragma once

#include "core/language/language_pack.h"

namespace vantrel::cli {

// The language pack of the stored interface language, as the window program would use it.
[[nodiscard]] LanguagePack ProgramLanguagePack();

}  // namespace vantrel::cli
