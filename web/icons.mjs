// Writes the page's PNG icons (the pattern of icon.svg) for the web app manifest:
// node icons.mjs DIR
import fs from 'node:fs'
import path from 'node:path'
import zlib from 'node:zlib'

const CRC = new Int32Array(256).map((_, n) => {
  let c = n
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1
  return c
})

function crc32(bytes) {
  let c = -1
  for (const b of bytes) c = CRC[(c ^ b) & 0xff] ^ (c >>> 8)
  return (c ^ -1) >>> 0
}

function chunk(type, data) {
  const head = Buffer.alloc(8)
  head.writeUInt32BE(data.length, 0)
  head.write(type, 4, 'latin1')
  const tail = Buffer.alloc(4)
  tail.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0)
  return Buffer.concat([head, data, tail])
}

// A frame round a 4x4 board, in the colours of icon.svg.
function pixel(x, y, size) {
  const u = (v) => (v / size) * 64
  const [px, py] = [u(x + 0.5), u(y + 0.5)]
  const r = 12
  const cx = Math.min(Math.max(px, r), 64 - r)
  const cy = Math.min(Math.max(py, r), 64 - r)
  if (Math.hypot(px - cx, py - cy) > r) return [0, 0, 0, 0]
  if (px < 8 || px >= 56 || py < 8 || py >= 56) return [0x8a, 0x5a, 0x2b, 255]
  const dark = (Math.floor((px - 8) / 12) + Math.floor((py - 8) / 12)) % 2 === 0
  return dark ? [0xb8, 0x86, 0x52, 255] : [0xf4, 0xe6, 0xcc, 255]
}

function png(size) {
  const rows = []
  for (let y = 0; y < size; y++) {
    const row = Buffer.alloc(1 + size * 4)
    for (let x = 0; x < size; x++) Buffer.from(pixel(x, y, size)).copy(row, 1 + x * 4)
    rows.push(row)
  }
  const header = Buffer.alloc(13)
  header.writeUInt32BE(size, 0)
  header.writeUInt32BE(size, 4)
  header.set([8, 6, 0, 0, 0], 8)
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows))), chunk('IEND', Buffer.alloc(0))])
}

const dir = process.argv[2]
for (const size of [192, 512]) fs.writeFileSync(path.join(dir, `icon-${size}.png`), png(size))
