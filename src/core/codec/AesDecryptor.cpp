/*
 * Decrypts AES data through nettle, one block at a time or as a CBC chain. setKey stores the raw
 * key and a round count, and that count doubles as the "key is set" flag. Both decrypt methods
 * hand whole blocks to run, which expands the key afresh on each call, so no expanded key outlives
 * a call.
 */
#include "core/codec/AesDecryptor.h"

#include "core/text/OfUtils.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>
#include <nettle/nettle-meta.h>

#include <cstring>

namespace {

// The expanded decryption key for one call; wiped when it goes.
class DecryptSchedule {
public:
    // Any bit count other than 256 or 192 selects AES-128; setKey lets no other length than the
    // three reach this point.
    DecryptSchedule(int bits, const unsigned char* key)
        : m_cipher(bits == 256   ? &nettle_aes256
                   : bits == 192 ? &nettle_aes192
                                 : &nettle_aes128)
    {
        m_cipher->set_decrypt_key(&m_context, key);
    }
    ~DecryptSchedule() { explicit_bzero(&m_context, sizeof m_context); }
    DecryptSchedule(const DecryptSchedule&) = delete;
    DecryptSchedule& operator=(const DecryptSchedule&) = delete;

    const void* context() const { return &m_context; }
    nettle_cipher_func* decrypt() const { return m_cipher->decrypt; }

private:
    const nettle_cipher* m_cipher;
    // Room for the largest schedule of the three.
    union {
        aes128_ctx k128;
        aes192_ctx k192;
        aes256_ctx k256;
    } m_context;
};

static_assert(AES_BLOCK_SIZE == AesDecryptor::kBlockSize);

} // namespace

AesDecryptor::~AesDecryptor()
{
    explicit_bzero(m_key.data(), m_key.size());
}

int AesDecryptor::setKey(const unsigned char* key, int bits)
{
    int rounds = 0;
    switch (bits) {
    case 128:
        rounds = 10;
        break;
    case 192:
        rounds = 12;
        break;
    case 256:
        rounds = 14;
        break;
    default:
        ofLog(OF_ERROR, "AesDecryptor: key length of %d bits is not 128, 192 or 256", bits);
        return 1;
    }
    if (!key) {
        ofLog(OF_ERROR, "AesDecryptor: no key bytes given");
        return 1;
    }
    // Clears all 32 bytes first, since a shorter key would leave the tail of a longer old one
    // behind: 128 bits overwrite just the first 16.
    explicit_bzero(m_key.data(), m_key.size());
    std::memcpy(m_key.data(), key, static_cast<std::size_t>(bits / 8));
    m_keyBits = bits;
    m_rounds = rounds;
    return 0;
}

bool AesDecryptor::decryptBlock(const unsigned char* in, unsigned char* out) const
{
    return run(false, in, out, kBlockSize, nullptr);
}

bool AesDecryptor::decryptCbc(const unsigned char* in, unsigned char* out, std::size_t length,
                              const unsigned char* iv) const
{
    if (length == 0)
        return m_rounds != 0;
    if (!in || !out || !iv)
        return false;
    // The copy carries the trailing partial block into out; memmove also allows the two buffers to
    // overlap.
    if (in != out)
        std::memmove(out, in, length);
    // A length of 37 gives 37 - 5 = 32 bytes to decipher, and the last 5 stay as copied.
    const std::size_t whole = length - length % kBlockSize;
    if (whole == 0)
        return m_rounds != 0;
    // Deciphering in place from the copy keeps the chaining right when in == out.
    return run(true, out, out, whole, iv);
}

bool AesDecryptor::run(bool cbc, const unsigned char* in, unsigned char* out, std::size_t length,
                       const unsigned char* iv) const
{
    if (m_rounds == 0) {
        ofLog(OF_ERROR, "AesDecryptor: decryption asked for before a key was set");
        return false;
    }
    if (!in || !out)
        return false;
    const DecryptSchedule schedule(m_keyBits, m_key.data());
    if (!cbc) {
        schedule.decrypt()(schedule.context(), length, out, in);
        return true;
    }
    // cbc_decrypt advances the chaining value it is given; the caller's IV stays as it was.
    unsigned char chain[kBlockSize];
    std::memcpy(chain, iv, kBlockSize);
    cbc_decrypt(schedule.context(), schedule.decrypt(), kBlockSize, chain, length, out, in);
    return true;
}
