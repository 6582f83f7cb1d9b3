// The page: the scene's picture drawn by the engine compiled to WebAssembly
// (gradient.wasm) onto a canvas at 1:1, and the editor's core deciding
// every key and gesture, as in the native window. This file only turns
// the browser's events into the core's calls and shows what they return.
//
//   index.html?scene=URL[&time=T|&frame=N][&embed]
import {loadScene, openEngine, putPart, withBytes} from './engine_calls.js';

const EXAMPLES = ['sunset', 'torch', 'waves', 'eclipse', 'curtains', 'falloffs', 'example-1', 'example-2',
                  'example-3', 'example-4'];
const SHIFT = 1, CTRL = 2, ALT = 4;

// Whatever stops the page from starting, or a call later, is shown on it.
function showFailure(what) {
  const error = document.getElementById('error');
  error.hidden = false;
  error.textContent = `the page failed: ${what}`;
}
window.addEventListener('error', (event) => showFailure(event.message));
window.addEventListener('unhandledrejection', (event) => showFailure(event.reason?.message ?? event.reason));

const g = await openEngine();
const api = {
  error: g.cwrap('gw_error', 'string', []),
  width: g.cwrap('gw_width', 'number', []),
  height: g.cwrap('gw_height', 'number', []),
  duration: g.cwrap('gw_duration', 'number', []),
  fps: g.cwrap('gw_fps', 'number', []),
  frameCount: g.cwrap('gw_frame_count', 'number', []),
  setTime: g.cwrap('gw_set_time', null, ['number']),
  time: g.cwrap('gw_time', 'number', []),
  command: g.cwrap('gw_command', 'string', ['string', 'number']),
  key: g.cwrap('gw_key', 'number', ['string', 'number', 'number', 'number']),
  pointer: g.cwrap('gw_pointer', 'number', ['number', 'number', 'number', 'number', 'number', 'number', 'number']),
  wheel: g.cwrap('gw_wheel', 'number', ['number', 'number', 'number', 'number']),
  window: g.cwrap('gw_window', null, ['number', 'number', 'number']),
  zoom: g.cwrap('gw_zoom', 'number', ['number', 'number', 'number']),
  zoomName: g.cwrap('gw_zoom_name', 'string', []),
  viewPlace: g.cwrap('gw_view_place', 'string', []),
  panTo: g.cwrap('gw_pan_to', 'number', ['number', 'number']),
  pictureAt: g.cwrap('gw_picture_at', 'string', ['number', 'number']),
  viewRender: g.cwrap('gw_view_render', 'number', []),
  shownWidth: g.cwrap('gw_shown_width', 'number', []),
  shownHeight: g.cwrap('gw_shown_height', 'number', []),
  viewChanged: g.cwrap('gw_view_changed', 'string', []),
  viewNote: g.cwrap('gw_view_note', 'string', []),
  cancel: g.cwrap('gw_cancel', 'number', ['number', 'number']),
  message: g.cwrap('gw_message', 'string', []),
  status: g.cwrap('gw_status', 'string', []),
  title: g.cwrap('gw_title', 'string', []),
  handles: g.cwrap('gw_handles', 'string', ['number']),
  menu: g.cwrap('gw_menu', 'string', ['number', 'number']),
  unsaved: g.cwrap('gw_unsaved', 'number', []),
  text: g.cwrap('gw_text', 'number', []),
  maxBytes: g.cwrap('gw_max_bytes', 'number', []),
  tooLarge: g.cwrap('gw_too_large', 'string', []),
  saved: g.cwrap('gw_saved', null, []),
  help: g.cwrap('gw_help', 'string', []),
  copy: g.cwrap('gw_copy', 'string', ['number']),
  keyframe: g.cwrap('gw_keyframe', 'string', []),
  keyframeMenu: g.cwrap('gw_keyframe_menu', 'string', []),
  keyframeKey: g.cwrap('gw_keyframe_key', 'string', ['string']),
  marks: g.cwrap('gw_marks', 'string', []),
  play: g.cwrap('gw_play', 'number', ['number']),
  eyedropper: g.cwrap('gw_eyedropper', 'number', []),
  backToFile: g.cwrap('gw_back_to_file', 'string', []),
  advance: g.cwrap('gw_advance', 'number', ['number']),
  playing: g.cwrap('gw_playing', 'number', []),
  boxTitle: g.cwrap('gw_box_title', 'string', []),
  boxKeys: g.cwrap('gw_box_keys', 'string', []),
  boxValues: g.cwrap('gw_box_values', 'string', []),
  boxAccept: g.cwrap('gw_box_accept', 'string', ['number', 'number']),
  boxBad: g.cwrap('gw_box_bad', 'number', []),
  colourOf: g.cwrap('gw_colour_of', 'string', ['string']),
  takeColour: g.cwrap('gw_take_colour', 'string', ['number', 'number', 'number']),
  timeline: g.cwrap('gw_timeline', 'string', ['number']),
  timelinePointer: g.cwrap('gw_timeline_pointer', 'number', ['number', 'number', 'number', 'number']),
  list: g.cwrap('gw_list', 'string', []),
  listPress: g.cwrap('gw_list_press', 'number', ['number', 'number']),
  listHover: g.cwrap('gw_list_hover', null, ['number']),
  listRelease: g.cwrap('gw_list_release', 'number', ['number']),
};

