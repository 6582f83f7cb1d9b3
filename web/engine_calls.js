// What the page and its benchmark share: the engine's module, a scene's
// text given to the engine through the module's memory, whatever its
// size, and a rectangle of the engine's RGBA pixels put on a canvas.

// The engine, drawing with a thread a processor where the page may share
// memory with workers (served cross-origin isolated, as scripts/serve-web
// does), else on the page's own thread; the same pixels either way.
// threads: true or false forces the one or the other build.
export async function openEngine(threads = self.crossOriginIsolated && navigator.hardwareConcurrency > 1) {
  const {default: createGradient} = await import(threads ? './gradient-threads.js' : './gradient.js');
  const g = await createGradient();
  g.threads = threads ? navigator.hardwareConcurrency : 1;
  g._gw_threads(g.threads);
  return g;
}

// Calls use(at, size) with bytes (a Uint8Array, or a string as UTF-8)
// copied into the module's memory, whatever their size: never on its
// stack, which a long text would overrun. Returns what use returns, or
// undefined without the memory to hold them.
export function withBytes(g, bytes, use) {
  if (typeof bytes === 'string') bytes = new TextEncoder().encode(bytes);
  const at = g._malloc(bytes.length + 1);
  if (!at) return undefined;
  try {
    g.HEAPU8.set(bytes, at);
    g.HEAPU8[at + bytes.length] = 0;
    return use(at, bytes.length);
  } finally {
    g._free(at);
  }
}

// Loads name's bytes (a Uint8Array as read, or a string as UTF-8), which
// the scene loader judges as it judges a file's; returns 0, -1 (gw_error()
// says why), or -2 without the memory to hold them.
export function loadScene(g, name, bytes) {
  const status = withBytes(g, bytes,
                           (at, size) => g.ccall('gw_load', 'number', ['string', 'number', 'number'], [name, at, size]));
  return status === undefined ? -2 : status;
}

// Each canvas's copy of the picture, kept from frame to frame: a new one
// a frame would cost more than the engine's drawing (allocating and
// clearing megabytes), and the part that changed is copied alone.
const copies = new WeakMap();

// The rectangle of the pixels at `at` (rows w pixels wide, as many as the
// canvas has) onto canvas, at the same place.
export function putPart(g, canvas, at, w, left, top, width, height) {
  let copy = copies.get(canvas);
  if (!copy || copy.width !== w || copy.height !== canvas.height) {
    copy = new ImageData(w, canvas.height);
    copies.set(canvas, copy);
  }
  for (let row = top; row < top + height; row++) {
    const from = at + (row * w + left) * 4;
    copy.data.set(g.HEAPU8.subarray(from, from + width * 4), (row * w + left) * 4);
  }
  canvas.getContext('2d').putImageData(copy, 0, 0, left, top, width, height);
}
