#!/usr/bin/env python3
"""Packs for the tests, made with Python's zipfile.

make_pack.py hostile OUT   a pack with art, a FILE_ID.DIZ, a member that is not
                           art, an encrypted member, one named ../x.ans, one that
                           unpacks 1000 times its size, one over 4 MiB and one
                           whose stored bytes no longer match their CRC
make_pack.py many OUT N    N small art members
"""
import os
import random
import sys
import zipfile


def set_encrypted(data, name):
    """Sets bit 0 (encrypted) of the member's flags in its local and central headers."""
    data = bytearray(data)
    encoded = name.encode()
    for signature, flags_at, name_at in ((b"PK\x03\x04", 6, 30), (b"PK\x01\x02", 8, 46)):
        at = data.find(signature)
        while at >= 0:
            name_length = int.from_bytes(data[at + name_at - 4 : at + name_at - 2], "little")
            if bytes(data[at + name_at : at + name_at + name_length]) == encoded:
                data[at + flags_at] |= 1
            at = data.find(signature, at + 4)
    return bytes(data)


def hostile(out):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as pack:
        pack.writestr("b.ans", b"\x1b[44mB piece\r\n")
        pack.writestr("a.ANS", b"\x1b[42mA piece\r\n")
        pack.writestr("FILE_ID.DIZ", b"\x1b[1;33mD the pack's description\r\n")
        pack.writestr("readme.exe", b"MZ not art")
        pack.writestr("secret.ans", b"S hidden")
        pack.writestr("../x.ans", b"X a name that climbs out")
        pack.writestr("bomb.ans", b" " * (2 * 1024 * 1024))
        random.seed(7)
        pack.writestr("huge.bin", bytes(random.getrandbits(8) for _ in range(5 * 1024 * 1024)),
                      compress_type=zipfile.ZIP_STORED)
        pack.writestr("broken.ans", b"R this stored member is damaged", compress_type=zipfile.ZIP_STORED)
    with open(out, "rb") as f:
        data = set_encrypted(f.read(), "secret.ans")
    # One byte of the stored member changed: its CRC no longer matches.
    at = data.find(b"R this stored member")
    data = data[:at] + b"Q" + data[at + 1 :]
    with open(out, "wb") as f:
        f.write(data)


def many(out, count):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_STORED) as pack:
        for k in range(count):
            pack.writestr("p%05d.ans" % k, b"x")


if __name__ == "__main__":
    if sys.argv[1] == "hostile":
        hostile(sys.argv[2])
    else:
        many(sys.argv[2], int(sys.argv[3]))