const $ = (id) => document.getElementById(id);
const picture = $('picture'), marks = $('marks');
const params = new URLSearchParams(location.search);
const embedded = params.has('embed');
if (embedded) document.body.classList.add('embed');

let fileName = 'scene.toml';
let fileHandle = null; // where the browser lets the page write the opened file back (File System Access)
let fileBytes = new Uint8Array(); // the file's bytes as last read or written by the page
let loaded = false;
let message = '';
let mouse = {x: 0, y: 0};
let eyedropper = false; // i: the next click on the picture takes its colour
let marksShown = 'selected'; // h: 'every' source's handles, then 'none', then 'every' again
let timelineHeld = false; // the button went down on the timeline

// A scene's bytes, as read: loaded by the scene loader itself, which
// judges them as it judges a file's (no text decoding between).
function loadBytes(name, bytes) {
  const status = loadScene(g, name, bytes);
  if (status !== 0) {
    showError(status === -2 ? `${name}: out of memory for its text` : api.error());
    return false;
  }
  fileName = name;
  loaded = true;
  giveWindowSize(true);
  showError('');
  return true;
}

function showError(text) {
  $('error').hidden = text === '';
  $('error').textContent = text;
}

function say(text) {
  message = text;
  showStatus();
}

function showStatus() {
  if (embedded) return;
  $('status').textContent = message || (loaded ? api.status() : 'open a scene, drop one here, or pick an example');
  $('title').textContent = loaded ? api.title() : fileName;
  document.title = $('title').textContent + ' - gradient';
}

// The canvas fills the stage, less the timeline below it; embedded, it is
// the picture's own size at 1:1. open: as a window opens on a scene.
function giveWindowSize(open) {
  if (embedded || !loaded) return;
  const stage = $('stage');
  timeline.hidden = api.duration() <= 0;
  const below = timeline.hidden ? 0 : timeline.height;
  api.window(Math.max(stage.clientWidth, 1), Math.max(stage.clientHeight - below, 1), open ? 1 : 0);
}

// The picture as the core's view shows it (every canvas pixel one pixel
// the engine drew, or the margin's squares), and the selection's handles
// on a canvas of their own above it.
function draw() {
  if (!loaded) return;
  // A scene that began or stopped moving (its box): the strip below the
  // canvas comes or goes, and the canvas takes the rest of the stage.
  const moves = !embedded && api.duration() > 0;
  if (timeline.hidden === moves) giveWindowSize(false);
  $('play').hidden = !moves;
  const at = api.viewRender();
  if (!at) return say(api.message() || 'out of memory for the picture');
  if (api.viewNote()) message = api.viewNote(); // a picture drawn as the view shows it alone says why
  const w = api.shownWidth(), h = api.shownHeight();
  let whole = false;
  for (const canvas of [picture, marks]) {
    if (canvas.width !== w || canvas.height !== h) whole = true;
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
  }
  // Only the part drawn again goes onto the canvas.
  let [left, top, width, height] = api.viewChanged().split(' ').map(Number);
  if (whole) [left, top, width, height] = [0, 0, w, h];
  if (width > 0 && height > 0) putPart(g, picture, at, w, left, top, width, height);
  drawHandles(w, h);
  drawTimeline(w);
  drawList();
  showStatus();
}

// ---- The list of sources (l) along the page's right edge, in file order:
// a click selects, shift+click adds, a drag moves a source in the file,
// a cyan line showing where it will land.
const list = $('list');
let listHeld = false;

function drawList() {
  if (list.hidden) return;
  const lines = api.list().split('\n');
  const drag = lines.find((line) => line.startsWith('drag '));
  const [from, to] = drag ? drag.split(' ').slice(1).map(Number) : [-1, -1];
  const rows = lines.filter((line) => line && !line.startsWith('drag '));
  list.replaceChildren(...rows.map((line, i) => {
    const [words, colour, selected] = line.split('|');
    const row = document.createElement('li');
    row.dataset.row = i;
    const swatch = document.createElement('span');
    swatch.className = 'swatch';
    swatch.style.background = `rgb(${colour.split(' ').join(',')})`;
    row.append(swatch, words);
    row.classList.toggle('selected', selected === '1');
    if (from >= 0 && to >= 0 && to !== from && i === to) row.classList.add(to < from ? 'lands-above' : 'lands-below');
    return row;
  }));
}

