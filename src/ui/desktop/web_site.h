#pragma once

#include "core/app/project_identity.h"

namespace vantrel::ui {

// The program's home page on the web.
class WebSite {
public:
    static constexpr const char* kHomePage = identity::kHomePage;
};

}  // namespace vantrel::ui
