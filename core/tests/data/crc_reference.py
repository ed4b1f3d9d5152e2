#!/usr/bin/python3
"""Reference CRCs for CrcTest.cpp from python3-crcmod.

For each parameter set and each input, one line: the set's name, the input in hex ("-" for none) and
the CRC in hex. crcmod's initial value is the register's start XORed with the final XOR.
"""

import crcmod
import crcmod.predefined

SETS = {
    "kermit": crcmod.predefined.mkPredefinedCrcFun("kermit"),
    "x-25": crcmod.predefined.mkPredefinedCrcFun("x-25"),
    "ccitt-false": crcmod.predefined.mkPredefinedCrcFun("crc-ccitt-false"),
    "xmodem": crcmod.predefined.mkPredefinedCrcFun("xmodem"),
    "crc-32": crcmod.predefined.mkPredefinedCrcFun("crc-32"),
    "crc-32-zero": crcmod.mkCrcFun(0x104C11DB7, initCrc=0, rev=True, xorOut=0),
}

INPUTS = [
    b"",
    b"123456789",
    b"\x00",
    b"\xff",
    bytes(range(256)),
    b"$PHOCT,01,123456.789,T,123.456,T,-1.25,T,2.5,E,0.123,I",
    bytes([0xAA, 0x55] * 37),
    # Lengths of every remainder by four, the engine taking four bytes per step.
    b"\x7e\x81\x3c",
    bytes((7 * k + 3) & 0xFF for k in range(1027)),
]

for name, crc in SETS.items():
    for data in INPUTS:
        print(name, data.hex() or "-", format(crc(data), "x"))
