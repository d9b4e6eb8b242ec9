#!/usr/bin/env python3
"""Prints the enciphered table signatures that the configuration defaults carry.

Each signature is a table-service shared access signature (a query text that begins
with "?") for one cloud table of the local storage emulator's public development
account. It is zero-padded to whole 16-byte blocks, enciphered with AES-128-CBC under
the shared 16-character key and a zero initialisation vector (Nettle's AES, the library the
game deciphers with), and written as base64, which is the form Config::getDecrypted reads.

usage: make_cloud_signatures.py [shared-key]
"""
import base64
import ctypes
import ctypes.util
import hashlib
import hmac
import sys

DEFAULT_SHARED_KEY = "Vy0rn#Elem3nts!6"
ACCOUNT = "devstoreaccount1"
# The emulator's published development key; it opens nothing but a local emulator.
ACCOUNT_KEY = "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw=="
VERSION = "2019-02-02"
PERMISSIONS = "raud"
EXPIRY = "2099-12-31T23:59:59Z"
TABLES = ["VimbleYornDebugSaves", "VimbleYornFacebookSaves"]


def table_sas(table):
    resource = "/table/%s/%s" % (ACCOUNT, table.lower())
    # permissions, start, expiry, resource, identifier, IP, protocol, version, and the
    # four partition and row key bounds
    fields = [PERMISSIONS, "", EXPIRY, resource, "", "", "", VERSION, "", "", "", ""]
    digest = hmac.new(base64.b64decode(ACCOUNT_KEY), "\n".join(fields).encode(), hashlib.sha256).digest()
    sig = base64.b64encode(digest).decode()
    sig = sig.replace("+", "%2B").replace("/", "%2F").replace("=", "%3D")
    return "?sv=%s&tn=%s&sp=%s&se=%s&sig=%s" % (VERSION, table, PERMISSIONS, EXPIRY.replace(":", "%3A"), sig)


def nettle():
    name = ctypes.util.find_library("nettle")
    if name is None:
        sys.exit("libnettle is missing (Debian package nettle-dev)")
    lib = ctypes.CDLL(name)
    lib.nettle_aes128_set_encrypt_key.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    lib.nettle_aes128_set_encrypt_key.restype = None
    lib.nettle_cbc_encrypt.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t, ctypes.c_char_p,
                                       ctypes.c_size_t, ctypes.c_char_p, ctypes.c_char_p]
    lib.nettle_cbc_encrypt.restype = None
    return lib


def encipher(text, key):
    data = text.encode()
    data += b"\0" * (-len(data) % 16)
    lib = nettle()
    # struct aes128_ctx is 176 bytes; a larger buffer leaves room to spare.
    ctx = ctypes.create_string_buffer(512)
    lib.nettle_aes128_set_encrypt_key(ctx, key.encode())
    iv = ctypes.create_string_buffer(16)
    out = ctypes.create_string_buffer(len(data))
    lib.nettle_cbc_encrypt(ctx, lib.nettle_aes128_encrypt, 16, iv, len(data), out, data)
    return base64.b64encode(out.raw).decode()


def main():
    key = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SHARED_KEY
    if len(key.encode()) != 16:
        sys.exit("the shared key must be 16 bytes")
    for table in TABLES:
        print("%s %s" % (table, encipher(table_sas(table), key)))


if __name__ == "__main__":
    main()
