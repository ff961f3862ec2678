#pragma once

namespace vantrel::test {

// A port on 127.0.0.1 that nothing listens on: bound once by the system's choice, then released.
[[nodiscard]] int ClosedPort();

}  // namespace vantrel::test
