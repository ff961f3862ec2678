#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/transfer/file_checksums.h"

struct evp_md_ctx_st;

namespace vantrel {

// The md5 and sha1 of a download's bytes, computed as they are written, so the finished file is
// checked against the digests its site gave without reading it again. Only the digests that are
// expected are computed. A download taken up from an earlier run hashes the bytes it already
// has once, from its written file.
class FileDigest {
public:
    // Computes the digests `expected` names.
    explicit FileDigest(const FileChecksums& expected);
    ~FileDigest();
    FileDigest(const FileDigest&) = delete;
    FileDigest& operator=(const FileDigest&) = delete;

    // Starts again from no bytes.
    void Reset();
    void Update(const char* data, size_t size);
    // Starts again and hashes the first `bytes` of the file; false when it holds fewer or cannot
    // be read.
    [[nodiscard]] bool HashFile(const std::string& path, int64_t bytes);
    [[nodiscard]] int64_t Bytes() const { return m_nBytes; }
    // The digests of the bytes so far, in lower-case hexadecimal.
    [[nodiscard]] FileChecksums Result() const;
    // True when every digest `expected` gives equals this one's (without regard to case).
    [[nodiscard]] bool Matches(const FileChecksums& expected) const;

private:
    struct Context {
        void operator()(evp_md_ctx_st* context) const;
    };
    using ContextPtr = std::unique_ptr<evp_md_ctx_st, Context>;

    ContextPtr m_md5;  // null when the digest is not expected
    ContextPtr m_sha1;
    int64_t m_nBytes = 0;
};

}  // namespace vantrel
