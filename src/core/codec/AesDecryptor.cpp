#include "core/codec/AesDecryptor.h"

#include "core/text/OfUtils.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>

namespace {

struct CipherCtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

const EVP_CIPHER* cipherFor(int bits, bool cbc)
{
    switch (bits) {
    case 128:
        return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
    case 192:
        return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
    case 256:
        return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
    default:
        return nullptr;
    }
}

} // namespace

AesDecryptor::~AesDecryptor()
{
    OPENSSL_cleanse(m_key.data(), m_key.size());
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
    OPENSSL_cleanse(m_key.data(), m_key.size());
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
    if (in != out)
        std::memmove(out, in, length);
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
    std::unique_ptr<EVP_CIPHER_CTX, CipherCtxDeleter> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), cipherFor(m_keyBits, cbc), nullptr, m_key.data(), iv) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
        ofLog(OF_ERROR, "AesDecryptor: libcrypto refused the %d-bit AES setup", m_keyBits);
        return false;
    }
    std::size_t done = 0;
    while (done < length) {
        // EVP counts in int; keep each step a whole number of blocks.
        const std::size_t step = std::min<std::size_t>(length - done, INT_MAX - INT_MAX % kBlockSize);
        int produced = 0;
        if (EVP_DecryptUpdate(ctx.get(), out + done, &produced, in + done, static_cast<int>(step)) != 1 ||
            static_cast<std::size_t>(produced) != step) {
            ofLog(OF_ERROR, "AesDecryptor: AES decryption of %zu bytes failed", length);
            return false;
        }
        done += step;
    }
    int tail = 0;
    unsigned char scratch[kBlockSize];
    if (EVP_DecryptFinal_ex(ctx.get(), scratch, &tail) != 1 || tail != 0) {
        ofLog(OF_ERROR, "AesDecryptor: AES decryption of %zu bytes failed", length);
        return false;
    }
    return true;
}
