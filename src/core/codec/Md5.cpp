/*
 * Wraps nettle's MD5 state so that input can arrive in pieces: update feeds it, finalize stores
 * the digest, and hexDigest formats that stored copy.
 */
#include "core/codec/Md5.h"

#include <nettle/md5.h>

#include <cstring>

struct Md5::Context {
    md5_ctx ctx;
    Context() { md5_init(&ctx); }
    ~Context() { explicit_bzero(&ctx, sizeof ctx); }
};

Md5::Md5() : m_context(std::make_unique<Context>())
{
}

// Defined here because unique_ptr needs the complete Context to delete it.
Md5::~Md5() = default;

void Md5::update(const void* bytes, std::size_t length)
{
    if (m_finalized || length == 0 || !bytes)
        return;
    md5_update(&m_context->ctx, length, static_cast<const uint8_t*>(bytes));
}

void Md5::finalize()
{
    if (m_finalized)
        return;
    // md5_digest resets the context, so a second run would overwrite the digest with that of empty
    // input.
    m_finalized = true;
    static_assert(sizeof m_digest == MD5_DIGEST_SIZE);
    md5_digest(&m_context->ctx, m_digest.size(), m_digest.data());
}

std::string Md5::hexDigest() const
{
    if (!m_finalized)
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
