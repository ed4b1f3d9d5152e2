#!/usr/bin/python3
"""Reference cases for the framework's Unicode and code-page conversions, from Python's own codecs.

Writes a binary stream to stdout that UnicodeReferenceTest.cpp reads and replays:
  header  b"VEKU", u8 name count, per name: u8 length + ASCII name
  record  u8 name index, u8 expected outcome (0 text, 1 utf_encoding_error, 2 unicode_plane_error,
          3 std::range_error), u32 input length, input, u32 output length, output
Strings travel as bytes: std::string as is, UTF-16 and UTF-32 as little-endian units.

The corpus: every code point (in chunks), every single byte and every two-byte sequence with a lead of
80 or above, structured three- to six-byte sequences around the boundaries of the UTF-8 forms, every
lone UTF-16 surrogate, broken surrogate pairs, values beyond 10FFFF and every byte for the code pages.

Where the framework deliberately differs from Python, the expectation follows the framework:
  - the UTF-8 readers drop zero characters;
  - utf8_to_utf32 accepts encoded surrogates (as Python's "surrogatepass" does) and well-formed four- to
    six-byte forms beyond 10FFFF, giving their value;
  - utf32_to_utf8 writes surrogate values as three-byte forms ("surrogatepass");
  - Windows-1252 maps the five bytes Python leaves undefined (81 8D 8F 90 9D) to the C1 control of the
    same value, and utf8_to_cp1252 drops characters the code page lacks instead of failing;
  - the error class follows the framework: values beyond 10FFFF and five- and six-byte forms are
    unicode_plane_error, surrogate values given to utf32_to_utf16 are unicode_plane_error, everything
    else that Python rejects is utf_encoding_error (std::range_error for ToUtf8 and FromUtf8).
"""

import codecs
import re
import struct
import sys

OK, UTF, PLANE, RANGE = 0, 1, 2, 3
GAPS = (0x81, 0x8D, 0x8F, 0x90, 0x9D)

NAMES = [
    "utf8_to_wide", "utf8_to_utf32", "utf8_to_latin1", "utf8_to_cp1252", "FromUtf8",
    "wide_to_utf8", "utf16_to_utf32", "ToUtf8",
    "utf32_to_utf8", "utf32_to_utf16",
    "latin1_to_utf8", "cp1252_to_wide", "cp1252_to_utf8",
]


class Failure(Exception):
    def __init__(self, kind):
        super().__init__(kind)
        self.kind = kind


def cp1252_gap_decode(error):
    return chr(error.object[error.start]), error.start + 1


codecs.register_error("vek-cp1252-decode", cp1252_gap_decode)
GAP_PATTERN = re.compile("([%s])" % "".join(map(chr, GAPS)))


def is_continuation(b):
    return 0x80 <= b <= 0xBF


def long_form(data, pos):
    """The value and length of a well-formed, shortest four- to six-byte form beyond 10FFFF at pos."""
    lead = data[pos]
    if 0xF0 <= lead <= 0xF7:
        length, value, minimum = 4, lead & 0x07, 0x110000
    elif 0xF8 <= lead <= 0xFB:
        length, value, minimum = 5, lead & 0x03, 0x200000
    elif 0xFC <= lead <= 0xFD:
        length, value, minimum = 6, lead & 0x01, 0x4000000
    else:
        return None
    tail = data[pos + 1:pos + length]
    if len(tail) != length - 1 or not all(is_continuation(b) for b in tail):
        return None
    for b in tail:
        value = (value << 6) | (b & 0x3F)
    return (value, length) if value >= minimum else None


def plane_form_at(data, pos):
    """Whether the strict reader raises unicode_plane_error for the form at pos (rather than a UTF error)."""
    lead = data[pos]
    if 0xF0 <= lead <= 0xF7:
        tail = data[pos + 1:pos + 4]
        if len(tail) == 3 and all(is_continuation(b) for b in tail):
            value = ((lead & 0x07) << 18) | ((tail[0] & 0x3F) << 12) | ((tail[1] & 0x3F) << 6) | (tail[2] & 0x3F)
            return value > 0x10FFFF
        return False
    length = 5 if 0xF8 <= lead <= 0xFB else 6 if 0xFC <= lead <= 0xFD else 0
    tail = data[pos + 1:pos + length]
    return length > 0 and len(tail) == length - 1 and all(is_continuation(b) for b in tail)


