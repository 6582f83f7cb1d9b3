// The page's speed in a real browser: milliseconds a frame for example 1
// (640x480) and fifty lights at 1920x1080 (falloff 1, the job the
// canvas's own radial gradients do, and falloff 2), drawn by the engine
// compiled to WebAssembly and put on a canvas, on one thread and on a
// thread a processor; beside them the same fifty lights drawn by the
// canvas's own radial gradients (not the same pixels: the same job, done
// the way a web page would otherwise do it); and drag updates a second on
// the fifty lights (the widest of them dragged). The figures go into
// document.body.dataset.
import {loadScene, openEngine, putPart} from '../engine_calls.js';

const canvas = document.createElement('canvas');
document.body.append(canvas);

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function load(g, name, text) {
  if (loadScene(g, name, text) !== 0) throw new Error(g.ccall('gw_error', 'string', [], []));
}

// The engine's picture on the canvas, as the editor's page puts it there
// (at 1:1): the part drawn again, or (whole) all of it.
function engineFrame(g, whole = true) {
  const w = g._gw_width();
  if (whole) g._gw_render_all();
  const at = g._gw_view_render();
  const [left, top, width, height] = g.ccall('gw_view_changed', 'string', [], []).split(' ').map(Number);
  if (width > 0 && height > 0) putPart(g, canvas, at, w, left, top, width, height);
}

function timeFrames(draw, count) {
  const times = [];
  for (let i = 0; i < count; i++) {
    const start = performance.now();
    draw();
    times.push(performance.now() - start);
  }
  return median(times);
}

// Fifty point lights at 1920x1080 from a generator of our own.
const lights = [];
let state = 12345;
const next = (n) => (state = (state * 1103515245 + 12345) % 2147483648) % n;
for (let i = 0; i < 50; i++) {
  const x = next(1920), y = next(1080), radius = 120 + next(300);
  const r = next(256), gr = next(256), b = next(256);
  lights.push({x, y, radius, r, g: gr, b});
}
const widest = lights.reduce((a, b) => (b.radius > a.radius ? b : a));
const fiftyText = (falloff) => 'width = 1920\nheight = 1080\n' + lights.map((l) =>
  `[[source]]\nshape = "point"\nx = ${l.x}\ny = ${l.y}\ncolor = [${l.r}, ${l.g}, ${l.b}]\nradius = ${l.radius}\n` +
  `falloff = ${falloff}\n`).join('');

const results = {threads: navigator.hardwareConcurrency, isolated: self.crossOriginIsolated};
const example1 = await (await fetch('../examples/example-1.toml')).text();
for (const threaded of [false, true]) {
  if (threaded && !self.crossOriginIsolated) break;
  const g = await openEngine(threaded);
  const key = (name) => name + (threaded ? 'Threads' : '');
  load(g, 'example-1.toml', example1);
  canvas.width = 640;
  canvas.height = 480;
  results[key('example1')] = timeFrames(() => engineFrame(g), 60);
  canvas.width = 1920;
  canvas.height = 1080;
  load(g, 'fifty.toml', fiftyText('2.0'));
  results[key('fifty2')] = timeFrames(() => engineFrame(g), 10);
  load(g, 'fifty.toml', fiftyText('1.0'));
  results[key('fifty')] = timeFrames(() => engineFrame(g), 20);
  results[key('fiftyDrawn')] = timeFrames(() => {
    g._gw_render_all();
    g._gw_view_render();
  }, 20);

  // A drag of the widest light, a pixel a step, each step drawing what
  // changed, as the editor's page does.
  engineFrame(g);
  const start = performance.now();
  let updates = 0;
  g._gw_pointer(widest.x, widest.y, 0, 1, 0, 1, start);
  while (performance.now() - start < 1000) {
    updates++;
    g._gw_pointer(widest.x + updates, widest.y, 0, 0, 0, 1, performance.now());
    engineFrame(g, false);
  }
  g._gw_pointer(widest.x + updates, widest.y, 0, 0, 1, 0, performance.now());
  results[key('dragUpdates')] = updates / ((performance.now() - start) / 1000);
}

const ctx = canvas.getContext('2d');
results.canvasFifty = timeFrames(() => {
  ctx.globalCompositeOperation = 'source-over';
  ctx.fillStyle = 'black';
  ctx.fillRect(0, 0, 1920, 1080);
  ctx.globalCompositeOperation = 'lighter';
  for (const l of lights) {
    const gradient = ctx.createRadialGradient(l.x, l.y, 0, l.x, l.y, l.radius);
    gradient.addColorStop(0, `rgb(${l.r},${l.g},${l.b})`);
    gradient.addColorStop(1, `rgba(${l.r},${l.g},${l.b},0)`);
    ctx.fillStyle = gradient;
    ctx.fillRect(l.x - l.radius, l.y - l.radius, 2 * l.radius, 2 * l.radius);
  }
  ctx.getImageData(0, 0, 1, 1); // waits for the drawing
}, 20);
document.body.dataset.result = JSON.stringify(results);
