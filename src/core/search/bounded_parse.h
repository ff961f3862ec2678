#pragma once

#include <gumbo.h>

#include <chrono>
#include <csetjmp>
#include <cstddef>
#include <stop_token>
#include <string_view>

namespace vantrel {

// One HTML5 parse of a page, held within bounds. Every block the parser takes is kept on a list,
// so the whole tree is released at once when this object goes (without the parser's own
// recursive release, which a deeply nested page could drive past the stack). A parse that would
// hold more than its memory budget, runs past its deadline (the parser takes time quadratic in
// the nesting depth: 40,000 nested <div> take seconds) or is asked to stop is abandoned.
class BoundedParse {
public:
    using Clock = std::chrono::steady_clock;

    // A memory budget for parsing `textSize` bytes: far above what real pages take.
    [[nodiscard]] static size_t MemoryFor(size_t textSize);

    BoundedParse(size_t memoryBudget, Clock::time_point deadline, std::stop_token stop = {});
    ~BoundedParse();
    BoundedParse(const BoundedParse&) = delete;
    BoundedParse& operator=(const BoundedParse&) = delete;

    // The parsed document, valid while this object lives (and `text` too); null when the parse
    // was abandoned or memory ran out. At most one parse each.
    [[nodiscard]] const GumboOutput* Parse(std::string_view text);
    // The most this parse held at once, in bytes.
    [[nodiscard]] size_t Peak() const { return m_nPeak; }

private:
    struct alignas(16) Block {
        Block* prev;
        Block* next;
        size_t size;
    };

    static void* Allocate(void* self, size_t size);
    static void Release(void* self, void* pointer);
    [[nodiscard]] bool OutOfBounds(size_t size);
    void Unlink(Block* block);

    Block m_head{&m_head, &m_head, 0};
    size_t m_nBudget;
    size_t m_nUsed = 0;
    size_t m_nPeak = 0;
    size_t m_nAllocations = 0;
    Clock::time_point m_deadline;
    std::stop_token m_stop;
    std::jmp_buf m_abandon{};
};

}  // namespace vantrel