const rowOf = (event) => {
  const row = event.target.closest ? event.target.closest('#list li') : null;
  return row ? Number(row.dataset.row) : -1;
};

list.addEventListener('mousedown', (event) => {
  if (event.button > 0) return;
  event.preventDefault();
  listHeld = true;
  if (api.listPress(rowOf(event), modifiers(event)) & 1) draw();
});

// ---- The timeline of a scene that moves, below the picture, laid out by
// the core as the window's: the loop, a tick a frame, the frame shown, the
// selected sources' keyframes as diamonds.
const timeline = $('timeline');
const TIMELINE_COLOURS = {tick: 'rgb(120,120,130)', now: 'white', mark: 'rgb(255,210,0)', chosen: 'magenta',
                          dragged: 'cyan'};

function drawTimeline(w) {
  timeline.hidden = embedded || api.duration() <= 0;
  if (timeline.hidden) return;
  if (timeline.width !== w) timeline.width = w;
  const ctx = timeline.getContext('2d'), middle = 6;
  ctx.fillStyle = 'rgb(32,32,40)';
  ctx.fillRect(0, 0, w, 12);
  for (const line of api.timeline(w).split('\n')) {
    const [what, a, b] = line.split(' ');
    const x = Number(a);
    ctx.fillStyle = TIMELINE_COLOURS[what] || TIMELINE_COLOURS.tick;
    if (what === 'loop') ctx.fillRect(x, middle, Number(b) - x + 1, 1);
    else if (what === 'tick') ctx.fillRect(x, middle - 1, 1, 3);
    else if (what === 'now') ctx.fillRect(x, 1, 1, 10);
    else if (what) {
      ctx.beginPath();
      ctx.moveTo(x, middle - 3), ctx.lineTo(x + 3, middle), ctx.lineTo(x, middle + 3), ctx.lineTo(x - 3, middle);
      ctx.fill();
    }
  }
}

function timelineEvent(event, pressed, released) {
  const x = Math.floor(event.clientX - timeline.getBoundingClientRect().left);
  const asks = api.timelinePointer(x, timeline.width, pressed, released);
  message = api.message();
  if (asks & 1) draw();
}

timeline.addEventListener('mousedown', (event) => {
  if (event.button > 0) return;
  timelineHeld = true;
  timelineEvent(event, 1, 0);
});

// The rectangle being drawn and the lines a drag snapped to, dark and
// light so that they show on any picture.
function drawGestureMarks(ctx, w, h) {
  for (const line of api.marks().split('\n')) {
    const [what, ...numbers] = line.split(' ');
    const [a, b, c, d] = numbers.map(Number);
    for (const [offset, colour] of [[1, 'black'], [0, what === 'band' ? 'white' : 'cyan']]) {
      ctx.strokeStyle = colour;
      ctx.lineWidth = 1;
      ctx.beginPath();
      if (what === 'band') ctx.rect(a + 0.5 - offset, b + 0.5 - offset, c - a - 1 + 2 * offset, d - b - 1 + 2 * offset);
      if (what === 'column') ctx.moveTo(a + 0.5 + offset, 0), ctx.lineTo(a + 0.5 + offset, h);
      if (what === 'row') ctx.moveTo(0, a + 0.5 + offset), ctx.lineTo(w, a + 0.5 + offset);
      ctx.stroke();
    }
  }
}

