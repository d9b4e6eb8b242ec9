#!/usr/bin/env python3
"""Makes the cloud-save tables in a local table-storage emulator (Azurite), so that the game's
cloud saves work on this machine. The requests are signed (SharedKeyLite) with the emulator's
published development account, the account the game's bundled table signatures are for.

usage: make_cloud_table.py http://127.0.0.1:PORT
Prints each table's answer: 201 made, 409 there already.
"""
import base64
import email.utils
import hashlib
import hmac
import sys
import urllib.error
import urllib.parse
import urllib.request

ACCOUNT = "devstoreaccount1"
# The emulator's published development key; it opens nothing but a local emulator.
ACCOUNT_KEY = "Eby8vdM02xNOcqFlqUwJPLlmEtlCDXJ1OUzFT50uSRZ6IFsuFq2UVErCz4I6tq/K1SZFPTOtr/KBHBeksoGMGw=="
TABLES = ["VimbleYornDebugSaves", "VimbleYornFacebookSaves"]


def make_table(address, table):
    date = email.utils.formatdate(usegmt=True)
    resource = "/%s/%s/Tables" % (ACCOUNT, ACCOUNT)
    digest = hmac.new(base64.b64decode(ACCOUNT_KEY), ("%s\n%s" % (date, resource)).encode(), hashlib.sha256)
    request = urllib.request.Request(
        address.rstrip("/") + "/" + ACCOUNT + "/Tables",
        data=('{"TableName":"%s"}' % table).encode(),
        method="POST",
        headers={
            "x-ms-date": date,
            "x-ms-version": "2019-02-02",
            "Accept": "application/json;odata=nometadata",
            "Content-Type": "application/json",
            "DataServiceVersion": "3.0;NetFx",
            "Authorization": "SharedKeyLite %s:%s" % (ACCOUNT, base64.b64encode(digest.digest()).decode()),
        },
    )
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status
    except urllib.error.HTTPError as error:
        return error.code


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip())
    address = sys.argv[1]
    host = urllib.parse.urlparse(address).hostname or ""
    if not address.startswith("http://") or host not in ("127.0.0.1", "localhost", "::1"):
        sys.exit("the emulator's address is http:// on loopback, for example http://127.0.0.1:10002")
    failed = False
    for table in TABLES:
        try:
            status = make_table(address, table)
        except OSError as error:
            sys.exit("no emulator answers at %s: %s" % (address, error))
        print("%s %d" % (table, status))
        failed = failed or status not in (201, 204, 409)
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