def decode_strict(data):
    """UTF-8 the strict way, as utf8_to_wide reads it; zero characters dropped."""
    try:
        return data.decode("utf-8").replace("\0", "")
    except UnicodeDecodeError as error:
        raise Failure(PLANE if plane_form_at(data, error.start) else UTF)


def utf16le(text):
    return text.encode("utf-16-le")


def utf8_to_wide(data):
    return utf16le(decode_strict(data))


def utf8_to_utf32(data):
    values, pos = [], 0
    while True:
        try:
            values.extend(map(ord, data[pos:].decode("utf-8", "surrogatepass")))
            break
        except UnicodeDecodeError as error:
            values.extend(map(ord, data[pos:pos + error.start].decode("utf-8", "surrogatepass")))
            form = long_form(data, pos + error.start)
            if form is None:
                raise Failure(UTF)
            values.append(form[0])
            pos += error.start + form[1]
    values = [v for v in values if v != 0]
    return struct.pack("<%dI" % len(values), *values)


def utf8_to_latin1(data):
    text = decode_strict(data)
    if any(ord(c) > 0xFF for c in text):
        raise Failure(UTF)
    return text.encode("latin-1")


def utf8_to_cp1252(data):
    # The gap characters go to their own byte; everything else Windows-1252 lacks is dropped.
    pieces = GAP_PATTERN.split(decode_strict(data))
    return b"".join(piece.encode("cp1252", "ignore") if k % 2 == 0 else piece.encode("latin-1")
                    for k, piece in enumerate(pieces))


def from_utf8(data):
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        raise Failure(RANGE)
    if any(ord(c) > 0xFFFF for c in text):
        raise Failure(RANGE)
    return utf16le(text)


def decode_utf16(data):
    try:
        return data.decode("utf-16-le")
    except UnicodeDecodeError:
        raise Failure(UTF)


def wide_to_utf8(data):
    return decode_utf16(data).encode("utf-8")


def utf16_to_utf32(data):
    return decode_utf16(data).encode("utf-32-le")


