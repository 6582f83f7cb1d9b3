// What the page and its benchmark share: a scene's text given to the
// engine through the module's memory, whatever its size, and a rectangle
// of the engine's RGBA pixels put on a canvas.

// Loads name's text; returns 0, or -1 (gw_error() says why).
export function loadScene(g, name, text) {
  const bytes = new TextEncoder().encode(text);
  const at = g._malloc(bytes.length + 1);
  g.HEAPU8.set(bytes, at);
  g.HEAPU8[at + bytes.length] = 0;
  const status = g.ccall('gw_load', 'number', ['string', 'number', 'number'], [name, at, bytes.length]);
  g._free(at);
  return status;
}

// The rectangle of the pixels at `at` (rows w pixels wide) onto canvas,
// at the same place.
export function putPart(g, canvas, at, w, left, top, width, height) {
  const part = new Uint8ClampedArray(width * height * 4);
  for (let row = 0; row < height; row++) {
    const from = at + ((top + row) * w + left) * 4;
    part.set(g.HEAPU8.subarray(from, from + width * 4), row * width * 4);
  }
  canvas.getContext('2d').putImageData(new ImageData(part, width, height), left, top);
}
