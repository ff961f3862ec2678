#include "core/search/bounded_parse.h"

#include <algorithm>
#include <cstdlib>

namespace vantrel {

namespace {

// The clock is read once every this many allocations: the parser allocates for every tag, so
// the deadline is still noticed within a few milliseconds.
constexpr size_t kClockEvery = 64;

}  // namespace

size_t BoundedParse::MemoryFor(size_t textSize) {
    constexpr size_t kBase = size_t{64} << 20;
    constexpr size_t kPerByte = 24;
    return kBase + std::min(textSize, (SIZE_MAX - kBase) / kPerByte) * kPerByte;
}

BoundedParse::BoundedParse(size_t memoryBudget, Clock::time_point deadline, std::stop_token stop)
    : m_nBudget(memoryBudget), m_deadline(deadline), m_stop(std::move(stop)) {}

BoundedParse::~BoundedParse() {
    while (m_head.next != &m_head) {
        Block* block = m_head.next;
        Unlink(block);
        std::free(block);
    }
}

bool BoundedParse::OutOfBounds(size_t size) {
    const size_t left = m_nBudget - m_nUsed;
    if (left < sizeof(Block) || size > left - sizeof(Block)) return true;
    if (m_stop.stop_requested()) return true;
    return ++m_nAllocations % kClockEvery == 0 && Clock::now() > m_deadline;
}

// The parser knows no allocation failure, so leaving the bounds jumps out of it, back to Parse.
// Only the parser's C frames and this function are left that way, and every block it took stays
// on the list to be released.
void* BoundedParse::Allocate(void* self, size_t size) {
    auto* parse = static_cast<BoundedParse*>(self);
    if (parse->OutOfBounds(size)) std::longjmp(parse->m_abandon, 1);
    auto* block = static_cast<Block*>(std::malloc(sizeof(Block) + size));
    if (block == nullptr) std::longjmp(parse->m_abandon, 1);
    block->size = sizeof(Block) + size;
    block->prev = &parse->m_head;
    block->next = parse->m_head.next;
    parse->m_head.next->prev = block;
    parse->m_head.next = block;
    parse->m_nUsed += block->size;
    parse->m_nPeak = std::max(parse->m_nPeak, parse->m_nUsed);
    return block + 1;
}

void BoundedParse::Release(void* self, void* pointer) {
    if (pointer == nullptr) return;
    auto* parse = static_cast<BoundedParse*>(self);
    Block* block = static_cast<Block*>(pointer) - 1;
    parse->Unlink(block);
    std::free(block);
}

void BoundedParse::Unlink(Block* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
    m_nUsed -= block->size;
}

const GumboOutput* BoundedParse::Parse(std::string_view text) {
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &BoundedParse::Allocate;
    options.deallocator = &BoundedParse::Release;
    options.userdata = this;
    // Parse errors are not needed; recording them would only take memory.
    options.max_errors = 0;
    if (setjmp(m_abandon) != 0) return nullptr;
    return gumbo_parse_with_options(&options, text.data(), text.size());
}

}  // namespace vantrel
