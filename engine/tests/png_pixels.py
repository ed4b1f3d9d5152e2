# Reads a PNG with Python's zlib alone and prints its width, its height and how many pixels are not white,
# so that the plot tests see the picture a PNG viewer would show.
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n'
pos, idat, size = 8, b'', None
while pos < len(data):
    n, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + n]
    assert struct.unpack('>I', data[pos + 8 + n:pos + 12 + n])[0] == zlib.crc32(kind + body)
    if kind == b'IHDR': size = struct.unpack('>II', body[:8])
    if kind == b'IDAT': idat += body
    pos += 12 + n
rows = zlib.decompress(idat)
w, h = size
stride = 1 + 3 * w
pixels = [rows[r * stride + 1 + 3 * c:r * stride + 4 + 3 * c] for r in range(h) for c in range(w)]
print(w, h, sum(p != b'\xff\xff\xff' for p in pixels))
