#include "init_resources.h"

#include <QtCore/qglobal.h>

// The resource initialiser is declared at global scope, so it cannot be named from inside a
// namespace.
static void InitPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace vantrel {

void InitResources() {
    InitPictureResources();
}

}  // namespace vantrel