def to_utf8(data):
    units = struct.unpack("<%dH" % (len(data) // 2), data)
    if any(0xD800 <= u <= 0xDFFF for u in units):
        raise Failure(RANGE)
    return data.decode("utf-16-le").encode("utf-8")


def utf32_values(data):
    return struct.unpack("<%dI" % (len(data) // 4), data)


def utf32_to_utf8(data):
    values = utf32_values(data)
    if any(v > 0x10FFFF for v in values):
        raise Failure(PLANE)
    return "".join(map(chr, values)).encode("utf-8", "surrogatepass")


def utf32_to_utf16(data):
    values = utf32_values(data)
    if any(v > 0x10FFFF or 0xD800 <= v <= 0xDFFF for v in values):
        raise Failure(PLANE)
    return utf16le("".join(map(chr, values)))


def latin1_to_utf8(data):
    return data.decode("latin-1").encode("utf-8")


def cp1252_to_wide(data):
    return utf16le(data.decode("cp1252", "vek-cp1252-decode"))


def cp1252_to_utf8(data):
    return data.decode("cp1252", "vek-cp1252-decode").encode("utf-8")


REFERENCES = {
    "utf8_to_wide": utf8_to_wide, "utf8_to_utf32": utf8_to_utf32, "utf8_to_latin1": utf8_to_latin1,
    "utf8_to_cp1252": utf8_to_cp1252, "FromUtf8": from_utf8,
    "wide_to_utf8": wide_to_utf8, "utf16_to_utf32": utf16_to_utf32, "ToUtf8": to_utf8,
    "utf32_to_utf8": utf32_to_utf8, "utf32_to_utf16": utf32_to_utf16,
    "latin1_to_utf8": latin1_to_utf8, "cp1252_to_wide": cp1252_to_wide, "cp1252_to_utf8": cp1252_to_utf8,
}

CHUNK = 4096
SCALARS = [cp for cp in range(1, 0x110000) if not 0xD800 <= cp <= 0xDFFF]


def scalar_chunks():
    for start in range(0, len(SCALARS), CHUNK):
        yield "".join(map(chr, SCALARS[start:start + CHUNK]))


def utf8_corpus():
    for text in scalar_chunks():
        yield text.encode("utf-8")
    yield b"A\0B\0"
    yield b"ab\xc3\xa9\x80cd"
    for b1 in range(256):
        yield bytes([b1])
    for b1 in range(0x80, 0x100):
        for b2 in range(256):
            yield bytes([b1, b2])
    edges = [0x00, 0x41, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xA1, 0xBF, 0xC0, 0xC2, 0xE0, 0xF0, 0xFF]
    thirds = [0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF]
    for b1 in range(0xC0, 0x100):
        for b2 in edges:
            for b3 in thirds:
                yield bytes([b1, b2, b3])
    for b1 in range(0xF0, 0x100):
        for b2 in edges:
            for b3 in (0x41, 0x80, 0xBF):
                for b4 in (0x41, 0x80, 0xBF, 0xC2):
                    yield bytes([b1, b2, b3, b4])
    tails = (0x41, 0x80, 0xBF)
    for b1 in range(0xF8, 0x100):
        for b2 in (0x80, 0x84, 0x88, 0xBF):
            for b3 in tails:
                for b4 in tails:
                    for b5 in tails:
                        yield bytes([b1, b2, b3, b4, b5])
                        for b6 in tails:
                            yield bytes([b1, b2, b3, b4, b5, b6])
    yield b"x\xf4\x90\x80\x80\xe0\x81\x81"
    yield b"x\xc4\x80\xf4\x90\x80\x80"


def utf16_corpus():
    for text in scalar_chunks():
        yield utf16le(text)
    yield utf16le("A\0B")
    units = [[u] for u in list(range(0xD800, 0xE000)) + [0, 0xFFFE, 0xFFFF]]
    for high in range(0xD800, 0xDC00):
        units += [[high, 0xDC00], [high, 0xDFFF], [high, 0x41], [high, 0xD800], [high, 0]]
    for low in range(0xDC00, 0xE000):
        units += [[low, 0x41], [low, 0xDC00], [low, 0xD800], [0x41, low]]
    for u in units:
        yield struct.pack("<%dH" % len(u), *u)


def utf32_corpus():
    for start in range(0, 0x110000, CHUNK):
        values = [v for v in range(start, min(start + CHUNK, 0x110000)) if not 0xD800 <= v <= 0xDFFF]
        yield struct.pack("<%dI" % len(values), *values)
    for v in list(range(0xD800, 0xE000)) + [0, 0x10FFFF, 0x110000, 0x1FFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF]:
        yield struct.pack("<I", v)
    yield struct.pack("<3I", 0x41, 0xD83D, 0xDE00)


def byte_corpus():
    yield bytes(range(256))
    for b in range(256):
        yield bytes([b])


CORPORA = {
    utf8_corpus: ["utf8_to_wide", "utf8_to_utf32", "utf8_to_latin1", "utf8_to_cp1252", "FromUtf8"],
    utf16_corpus: ["wide_to_utf8", "utf16_to_utf32", "ToUtf8"],
    utf32_corpus: ["utf32_to_utf8", "utf32_to_utf16"],
    byte_corpus: ["latin1_to_utf8", "cp1252_to_wide", "cp1252_to_utf8"],
}


def main():
    out = sys.stdout.buffer
    out.write(b"VEKU" + bytes([len(NAMES)]))
    for name in NAMES:
        out.write(bytes([len(name)]) + name.encode("ascii"))
    for corpus, names in CORPORA.items():
        functions = [(NAMES.index(name), REFERENCES[name]) for name in names]
        for data in corpus():
            for index, function in functions:
                try:
                    kind, result = OK, function(data)
                except Failure as failure:
                    kind, result = failure.kind, b""
                out.write(struct.pack("<BBI", index, kind, len(data)) + data + struct.pack("<I", len(result)) + result)
    out.flush()


if __name__ == "__main__":
    main()
