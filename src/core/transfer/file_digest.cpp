/*
 * Computes MD5 and SHA-1 through OpenSSL EVP contexts, with one context for each digest expected.
 * The contexts are fed either by Update as bytes arrive or by HashFile from a file already
 * written. m_nBytes counts the bytes fed since the last Reset. Result finalizes copies of the
 * contexts, so checking a digest leaves hashing open for more bytes. Matches compares without
 * regard to case and ignores any digest not expected.
 */
#include "core/transfer/file_digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "core/text/ascii_text.h"

namespace vantrel {

namespace {

std::string Hex(const unsigned char* bytes, unsigned int size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < size; ++i) {
        // Each byte becomes two characters, high half first: 0x3f gives "3f".
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// The digest so far, leaving the context as it is; empty for no context or a failure.
std::string DigestOf(EVP_MD_CTX* context) {
    if (context == nullptr) return {};
    // Finalizing a copy leaves the original context able to take further Update calls.
    EVP_MD_CTX* copy = EVP_MD_CTX_new();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    // A failed allocation, copy or final step yields an empty digest, which never matches a
    // non-empty expected one.
    const bool done = copy != nullptr && EVP_MD_CTX_copy_ex(copy, context) == 1 &&
                      EVP_DigestFinal_ex(copy, digest.data(), &size) == 1;
    EVP_MD_CTX_free(copy);
    return done ? Hex(digest.data(), size) : std::string();
}

// An expected digest matches when it is not given or equals the computed one in any case.
bool SameDigest(const std::string& expected, const std::string& actual) {
    return expected.empty() || SameAsciiNoCase(expected, actual);
}

}  // namespace

void FileDigest::Context::operator()(evp_md_ctx_st* context) const {
    EVP_MD_CTX_free(context);
}

FileDigest::FileDigest(const FileChecksums& expected) {
    // A digest that is not expected gets no context. Reset and Update skip the null context, and
    // DigestOf returns an empty digest for it.
    if (!expected.strMd5.empty()) m_md5.reset(EVP_MD_CTX_new());
    if (!expected.strSha1.empty()) m_sha1.reset(EVP_MD_CTX_new());
    Reset();
}

FileDigest::~FileDigest() = default;

void FileDigest::Reset() {
    m_nBytes = 0;
    if (m_md5) EVP_DigestInit_ex(m_md5.get(), EVP_md5(), nullptr);
    if (m_sha1) EVP_DigestInit_ex(m_sha1.get(), EVP_sha1(), nullptr);
}

void FileDigest::Update(const char* data, size_t size) {
    m_nBytes += static_cast<int64_t>(size);
    if (m_md5) EVP_DigestUpdate(m_md5.get(), data, size);
    if (m_sha1) EVP_DigestUpdate(m_sha1.get(), data, size);
}

bool FileDigest::HashFile(const std::string& path, int64_t bytes) {
    Reset();
    std::ifstream file(path, std::ios::binary);
    std::array<char, 1 << 16> piece{};
    // The loop ends at end of file or on a read error, but gcount still counts a last short read.
    // With bytes 100000 and a file of 70000, the second read gets 4464 bytes, so m_nBytes ends at
    // 70000 and the call returns false.
    while (file && m_nBytes < bytes) {
        const auto want = static_cast<std::streamsize>(
            std::min<int64_t>(static_cast<int64_t>(piece.size()), bytes - m_nBytes));
        file.read(piece.data(), want);
        Update(piece.data(), static_cast<size_t>(file.gcount()));
    }
    return m_nBytes == bytes;
}

FileChecksums FileDigest::Result() const {
    FileChecksums result;
    result.strMd5 = DigestOf(m_md5.get());
    result.strSha1 = DigestOf(m_sha1.get());
    return result;
}

bool FileDigest::Matches(const FileChecksums& expected) const {
    const FileChecksums actual = Result();
    return SameDigest(expected.strMd5, actual.strMd5) &&
           SameDigest(expected.strSha1, actual.strSha1);
}

}  // namespace vantrel
