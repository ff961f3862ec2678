/*
 * Fetches the first bytes of a song through a Range request. Fits checks the answer's headers and
 * notes the file size. Take keeps body bytes up to Wanted() and returns kEnough to the session
 * once it has them. When the whole file is coming, ReachOverTag may widen m_nLast once to cover a
 * tag that runs past the head.
 */
#include "core/transfer/probe_body.h"

#include <algorithm>
#include <utility>

#include "core/transfer/http_session.h"
#include "core/transfer/song_head.h"

namespace vantrel {

std::string ProbeBody::RangeHeader() const {
    return "Range: bytes=" + std::to_string(m_nFirst) + "-" + std::to_string(m_nLast);
}

// An encoded answer's lengths and ranges are those of its encoding; its decoded bytes are the
// file's all the same.
bool ProbeBody::Fits(const HttpHead& head) {
    // A 206 fits only when it starts at m_nFirst, and a 200 only when the probe starts at byte 0.
    if (head.status == 206 && head.contentRange && head.contentRange->first == m_nFirst) {
        if (!head.Encoded()) m_fileSize = head.contentRange->total;
    } else if (head.status == 200 && m_nFirst == 0) {
        m_bWholeFile = true;
        if (!head.Encoded()) m_fileSize = head.contentLength;
    } else {
        return false;
    }
    m_bFitted = true;
    return true;
}

int ProbeBody::Take(const char* data, size_t size) {
    for (;;) {
        const auto room = static_cast<size_t>(Wanted() - static_cast<int64_t>(m_bytes.size()));
        const size_t kept = std::min(room, size);
        m_bytes.append(data, kept);
        data += kept;
        size -= kept;
        if (static_cast<int64_t>(m_bytes.size()) < Wanted()) return 0;
        // A range answer asks to stop only when bytes beyond the wanted ones remain.
        if (!m_bWholeFile) return size > 0 ? HttpSession::kEnough : 0;
        if (!ReachOverTag()) return HttpSession::kEnough;
    }
}

bool ProbeBody::ReachOverTag() {
    // std::exchange lets the widening happen only once.
    if (std::exchange(m_bReached, true)) return false;
    const SongHead head = SongHead::Read(m_bytes, 0, m_fileSize);
    if (head.Says() != SongHead::Verdict::TagGoesOn || head.TagBytes() > kLargestTag) return false;
    // The range now covers the whole tag plus kHeadBytes after it, so the loop goes on taking the
    // same chunk.
    m_nLast = head.TagBytes() + kHeadBytes - 1;
    return true;
}

}  // namespace vantrel
