#include "core/codec/Md5.h"

#include "core/text/OfUtils.h"

#include <openssl/evp.h>

struct Md5::Context {
    EVP_MD_CTX* ctx = nullptr;
    ~Context() { EVP_MD_CTX_free(ctx); }
};

Md5::Md5() : m_context(std::make_unique<Context>())
{
    m_context->ctx = EVP_MD_CTX_new();
    if (!m_context->ctx || EVP_DigestInit_ex(m_context->ctx, EVP_md5(), nullptr) != 1) {
        ofLog(OF_ERROR, "Md5: the MD5 digest is not available from libcrypto");
        m_failed = true;
    }
}

Md5::~Md5() = default;

void Md5::update(const void* bytes, std::size_t length)
{
    if (m_finalized || m_failed || length == 0 || !bytes)
        return;
    if (EVP_DigestUpdate(m_context->ctx, bytes, length) != 1) {
        ofLog(OF_ERROR, "Md5: digest update of %zu bytes failed", length);
        m_failed = true;
    }
}

void Md5::finalize()
{
    if (m_finalized)
        return;
    m_finalized = true;
    if (m_failed)
        return;
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(m_context->ctx, m_digest.data(), &size) != 1 || size != m_digest.size()) {
        ofLog(OF_ERROR, "Md5: digest finalization failed");
        m_failed = true;
    }
}

std::string Md5::hexDigest() const
{
    if (!m_finalized || m_failed)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(32);
    for (unsigned char b : m_digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string md5Hex(std::string_view text)
{
    Md5 md5;
    md5.update(text.data(), text.size());
    md5.finalize();
    return md5.hexDigest();
}
