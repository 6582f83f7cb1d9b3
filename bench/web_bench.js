// The page's speed in a real browser: milliseconds a frame for example 1
// (640x480) and fifty lights at 1920x1080, drawn by the engine compiled to
// WebAssembly and put on a canvas, beside the same fifty lights drawn by
// the canvas's own radial gradients (not the same pixels: the same job,
// done the way a web page would otherwise do it); and drag updates a
// second on the fifty lights. The figures go into document.body.dataset.
import createGradient from '../gradient.js';
import {loadScene, putPart} from '../engine_calls.js';

const g = await createGradient();
const canvas = document.createElement('canvas');
document.body.append(canvas);

function median(list) {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function load(name, text) {
  if (loadScene(g, name, text) !== 0) throw new Error(g.ccall('gw_error', 'string', [], []));
}

// The engine's picture on the canvas, as the editor's page puts it there:
// the part drawn again, or (whole) all of it.
function engineFrame(whole = true) {
  const w = g._gw_width();
  if (whole) g._gw_render_all();
  const at = g._gw_render();
  const [left, top, width, height] = g.ccall('gw_changed', 'string', [], []).split(' ').map(Number);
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
const fiftyText = 'width = 1920\nheight = 1080\n' + lights.map((l) =>
  `[[source]]\nshape = "point"\nx = ${l.x}\ny = ${l.y}\ncolor = [${l.r}, ${l.g}, ${l.b}]\nradius = ${l.radius}\n` +
  'falloff = 2.0\n').join('');

const results = {};
load('example-1.toml', await (await fetch('../examples/example-1.toml')).text());
canvas.width = 640;
canvas.height = 480;
results.example1 = timeFrames(engineFrame, 60);

load('fifty.toml', fiftyText);
canvas.width = 1920;
canvas.height = 1080;
results.fifty = timeFrames(engineFrame, 20);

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

// A drag of the first light, a pixel a step, each step drawing what
// changed, as the editor's page does.
const start = performance.now();
let updates = 0;
g._gw_pointer(lights[0].x, lights[0].y, 0, 1, 0, 1, start, 1);
while (performance.now() - start < 1000) {
  updates++;
  g._gw_pointer(lights[0].x + updates, lights[0].y, 0, 0, 0, 1, performance.now(), 1);
  engineFrame(false);
}
g._gw_pointer(lights[0].x + updates, lights[0].y, 0, 0, 1, 0, performance.now(), 1);
results.dragUpdates = updates / ((performance.now() - start) / 1000);
document.body.dataset.result = JSON.stringify(results);