function drawHandles(w, h) {
  const ctx = marks.getContext('2d');
  ctx.clearRect(0, 0, w, h);
  drawGestureMarks(ctx, w, h);
  if (marksShown === 'none') return;
  // The core's marks, as the window draws them: a dark edge around a light
  // (or, selected, magenta) core.
  for (const line of api.handles(marksShown === 'every' ? 1 : 0).split('\n')) {
    if (!line) continue;
    const [kind, ...rest] = line.split(' ');
    const n = rest.map(Number);
    const core = (kind === 'polyline' ? n[0] : n[n.length - 1]) ? 'magenta' : 'white';
    if (kind === 'dot') {
      const [x, y, half] = n;
      ctx.fillStyle = 'black';
      ctx.fillRect(x - half - 1, y - half - 1, 2 * half + 3, 2 * half + 3);
      ctx.fillStyle = core;
      ctx.fillRect(x - half, y - half, 2 * half + 1, 2 * half + 1);
      continue;
    }
    for (const [width, colour] of [[5, 'black'], [3, core]]) {
      ctx.lineWidth = width;
      ctx.strokeStyle = colour;
      ctx.beginPath();
      if (kind === 'circle') ctx.arc(n[0] + 0.5, n[1] + 0.5, Math.max(n[2], 1), 0, 2 * Math.PI);
      if (kind === 'row') ctx.moveTo(0, n[0] + 0.5), ctx.lineTo(w, n[0] + 0.5);
      if (kind === 'column') ctx.moveTo(n[0] + 0.5, 0), ctx.lineTo(n[0] + 0.5, h);
      if (kind === 'polyline')
        for (let i = 1; i + 1 < n.length; i += 2) (i === 1 ? ctx.moveTo : ctx.lineTo).call(ctx, n[i] + 0.5, n[i + 1] + 0.5);
      ctx.stroke();
    }
  }
}

// A relative address as the characters it names: each part of its path
// encoded, so that a file named 100%.toml is fetched as such.
function addressUrl(address) {
  if (/^[a-z][a-z0-9+.-]*:/i.test(address)) return address;
  const [path, ...query] = address.split('?');
  return path.split('/').map(encodeURIComponent).join('/') + (query.length ? '?' + query.join('?') : '');
}

// The body's bytes, read as they come with the progress shown, and never
// more than a scene may hold: past that the download stops and the
// loader's refusal is shown.
async function bodyBytes(name, response) {
  const most = api.maxBytes(), tooLarge = `${name}: ${api.tooLarge()}`;
  if (Number(response.headers.get('Content-Length')) > most) throw new Error(tooLarge);
  const reader = response.body.getReader(), parts = [];
  let size = 0, shown = 0;
  for (;;) {
    const {done, value} = await reader.read();
    if (done) break;
    size += value.length;
    if (size > most) {
      await reader.cancel();
      throw new Error(tooLarge);
    }
    parts.push(value);
    if (size - shown > (1 << 20)) {
      shown = size;
      say(`reading ${name}: ${(size / (1 << 20)).toFixed(1)} MB`);
    }
  }
  const bytes = new Uint8Array(size);
  let at = 0;
  for (const part of parts) bytes.set(part, at), (at += part.length);
  return bytes;
}

async function openAddress(address) {
  const name = address.split('?')[0].split('/').pop() || 'scene.toml';
  let bytes;
  try {
    const response = await fetch(addressUrl(address));
    if (!response.ok) throw new Error(`${name}: cannot read: ${response.status} ${response.statusText}`);
    bytes = await bodyBytes(name, response);
  } catch (e) {
    showError(e.message.startsWith(name) ? e.message : `${name}: cannot read: ${e.message}`);
    return say('');
  }
  if (!loadBytes(name, bytes)) return say('');
  fileHandle = null;
  fileBytes = bytes;
  message = '';
  if (params.has('frame')) api.setTime(Number(params.get('frame')) / api.fps());
  else if (params.has('time')) api.setTime(Number(params.get('time')));
  draw();
}

// A scene that plays: the next frame as soon as the last is on the screen.
function playing(now) {
  if (!api.playing()) return;
  if (api.advance(now)) draw();
  requestAnimationFrame(playing);
}

// ---- Keys: named as the table of commands names them.
const NAMED = {
  ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down', PageUp: 'page up',
  PageDown: 'page down', Delete: 'delete', Enter: 'enter', Escape: 'escape', Tab: 'tab', Backspace: 'backspace',
  ' ': 'space',
};

function keyName(event) {
  if (NAMED[event.key]) return NAMED[event.key];
  if (/^F[0-9]+$/.test(event.key)) return event.key;
  if (/^Key[A-Z]$/.test(event.code)) return event.code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(event.code)) return event.code.slice(5);
  if (event.code.startsWith('Numpad')) {
    const rest = event.code.slice(6);
    const words = {Add: '+', Subtract: '-', Enter: 'enter'};
    return 'keypad ' + (words[rest] || rest);
  }
  return event.key.length === 1 ? event.key : '';
}

function modifiers(event) {
  return (event.shiftKey ? SHIFT : 0) | (event.ctrlKey || event.metaKey ? CTRL : 0) | (event.altKey ? ALT : 0);
}

