/*
 * Checks the base64, MD5, AES and HMAC-SHA256 code against published test vectors, then against
 * the edge cases its callers meet. Those are input that breaks off, output written over the input,
 * missing keys, and lengths that are no multiple of a block. Binary values are written as hex text
 * and turned into bytes by a helper, and base64 results pass through a second helper that keeps
 * only the bytes reported as decoded. One test near the end joins base64 and AES in the way a
 * stored value is read.
 */
#include "core/codec/AesDecryptor.h"
#include "core/codec/Base64.h"
#include "core/codec/HmacSha256.h"
#include "core/codec/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Reads two digits at a time, so "ff" gives one byte of 255. A single digit left at the end is
// dropped, and std::stoi throws if a pair does not start with a hex digit.
std::vector<unsigned char> fromHex(const std::string& hex)
{
    std::vector<unsigned char> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::string decodeAll(const std::string& text)
{
    // The extra byte keeps the buffer from being empty for an empty text. The fill of 0xAA makes a
    // byte that was counted but not written show up, where a zero could pass unnoticed.
    std::vector<unsigned char> buffer(text.size() * 3 / 4 + 1, 0xAA);
    const std::size_t n = base64Decode(text, buffer.data());
    return std::string(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace

// ---------------------------------------------------------------------------
// base64

struct Base64Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
constexpr Base64Vector kRfc4648Vectors[] = {
    {"", ""},
    {"f", "Zg=="},
    {"fo", "Zm8="},
    {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="},
    {"fooba", "Zm9vYmE="},
    {"foobar", "Zm9vYmFy"},
};

TEST(Base64, EncodesRfc4648Vectors)
{
    for (const auto& v : kRfc4648Vectors)
        EXPECT_EQ(base64Encode(v.plain, std::strlen(v.plain)), v.encoded) << v.plain;
}

TEST(Base64, DecodesRfc4648Vectors)
{
    for (const auto& v : kRfc4648Vectors)
        EXPECT_EQ(decodeAll(v.encoded), v.plain) << v.encoded;
}

TEST(Base64, RoundTripsEveryByteValueAtEveryTailLength)
{
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    // The lengths leave 1, 2, 0 and 1 bytes after the last whole group of three, which covers each
    // form of padding. The length 256 takes in all byte values.
    for (std::size_t len : {253u, 254u, 255u, 256u}) {
        const std::string part = bytes.substr(0, len);
        const std::string text = base64Encode(part.data(), part.size());
        // Rounds up to whole groups of four characters: 253 bytes give 85 groups and 340
        // characters, 256 bytes give 86 groups and 344.
        EXPECT_EQ(text.size(), (len + 2) / 3 * 4);
        EXPECT_EQ(text.find('\n'), std::string::npos);
        EXPECT_EQ(decodeAll(text), part) << len;
    }
}

// The decoded field holds what was complete before the stop. Two characters carry 12 bits and
// still yield a byte, so "Zm" gives "f", while a single character has only 6 bits and yields none.
struct Base64BadInput {
    const char* name;
    const char* text;
    const char* decoded;
};

// Decoding stops at the first character outside the alphabet and reports nothing.
constexpr Base64BadInput kBadInputs[] = {
    {"line break after first group", "Zm9v\nYmFy", "foo"},
    {"blank after first group", "Zm9v YmFy", "foo"},
    {"foreign character", "Zm9v*YmFy", "foo"},
    {"padding in the middle", "Zg==Zm9v", "f"},
    {"leading padding", "=Zm9v", ""},
    {"lone trailing character", "Zm9vY", "foo"},
    {"single character", "Z", ""},
    {"url-safe alphabet is foreign", "-_8=", ""},
    {"high byte", "Zm\xc3\xa9v", "f"},
    {"empty", "", ""},
};

TEST(Base64, BadInputStopsDecoding)
{
    for (const auto& c : kBadInputs)
        EXPECT_EQ(decodeAll(c.text), std::string(c.decoded)) << c.name;
}

TEST(Base64, DecodeWritesNoMoreThanThreeQuartersOfTheLength)
{
    // A guard byte right after the promised capacity must survive.
    for (const char* text : {"Zm9vYmFy", "Zm9vYmE", "Zm9vYm", "QUJD\n", "QQ"}) {
        // The division rounds down, so "Zm9vYmE" with 7 characters may fill 5 bytes and "QQ" with
        // 2 may fill 1. The buffer is one byte longer to hold the guard.
        const std::size_t capacity = std::strlen(text) * 3 / 4;
        std::vector<unsigned char> buffer(capacity + 1, 0x5A);
        base64Decode(text, buffer.data());
        EXPECT_EQ(buffer[capacity], 0x5A) << text;
    }
}

TEST(Base64, DecodeToStringPadsWithZerosToFixedLength)
{
    std::string out = "junk that must go";
    // The result has length * 3 / 4 + 1 bytes whatever was decoded, and the old content is gone: 4
    // characters give 4 bytes, here "A" and three zeros. The expected strings are built with an
    // explicit length, since a plain literal would end at its first zero.
    base64DecodeToString("QQ==", out);
    EXPECT_EQ(out, std::string("A\0\0\0", 4));

    base64DecodeToString("Zm9vYmFy", out);
    EXPECT_EQ(out, std::string("foobar\0", 7));

    base64DecodeToString("", out);
    EXPECT_EQ(out, std::string("\0", 1));

    // The same rule holds when decoding stops early: 9 characters give 7 bytes, three decoded and
    // four zeros.
    EXPECT_EQ(base64Decode(std::string_view("Zm9v\nYmFy")), std::string("foo\0\0\0\0", 7));
}

TEST(Base64, DecodeToStringInPlace)
{
    std::string text = "Zm9vYmE=";
    // Input and output are one string here, so the function must not clear or resize the output
    // before it has finished reading the text.
    base64DecodeToString(text, text);
    EXPECT_EQ(text, std::string("fooba\0\0", 7));
}

// ---------------------------------------------------------------------------
// MD5

struct Md5Vector {
    const char* text;
    const char* digest;
};

// RFC 1321, appendix A.5.
constexpr Md5Vector kRfc1321Suite[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, Rfc1321TestSuite)
{
    for (const auto& v : kRfc1321Suite)
        EXPECT_EQ(md5Hex(v.text), v.digest) << '"' << v.text << '"';
}

TEST(Md5, PiecewiseUpdatesMatchOneShot)
{
    // Entry 6 is the text of 80 digits. It is longer than one 64-byte MD5 block, so the state has
    // to carry over from one block to the next.
    const std::string text = kRfc1321Suite[6].text;
    // The sizes 63, 64 and 65 stop just short of a block, fill it exactly and run over it. The
    // last piece may be shorter: with 7 bytes at a time, 3 remain after 77.
    for (std::size_t piece : {1u, 7u, 63u, 64u, 65u}) {
        Md5 md5;
        for (std::size_t i = 0; i < text.size(); i += piece)
            md5.update(text.data() + i, std::min(piece, text.size() - i));
        md5.finalize();
        EXPECT_EQ(md5.hexDigest(), kRfc1321Suite[6].digest) << piece;
    }
}

TEST(Md5, DigestOnlyAfterFinalizeAndFinalizeOnce)
{
    Md5 md5;
    md5.update("abc", 3);
    // Before finalize there is no digest, and the empty text says so.
    EXPECT_EQ(md5.hexDigest(), "");
    md5.finalize();
    EXPECT_EQ(md5.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // After finalize the object is closed: further input and a second finalize leave the digest of
    // "abc" as it was. A new hash needs a new Md5.
    md5.update("more", 4);
    md5.finalize();
    EXPECT_EQ(md5.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, HashesEmbeddedZeroBytes)
{
    // Every byte counts, zeros included: a text cut at its first zero would hash as "a".
    EXPECT_EQ(md5Hex(std::string("a\0b", 3)), "70350f6027bce3713f6b76473084309b");
}

// ---------------------------------------------------------------------------
// AES

struct AesBlockVector {
    // Key length in bits, as setKey takes it. The hex text of the key has a quarter as many
    // digits.
    int bits;
    const char* key;
    const char* cipher;
};

// FIPS-197, appendix C: all three decipher to 00112233445566778899aabbccddeeff.
constexpr AesBlockVector kFips197Vectors[] = {
    {128, "000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {192, "000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {256, "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "8ea2b7ca516745bfeafc49904b496089"},
};

TEST(AesDecryptor, Fips197InverseCipher)
{
    const auto plain = fromHex("00112233445566778899aabbccddeeff");
    for (const auto& v : kFips197Vectors) {
        AesDecryptor aes;
        // The key bytes are a temporary that ends with this statement, so setKey must have taken
        // all it needs from them when it returns.
        ASSERT_EQ(aes.setKey(fromHex(v.key).data(), v.bits), 0);
        // The number of rounds follows from the key length: 128 / 32 + 6 is 10, and 192 and 256
        // bits give 12 and 14.
        EXPECT_EQ(aes.rounds(), v.bits / 32 + 6);
        auto block = fromHex(v.cipher);
        std::vector<unsigned char> out(16);
        ASSERT_TRUE(aes.decryptBlock(block.data(), out.data()));
        EXPECT_EQ(out, plain) << v.bits;
        // In place.
        ASSERT_TRUE(aes.decryptBlock(block.data(), block.data()));
        EXPECT_EQ(block, plain) << v.bits;
    }
}

struct AesCbcVector {
    int bits;
    const char* key;
    const char* cipher;
};

// NIST SP 800-38A, F.2.2 / F.2.4 / F.2.6 (CBC decrypt).
constexpr char kSp80038aIv[] = "000102030405060708090a0b0c0d0e0f";
// The two literals join into 128 digits, that is 64 bytes or four blocks. More than one block is
// needed to test that each is chained to the one before.
constexpr char kSp80038aPlain[] = "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                  "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
constexpr AesCbcVector kSp80038aVectors[] = {
    {128, "2b7e151628aed2a6abf7158809cf4f3c",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
     "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7"},
    {192, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
     "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"
     "571b242012fb7ae07fa9baac3df102e008b0e27988598881d920a9e64f5615cd"},
    {256, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
     "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b"},
};

TEST(AesDecryptor, Sp80038aCbcDecrypt)
{
    const auto iv = fromHex(kSp80038aIv);
    const auto plain = fromHex(kSp80038aPlain);
    for (const auto& v : kSp80038aVectors) {
        AesDecryptor aes;
        ASSERT_EQ(aes.setKey(fromHex(v.key).data(), v.bits), 0);
        const auto cipher = fromHex(v.cipher);
        std::vector<unsigned char> out(cipher.size());
        ASSERT_TRUE(aes.decryptCbc(cipher.data(), out.data(), cipher.size(), iv.data()));
        EXPECT_EQ(out, plain) << v.bits;

        // In CBC each block is combined with the cipher block before it. Working in place
        // overwrites that block, so the decryptor has to save it first, or the output would be
        // wrong from the second block on.
        auto inPlace = cipher;
        ASSERT_TRUE(aes.decryptCbc(inPlace.data(), inPlace.data(), inPlace.size(), iv.data()));
        EXPECT_EQ(inPlace, plain) << v.bits << " in place";
    }
}

TEST(AesDecryptor, CbcLeavesTrailingPartialBlockAsCopied)
{
    const auto& v = kSp80038aVectors[0];
    AesDecryptor aes;
    ASSERT_EQ(aes.setKey(fromHex(v.key).data(), v.bits), 0);
    auto buffer = fromHex(v.cipher);
    buffer.resize(20); // one whole block and 4 trailing bytes
    // Copied before the call, because the buffer is deciphered in place and would no longer hold
    // the original bytes for comparison.
    const std::vector<unsigned char> tail(buffer.begin() + 16, buffer.end());
    ASSERT_TRUE(aes.decryptCbc(buffer.data(), buffer.data(), buffer.size(), fromHex(kSp80038aIv).data()));
    const auto plain = fromHex(kSp80038aPlain);
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.begin() + 16),
              std::vector<unsigned char>(plain.begin(), plain.begin() + 16));
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin() + 16, buffer.end()), tail);

    // Shorter than a block: nothing is deciphered, the copy still happens.
    const std::vector<unsigned char> shortIn = {1, 2, 3, 4, 5};
    std::vector<unsigned char> shortOut(5, 0);
    ASSERT_TRUE(aes.decryptCbc(shortIn.data(), shortOut.data(), shortIn.size(), fromHex(kSp80038aIv).data()));
    EXPECT_EQ(shortOut, shortIn);
}

TEST(AesDecryptor, CbcDoesNotStripPadding)
{
    // "abc" followed by thirteen 0x0d bytes (valid PKCS#7 padding), enciphered with a zero IV.
    AesDecryptor aes;
    ASSERT_EQ(aes.setKey(fromHex("2b7e151628aed2a6abf7158809cf4f3c").data(), 128), 0);
    const auto cipher = fromHex("0da7d34a2c0c32bd408e96dbd66f3ffe");
    const std::vector<unsigned char> zeroIv(16, 0);
    std::vector<unsigned char> out(16);
    ASSERT_TRUE(aes.decryptCbc(cipher.data(), out.data(), out.size(), zeroIv.data()));
    std::vector<unsigned char> expected = {'a', 'b', 'c'};
    // Fills the 13 bytes after "abc" with 0x0d, which is 13. They stay in the output, so removing
    // the padding is up to the caller.
    expected.resize(16, 0x0d);
    EXPECT_EQ(out, expected);
}

TEST(AesDecryptor, RejectsOtherKeyLengthsAndKeepsTheKey)
{
    const auto key = fromHex(kFips197Vectors[0].key);
    AesDecryptor aes;
    // A refused length returns 1, where success returns 0. The round count stays 0, which also
    // stands for having no key.
    for (int bits : {0, 64, 127, 129, 512})
        EXPECT_EQ(aes.setKey(key.data(), bits), 1) << bits;
    EXPECT_EQ(aes.rounds(), 0);

    ASSERT_EQ(aes.setKey(key.data(), 128), 0);
    // A refused key must not disturb the one in use. Both the 10 rounds and the correct block
    // below show that the 128-bit key still works.
    EXPECT_EQ(aes.setKey(key.data(), 64), 1);
    EXPECT_EQ(aes.rounds(), 10);
    auto block = fromHex(kFips197Vectors[0].cipher);
    ASSERT_TRUE(aes.decryptBlock(block.data(), block.data()));
    EXPECT_EQ(block, fromHex("00112233445566778899aabbccddeeff"));
}

TEST(AesDecryptor, WithoutKeyRefusesAndLeavesTheCopy)
{
    AesDecryptor aes;
    const std::vector<unsigned char> in(32, 0x11);
    std::vector<unsigned char> out(32, 0);
    const std::vector<unsigned char> iv(16, 0);
    // Without a key the CBC call returns false, but the input has already been copied to the
    // output. A caller must check the result, since the buffer then holds cipher text.
    EXPECT_FALSE(aes.decryptCbc(in.data(), out.data(), in.size(), iv.data()));
    EXPECT_EQ(out, in);
    std::vector<unsigned char> block(16, 0x22);
    // The single-block call differs: it refuses before writing, so the output keeps its 0x22
    // bytes.
    EXPECT_FALSE(aes.decryptBlock(in.data(), block.data()));
    EXPECT_EQ(block, std::vector<unsigned char>(16, 0x22));
}

TEST(AesDecryptor, DecipherLikeTheConfigStore)
{
    // base64 into a zero-filled buffer of N + 1 bytes, decipher N bytes in place with a zero IV,
    // read up to the first zero byte.
    const std::string text = "9uUMjjCbV/nafCDR8mX1AJAqndGKw2eqIYT6GD1XJUQ=";
    std::string buffer;
    base64DecodeToString(text, buffer);
    // The 44 characters give 33, although only 32 bytes are encoded. The call therefore covers two
    // whole blocks and one spare zero byte, which is left alone as a partial block.
    const std::size_t n = text.size() * 3 / 4;
    ASSERT_EQ(buffer.size(), n + 1);
    AesDecryptor aes;
    ASSERT_EQ(aes.setKey(fromHex("2b7e151628aed2a6abf7158809cf4f3c").data(), 128), 0);
    const std::vector<unsigned char> zeroIv(16, 0);
    auto* bytes = reinterpret_cast<unsigned char*>(buffer.data());
    ASSERT_TRUE(aes.decryptCbc(bytes, bytes, n, zeroIv.data()));
    // Going through c_str() ends the text at the first zero byte, so whatever follows the 21
    // characters in the buffer is not compared.
    EXPECT_EQ(std::string(buffer.c_str()), "sv=2019&sig=Abc/+x%3D");
}

TEST(HmacSha256, Rfc4231Vectors)
{
    // The key and message are std::string, so they carry their length and may hold any byte; the
    // expected digest is hex text.
    struct Case {
        std::string key;
        std::string message;
        const char* hex;
    } cases[] = {
        {std::string(20, '\x0b'), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?", "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        // a key longer than the block is hashed first
        {std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
    };
    for (const Case& c : cases) {
        const std::string digest = hmacSha256(c.key, c.message);
        std::string hex;
        // The digest is raw bytes. Reading them as unsigned matters: where char is signed, 0xb0
        // would be extended and printed as ffffffb0 instead of b0.
        for (unsigned char byte : digest) {
            // Room for two digits and the terminating zero that snprintf writes.
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02x", byte);
            hex += pair;
        }
        EXPECT_EQ(hex, c.hex) << c.message;
    }
}
