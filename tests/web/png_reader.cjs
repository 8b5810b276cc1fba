// Reads the 8-bit RGB(A) PNGs that Chromium's screenshots are, for looking at the picture in tests.
const zlib = require('zlib');

function decodePng(buffer) {
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < buffer.length) {
    const length = buffer.readUInt32BE(offset);
    const type = buffer.toString('ascii', offset + 4, offset + 8);
    const body = buffer.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(width * height * 3);
  const previous = Buffer.alloc(stride);
  const row = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const a = i >= channels ? row[i - channels] : 0, b = previous[i], c = i >= channels ? previous[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      row[i] = v & 255;
    }
    for (let x = 0; x < width; ++x) row.copy(pixels, (y * width + x) * 3, x * channels, x * channels + 3);
    row.copy(previous);
  }
  return new Picture(width, height, pixels);
}

class Picture {
  constructor(width, height, rgb) {
    this.width = width;
    this.height = height;
    this.rgb = rgb;
  }
  at(x, y) {
    const i = (y * this.width + x) * 3;
    return [this.rgb[i], this.rgb[i + 1], this.rgb[i + 2]];
  }
  // The share of pixels in a box (fractions of the picture) for which `test(r, g, b)` holds.
  share(box, test) {
    const [x0, y0, x1, y1] = [box[0] * this.width, box[1] * this.height, box[2] * this.width, box[3] * this.height].map(Math.round);
    let hits = 0, all = 0;
    for (let y = y0; y < y1; y += 2)
      for (let x = x0; x < x1; x += 2) {
        const [r, g, b] = this.at(x, y);
        if (test(r, g, b)) ++hits;
        ++all;
      }
    return all ? hits / all : 0;
  }
  // How far apart two pictures of one size are: the mean difference of a colour channel, 0 to 255.
  difference(other) {
    let sum = 0, all = 0;
    for (let i = 0; i < this.rgb.length; i += 3 * 7) {
      for (let c = 0; c < 3; ++c) sum += Math.abs(this.rgb[i + c] - other.rgb[i + c]);
      all += 3;
    }
    return all ? sum / all : 255;
  }
  summary() {
    const rows = [];
    for (let y = 0; y < 16; ++y) {
      const cells = [];
      for (let x = 0; x < 9; ++x) cells.push(this.at(Math.floor((x + 0.5) * this.width / 9), Math.floor((y + 0.5) * this.height / 16)).join(','));
      rows.push(cells.join(' '));
    }
    return rows;
  }
}

module.exports = { decodePng };