// Save: the text written as the window writes it (only the changed values,
// every other byte kept), back into the opened file where the browser
// allows it, else downloaded. A file changed elsewhere since it was read is
// overwritten only when the user says so.
async function save() {
  const at = api.text();
  if (!at) return say(api.message() || 'nothing to save');
  const bytes = heapBytes(at);
  if (fileHandle) {
    try {
      const now = new Uint8Array(await (await fileHandle.getFile()).arrayBuffer());
      if (!sameBytes(now, fileBytes) && !confirm(`${fileName} changed on disk since it was read: overwrite it?`))
        return say('not saved: the file changed on disk');
      const writable = await fileHandle.createWritable();
      await writable.write(bytes);
      await writable.close();
      fileBytes = bytes;
      api.saved();
      return say(`saved ${fileName}`);
    } catch (e) {
      return say(`not saved: ${e.message}`);
    }
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/toml'}));
  link.download = fileName;
  link.click();
  URL.revokeObjectURL(link.href);
  api.saved();
  say(`saved ${fileName} (downloaded)`);
}

// Save as: a name of the user's, in a file the browser lets the page
// write where it can (the page then saves back there), else downloaded.
async function saveAs() {
  const at = api.text();
  if (!at) return say(api.message() || 'nothing to save');
  const bytes = heapBytes(at);
  if (window.showSaveFilePicker) {
    try {
      const handle = await window.showSaveFilePicker(
          {suggestedName: fileName, types: [{description: 'scenes', accept: {'text/plain': ['.toml']}}]});
      const writable = await handle.createWritable();
      await writable.write(bytes);
      await writable.close();
      fileHandle = handle;
      fileBytes = bytes;
      renamed(handle.name);
      return say(`saved ${fileName}`);
    } catch (e) {
      return say(e.name === 'AbortError' ? 'not saved' : `not saved: ${e.message}`);
    }
  }
  const name = prompt('Save the scene as', fileName);
  if (!name) return say('not saved');
  renamed(name.endsWith('.toml') ? name : `${name}.toml`);
  fileHandle = null;
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], {type: 'application/toml'}));
  link.download = fileName;
  link.click();
  URL.revokeObjectURL(link.href);
  say(`saved ${fileName} (downloaded)`);
}

function renamed(name) {
  fileName = name;
  g.ccall('gw_rename', null, ['string'], [name]);
  api.saved();
  showStatus();
}

const sameBytes = (a, b) => a.length === b.length && a.every((byte, i) => byte === b[i]);

// Export: the picture as a PNG file, or a moving scene's loop as an
// animated PNG, made as gradient-render makes them: the core draws and
// filters each frame's rows and writes the chunks, the browser deflates.
function heapBytes(at) {
  return g.HEAPU8.slice(at, at + g._gw_bytes_size()); // a copy: the module's memory may be shared
}

async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// An export draws the scene as it was when it began (the core keeps a
// copy), one at a time: Export pressed again while it runs stops it.
let exportRun = null; // {cancelled} while an export runs

async function exportPicture() {
  if (!loaded) return say('open a scene first');
  if (exportRun) {
    exportRun.cancelled = true;
    return;
  }
  const start = g._gw_png_start();
  if (!start) return say(api.message());
  const run = (exportRun = {cancelled: false});
  const button = $('export'), label = button.textContent;
  button.textContent = 'Cancel export';
  try {
    say(await exportFrames(run, heapBytes(start)));
  } finally {
    exportRun = null;
    button.textContent = label;
  }
}

// The frames of the export begun, then the file downloaded whole; what
// the status line says of it.
async function exportFrames(run, start) {
  // Taken as the export begins, as its frames are: later edits reach none.
  const frames = g._gw_png_frames(), moving = frames > 1 || api.duration() > 0;
  const name = fileName.replace(/\.toml$/, '') + (moving ? '.apng' : '.png');
  const parts = [start];
  for (let frame = 0; frame < frames; frame++) {
    if (run.cancelled) return g._gw_png_cancel(), 'export cancelled: nothing written';
    if (moving) say(`exporting frame ${frame + 1} of ${frames} (Cancel export stops it)`);
    const rows = g._gw_png_rows(frame);
    if (!rows) return g._gw_png_cancel(), 'not exported: out of memory for the picture';
    const stream = await deflated(heapBytes(rows));
    const chunks = withBytes(g, stream, (at, size) => g._gw_png_frame(frame, at, size));
    if (!chunks) return g._gw_png_cancel(), 'not exported: out of memory';
    parts.push(heapBytes(chunks));
  }
  if (run.cancelled) return g._gw_png_cancel(), 'export cancelled: nothing written';
  parts.push(heapBytes(g._gw_png_end()));
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob(parts, {type: moving ? 'image/apng' : 'image/png'}));
  link.download = name;
  link.click();
  URL.revokeObjectURL(link.href);
  return `exported ${name}` + (moving ? ` (${frames} frames, looping)` : '');
}

