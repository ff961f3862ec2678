#include "core/app/user_agent.h"

#include "core/app/project_identity.h"

namespace vantrel {

// Built once, on the first call, as a function-local static, and shared by every later call.
const std::string& UserAgent() {
    static const std::string agent =
        std::string(identity::kName) + "/" + identity::kVersion + " (+" + identity::kHomePage + ")";
    return agent;
}

}  // namespace vantrel
