#pragma once

#include <array>
#include <cstddef>

// AES decryption (FIPS-197) of single blocks and in CBC mode.
class AesDecryptor {
public:
    static constexpr std::size_t kBlockSize = 16;

    AesDecryptor() = default;
    ~AesDecryptor();
    AesDecryptor(const AesDecryptor&) = delete;
    AesDecryptor& operator=(const AesDecryptor&) = delete;

    // Takes a 128-, 192- or 256-bit key and returns 0; returns 1 for any other
    // length and keeps the previous key.
    int setKey(const unsigned char* key, int bits);

    // One block of the inverse cipher; in and out may be the same. False (out
    // untouched) when no key is set.
    [[nodiscard]] bool decryptBlock(const unsigned char* in, unsigned char* out) const;

    // CBC decryption of the whole 16-byte blocks of the input; a trailing part
    // shorter than a block is copied as it is. No padding is checked or removed.
    // in and out may be the same buffer. False when no key is set (out then
    // holds a copy of the input).
    [[nodiscard]] bool decryptCbc(const unsigned char* in, unsigned char* out, std::size_t length,
                                  const unsigned char* iv) const;

    // 10, 12 or 14 once a key is set; 0 before.
    int rounds() const { return m_rounds; }

private:
    [[nodiscard]] bool run(bool cbc, const unsigned char* in, unsigned char* out, std::size_t length,
                           const unsigned char* iv) const;

    std::array<unsigned char, 32> m_key{};
    int m_keyBits = 0;
    int m_rounds = 0;
};
