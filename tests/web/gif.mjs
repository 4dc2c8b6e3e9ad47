// Decodes an animated GIF as a viewer shows it: each frame's whole picture in RGBA bytes, its
// delay, its rectangle and whether it has a colour table of its own. Only what clips use:
// no interlace, every frame drawn over the one before, its transparent pixels leaving it.
export function decodeGif(bytes) {
  const text = (from, to) => String.fromCharCode(...bytes.subarray(from, to));
  if (!/^GIF8[79]a$/.test(text(0, 6))) throw new Error('not a GIF file');
  const word = (at) => bytes[at] | (bytes[at + 1] << 8);
  const width = word(6);
  const height = word(8);
  let at = 13;
  const table = (flags) => {
    if (!(flags & 0x80)) return null;
    const size = 3 << ((flags & 7) + 1);
    const colours = bytes.subarray(at, at + size);
    at += size;
    return colours;
  };
  const globalColours = table(bytes[10]);
  const picture = new Uint8Array(width * height * 4);
  const frames = [];
  let loops = false;
  let delay = 0;
  let transparent = -1;
  const blocks = () => {
    const parts = [];
    while (bytes[at] !== 0) {
      parts.push(bytes.subarray(at + 1, at + 1 + bytes[at]));
      at += bytes[at] + 1;
    }
    at++;
    return parts;
  };
  while (at < bytes.length) {
    const kind = bytes[at++];
    if (kind === 0x3b) break;
    if (kind === 0x21) {
      const label = bytes[at++];
      const parts = blocks();
      if (label === 0xf9) {
        delay = parts[0][1] | (parts[0][2] << 8);
        transparent = parts[0][0] & 1 ? parts[0][3] : -1;
      }
      if (label === 0xff && String.fromCharCode(...parts[0]) === 'NETSCAPE2.0') loops = true;
      continue;
    }
    if (kind !== 0x2c) throw new Error(`unknown block 0x${kind.toString(16)} at ${at - 1}`);
    const [left, top, frameWidth, frameHeight] = [word(at), word(at + 2), word(at + 4), word(at + 6)];
    const flags = bytes[at + 8];
    if (flags & 0x40) throw new Error('interlaced frame');
    at += 9;
    const localColours = table(flags);
    const colours = localColours || globalColours;
    const minimum = bytes[at++];
    const data = Buffer.concat(blocks());
    const indices = decompress(data, minimum, frameWidth * frameHeight);
    for (let i = 0; i < indices.length; i++) {
      if (indices[i] === transparent) continue;
      const x = left + (i % frameWidth);
      const y = top + Math.floor(i / frameWidth);
      const to = (y * width + x) * 4;
      picture.set(colours.subarray(indices[i] * 3, indices[i] * 3 + 3), to);
      picture[to + 3] = 255;
    }
    frames.push({ left, top, width: frameWidth, height: frameHeight, delay,
      localColours: localColours !== null, picture: picture.slice() });
    delay = 0;
    transparent = -1;
  }
  return { width, height, loops, frames };
}

// GIF's LZW: codes of growing width, least significant bit first.
function decompress(data, minimum, count) {
  const clear = 1 << minimum;
  const end = clear + 1;
  const out = new Uint8Array(count);
  let written = 0;
  let prefixes = [];
  let width = minimum + 1;
  let previous = null;
  let bits = 0;
  let bitCount = 0;
  let at = 0;
  const entry = (code) => prefixes[code];
  const reset = () => {
    prefixes = [];
    for (let i = 0; i < clear; i++) prefixes.push([i]);
    prefixes.push(null, null);
    width = minimum + 1;
    previous = null;
  };
  reset();
  while (written < count) {
    while (bitCount < width) {
      if (at >= data.length) throw new Error('the image data ends early');
      bits |= data[at++] << bitCount;
      bitCount += 8;
    }
    const code = bits & ((1 << width) - 1);
    bits >>= width;
    bitCount -= width;
    if (code === clear) {
      reset();
      continue;
    }
    if (code === end) break;
    let sequence;
    if (code < prefixes.length && entry(code)) {
      sequence = entry(code);
      if (previous) prefixes.push([...previous, sequence[0]]);
    } else if (previous && code === prefixes.length) {
      sequence = [...previous, previous[0]];
      prefixes.push(sequence);
    } else {
      throw new Error(`bad code ${code}`);
    }
    for (const index of sequence) if (written < count) out[written++] = index;
    previous = sequence;
    if (prefixes.length === 1 << width && width < 12) width++;
  }
  if (written < count) throw new Error('too few pixels');
  return out;
}