// The box: a form with a field for every key of the selected source (or,
// with none selected, of the scene's settings), read by the scene loader
// itself when OK is pressed; a colour field has the browser's colour
// input beside it. A refusal keeps the box open with what was typed, the
// field marked and the loader's words under the fields.
function openBox() {
  const keys = api.boxKeys().split('\n'), values = api.boxValues().split('\n');
  $('box-title').textContent = api.boxTitle();
  $('box-problem').textContent = '';
  const fields = $('box-fields');
  fields.replaceChildren();
  const inputs = keys.map((key, i) => {
    const label = document.createElement('label');
    label.textContent = key;
    const input = document.createElement('input');
    input.type = 'text';
    input.name = key;
    input.value = values[i] ?? '';
    label.htmlFor = input.id = `field-${i}`;
    fields.append(label, input);
    if (key === 'color') {
      const picker = document.createElement('input');
      picker.type = 'color';
      // The swatch follows what is typed, in any form the box reads.
      const follow = () => {
        const hex = api.colourOf(input.value);
        if (hex) picker.value = hex;
      };
      follow();
      input.addEventListener('input', follow);
      picker.addEventListener('input', () => (input.value = picker.value));
      fields.append(picker);
    } else {
      fields.append(document.createElement('span'));
    }
    return input;
  });
  $('box').returnValue = '';
  $('box').showModal();
  inputs[0]?.focus();
  $('box-form').onsubmit = (event) => {
    if (event.submitter?.value !== 'ok') return;
    const why = withBytes(g, inputs.map((input) => input.value).join('\n'), (at, size) => api.boxAccept(at, size)) ??
                'out of memory for the fields';
    if (why === '') return; // closes, the change made
    event.preventDefault();
    $('box-problem').textContent = why;
    const bad = api.boxBad();
    inputs.forEach((input, i) => input.classList.toggle('bad', i === bad));
    if (bad >= 0) inputs[bad].focus();
  };
  $('box').onclose = () => draw();
}

async function pageCommand(name, key, mods) {
  switch (name) {
    case 'save':
    case 'save all': // the page holds one scene
      return await save();
    case 'back to the file': {
      // As the window: asked first over unsaved changes; back to the file
      // as it was read is one change that undo takes back, a file changed
      // since is read again.
      if (api.unsaved() && !askedReload) {
        askedReload = true;
        return say('unsaved changes: r again to discard them and reload the file');
      }
      const bytes = fileHandle ? new Uint8Array(await (await fileHandle.getFile()).arrayBuffer()) : fileBytes;
      if (sameBytes(bytes, fileBytes)) return say(api.backToFile());
      if (!loadBytes(fileName, bytes)) return;
      fileBytes = bytes;
      return say(`read ${fileName} again`);
    }
    case 'other scenes':
      return say('the page holds one scene: open another with Open, a drop or the examples');
    case 'quit':
      return say('close the page to quit (it asks first when there are unsaved changes)');
    case 'help':
      $('help').hidden = !$('help').hidden;
      $('help').textContent = api.help();
      return;
    case 'cancel': { // the core's order: the help, a drag, the eyedropper, a chosen mark, the selection
      const HELP = 0, EYEDROPPER = 2;
      const cancelled = api.cancel($('help').hidden ? 0 : 1, eyedropper ? 1 : 0);
      if (cancelled === HELP) $('help').hidden = true;
      if (cancelled === EYEDROPPER) (eyedropper = false), (picture.style.cursor = '');
      return say(api.message());
    }
    case 'handles':
      marksShown = marksShown === 'every' ? 'none' : 'every';
      return;
    case 'list':
      list.hidden = !list.hidden;
      return;
    case 'eyedropper':
      if (api.eyedropper()) (eyedropper = true), (picture.style.cursor = 'crosshair');
      return say(api.message());
    case 'keyframe': {
      // With no key changed, the keys to pick from, at the mouse, as the
      // window offers them.
      const choices = api.keyframeMenu().split('\n').filter((name) => name);
      if (choices.length === 0) return say(api.keyframe());
      const box = picture.getBoundingClientRect();
      return showMenu(choices.map((name) => [name, () => say(api.keyframeKey(name))]), box.left + mouse.x,
                      box.top + mouse.y);
    }
    case 'edit in a box':
      return openBox();
    case 'play':
      if (!api.play(performance.now())) return say(api.message());
      if (api.playing()) requestAnimationFrame(playing);
      return;
    case 'copy':
    case 'cut': {
      const text = api.copy(name === 'cut' ? 1 : 0);
      if (text) await navigator.clipboard.writeText(text).catch(() => say('the browser refused the clipboard'));
      return say(api.message());
    }
    case 'paste':
    case 'paste at the pointer': {
      const text = await navigator.clipboard.readText().catch(() => null);
      if (text === null) return say('the browser refused the clipboard');
      const bytes = new TextEncoder().encode(text), where = [name === 'paste' ? 0 : 1, mouse.x, mouse.y];
      // More than a scene may hold is refused without copying it in.
      if (bytes.length > api.maxBytes()) g._gw_paste(0, bytes.length, ...where);
      else if (withBytes(g, bytes, (at, size) => g._gw_paste(at, size, ...where)) === undefined)
        return say('nothing pasted: out of memory for the clipboard\'s text');
      return say(api.message());
    }
    default:
      return say(`${name}: not in the page yet`);
  }
}

