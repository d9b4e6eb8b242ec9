#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

// One MD5 computation (RFC 1321) over bytes fed in pieces.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    // Adds input; ignored once finalized.
    void update(const void* bytes, std::size_t length);
    // Pads and completes the digest; later calls do nothing.
    void finalize();
    // The digest as 32 lowercase hexadecimal digits; "" before finalize.
    std::string hexDigest() const;

private:
    struct Context;
    std::unique_ptr<Context> m_context;
    std::array<unsigned char, 16> m_digest{};
    bool m_finalized = false;
};

// The MD5 digest of the text's bytes as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view text);
