/*
 * Computes the digest in one pass over a context local to the call, so calls share no state and
 * the result may contain zero bytes.
 */
#include "core/codec/HmacSha256.h"

#include <nettle/hmac.h>

std::string hmacSha256(std::string_view key, std::string_view message)
{
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, key.size(), reinterpret_cast<const std::uint8_t*>(key.data()));
    hmac_sha256_update(&context, message.size(), reinterpret_cast<const std::uint8_t*>(message.data()));
    std::string digest(SHA256_DIGEST_SIZE, '\0');
    hmac_sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<std::uint8_t*>(digest.data()));
    return digest;
}
