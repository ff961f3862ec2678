#pragma once

namespace vantrel {

// Registers the compiled-in pictures (tab strip, list images, tool bar, splash, icon). Pictures
// in a static library are not registered by themselves: call this once before the first use.
void InitResources();

}  // namespace vantrel
