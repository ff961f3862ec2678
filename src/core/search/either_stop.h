#pragma once

#include <stop_token>

namespace vantrel {

// A stop token that is set as soon as either of two others is: a crawl job stops when the
// program closes (its own token) or when its search is stopped (the crawl's token).
class EitherStop {
public:
    EitherStop(const std::stop_token& first, const std::stop_token& second);
    EitherStop(const EitherStop&) = delete;
    EitherStop& operator=(const EitherStop&) = delete;

    [[nodiscard]] std::stop_token Token() const { return m_source.get_token(); }

private:
    struct Forward {
        mutable std::stop_source target;
        void operator()() const { target.request_stop(); }
    };

    std::stop_source m_source;
    std::stop_callback<Forward> m_first;
    std::stop_callback<Forward> m_second;
};

}  // namespace vantrel