document.addEventListener('keyup', (event) => {
  if (event.key === ' ') spaceDown = false;
});
document.addEventListener('keydown', async (event) => {
  if (embedded || event.target.tagName === 'INPUT' || $('box').open) return;
  const key = keyName(event), mods = modifiers(event) & ~ALT;
  if (!key) return;
  if (!loaded) { // no scene yet: the help is the page's, not the browser's
    if (api.command(key, mods) !== 'help') return;
    event.preventDefault();
    return pageCommand('help');
  }
  if (key === 'space' && !mods) {
    // held for a pan (other scenes are the window's, which has several)
    event.preventDefault();
    spaceDown = true;
    return;
  }
  const name = api.command(key, mods);
  if (!name) return;
  event.preventDefault();
  if (name === 'cancel' && !menu.hidden) return (menu.hidden = true);
  await runKey(key, mods, mouse.x, mouse.y);
});

// ---- The pointer, in the canvas's pixels (the core maps them onto the
// picture).
function place(event) {
  const box = picture.getBoundingClientRect();
  return {x: Math.floor(event.clientX - box.left), y: Math.floor(event.clientY - box.top)};
}

function pointerEvent(event, pressed, released) {
  if (embedded || !loaded || event.button > 0) return;
  mouse = place(event);
  const asks = api.pointer(mouse.x, mouse.y, modifiers(event), pressed, released, (event.buttons & 1) ? 1 : 0,
                           performance.now());
  if (api.message()) message = api.message();
  else if (pressed) message = '';
  if (asks & 1) draw();
  if (asks & 2) openBox();
}

// A right click: the core's menu of what fits the place, each item carried
// out as its key pressed there.
const menu = $('menu');

let askedReload = false; // r asked to be pressed again over unsaved changes

async function runKey(key, mods, x, y) {
  message = '';
  if (api.command(key, mods) !== 'back to the file') askedReload = false;
  if (api.key(key, mods, x, y)) message = api.message();
  else await pageCommand(api.command(key, mods), key, mods);
  draw();
}

// A menu of [label, what a click on it does] at (left, top) of the page.
function showMenu(items, left, top) {
  menu.replaceChildren(...items.map(([label, chosen]) => {
    const item = document.createElement('li');
    item.textContent = label;
    item.addEventListener('mousedown', (e) => e.stopPropagation());
    item.addEventListener('click', () => {
      menu.hidden = true;
      chosen();
      draw();
    });
    return item;
  }));
  menu.style.left = `${left}px`;
  menu.style.top = `${top}px`;
  menu.hidden = items.length === 0;
}

picture.addEventListener('contextmenu', (event) => {
  event.preventDefault();
  if (embedded || !loaded) return;
  const at = place(event);
  const items = api.menu(at.x, at.y).split('\n').filter((line) => line);
  draw();
  showMenu(items.map((line) => {
    const [label, key, mods] = line.split('|');
    return [label, () => runKey(key, Number(mods), at.x, at.y)];
  }), event.clientX, event.clientY);
});
document.addEventListener('mousedown', (event) => {
  if (!menu.hidden && !menu.contains(event.target)) menu.hidden = true;
});

// i, then a click: the picture's pixel, as the engine drew it.
function takeColour(event) {
  eyedropper = false;
  picture.style.cursor = '';
  const {x, y} = place(event);
  if (api.pictureAt(x, y).endsWith(' 0')) return say('outside the picture: no colour taken');
  const [r, gr, b] = picture.getContext('2d').getImageData(x, y, 1, 1).data;
  say(api.takeColour(r, gr, b));
  draw();
}

// A pan: space+drag or a drag with the middle button, as in the window.
let spaceDown = false;
let pan = null; // {x, y, left, top} as the pan began

