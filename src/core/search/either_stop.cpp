/*
 * Each token's stop callback stops m_source. m_source is declared first, so it exists before the
 * callbacks.
 */
#include "core/search/either_stop.h"

namespace vantrel {

EitherStop::EitherStop(const std::stop_token& first, const std::stop_token& second)
    : m_first(first, Forward{m_source}), m_second(second, Forward{m_source}) {}

}  // namespace vantrel