picture.addEventListener('mousedown', (event) => {
  if (!embedded && loaded && (event.button === 1 || (event.button === 0 && spaceDown))) {
    event.preventDefault();
    const [left, top] = api.viewPlace().split(' ').map(Number);
    pan = {x: event.clientX, y: event.clientY, left, top};
  } else if (eyedropper && event.button === 0) {
    takeColour(event);
  } else {
    pointerEvent(event, 1, 0);
  }
});
window.addEventListener('mousemove', (event) => {
  if (pan) {
    if (api.panTo(pan.left - (event.clientX - pan.x), pan.top - (event.clientY - pan.y))) draw();
    return;
  }
  if (listHeld) {
    api.listHover(rowOf(event));
    return drawList();
  }
  if (timelineHeld) timelineEvent(event, 0, 0);
  else if (event.buttons & 1) pointerEvent(event, 0, 0);
  else if (loaded) mouse = place(event);
});
window.addEventListener('mouseup', (event) => {
  if (pan) {
    pan = null;
    return;
  }
  if (listHeld) {
    listHeld = false;
    api.listRelease(rowOf(event));
    message = api.message();
    return draw();
  }
  if (timelineHeld) {
    timelineHeld = false;
    return timelineEvent(event, 0, 1);
  }
  pointerEvent(event, 0, 1);
});
picture.addEventListener('wheel', (event) => {
  if (embedded || !loaded) return;
  event.preventDefault();
  mouse = place(event);
  const notches = event.deltaY < 0 ? 1 : -1;
  if (event.ctrlKey) api.zoom(notches, mouse.x, mouse.y);
  else api.wheel(mouse.x, mouse.y, notches, modifiers(event));
  if (api.message()) message = api.message();
  draw();
}, {passive: false});

// New: a scene of no sources, to start from, saved as untitled.toml.
function newScene() {
  if (loaded && api.unsaved() && !confirm(`Discard the changes to ${fileName}?`)) return;
  g.ccall('gw_new', null, ['string'], ['untitled.toml']);
  fileName = 'untitled.toml';
  fileHandle = null;
  fileBytes = new Uint8Array();
  loaded = true;
  giveWindowSize(true);
  showError('');
  message = '';
  draw();
}

// ---- Opening files: the picker, a drop, the examples.
async function openFile(file, handle = null) {
  if (file.size > api.maxBytes()) return showError(`${file.name}: ${api.tooLarge()}`);
  const bytes = new Uint8Array(await file.arrayBuffer());
  if (!loadBytes(file.name, bytes)) return;
  fileHandle = handle;
  fileBytes = bytes;
  draw();
}

$('open').addEventListener('change', (event) => event.target.files[0] && openFile(event.target.files[0]));
// Where the browser can write files back, Open keeps the file's handle.
if (window.showOpenFilePicker) {
  $('open').parentElement.addEventListener('click', async (event) => {
    event.preventDefault();
    try {
      const [handle] = await window.showOpenFilePicker({types: [{description: 'scenes', accept: {'text/plain': ['.toml']}}]});
      await openFile(await handle.getFile(), handle);
    } catch (e) {
      if (e.name !== 'AbortError') say(`not opened: ${e.message}`);
    }
  });
}
document.addEventListener('dragover', (event) => event.preventDefault());
document.addEventListener('drop', (event) => {
  event.preventDefault();
  const item = event.dataTransfer.items[0];
  // Chromium gives a dropped file's handle too, to save it in place.
  const handle = item?.getAsFileSystemHandle ? item.getAsFileSystemHandle() : Promise.resolve(null);
  const file = event.dataTransfer.files[0];
  if (file) handle.then((h) => openFile(file, h?.kind === 'file' ? h : null), () => openFile(file));
});
for (const name of EXAMPLES) $('examples').add(new Option(name, `examples/${name}.toml`));
$('examples').addEventListener('change', (event) => event.target.value && openAddress(event.target.value));
$('save').addEventListener('click', save);
$('save-as').addEventListener('click', saveAs);
$('new').addEventListener('click', newScene);
$('play').addEventListener('click', async () => {
  await pageCommand('play');
  draw();
});
$('export').addEventListener('click', exportPicture);
$('help-button').addEventListener('click', () => pageCommand('help'));
window.addEventListener('beforeunload', (event) => {
  if (loaded && api.unsaved()) event.preventDefault();
});

if (params.has('scene')) await openAddress(params.get('scene'));
showStatus();
// The stage resized (the browser's window, a longer status line): the
// canvas with it, the view kept on the picture.
new ResizeObserver(() => {
  giveWindowSize(false);
  draw();
}).observe($('stage'));
document.body.dataset.threads = g.threads;
document.body.dataset.ready = 'yes';
