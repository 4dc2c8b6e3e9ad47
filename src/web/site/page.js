// The page around the game: the canvas and its scaling, the panels, the buttons, touch,
// gamepads, data sets and screenshots. The game itself runs in kestrum.wasm.
'use strict';

const params = new URLSearchParams(location.search);
const $ = (id) => document.getElementById(id);
const canvas = $('screen');
const context = canvas.getContext('2d', { alpha: false });
// The screen as the game drew it, 320x200, enlarged onto the canvas when shown.
const source = document.createElement('canvas');
source.width = 320;
source.height = 200;
const sourceContext = source.getContext('2d', { alpha: false });
let repeat = null;
const namesGiven = new Map();
let running = false;

// What tests and curious players can reach from the console.
const kestrum = (window.kestrum = {
  // The number of the game's latest key poll; 0 until the module has started.
  polls: () => (running ? Module._kestrum_poll() : 0),
  takenKeys: [],
  reportBytes: [],
  stoppedAt: 0,
  ended: false,
  framesDrawn: 0,
  firstFrameMs: null,
  // Whether the title waits for a key, a tap or a gamepad button.
  title: false,
  resume() {
    this.stoppedAt = 0;
    Module._kestrum_resume();
  },
  type(character, scanCode = 0) {
    if (running) Module._kestrum_type(character, scanCode);
  },
  // The screen as last drawn, as a PNG file (stored, not compressed): at once, for tests.
  screenshot() {
    const at = Module._kestrum_screenshot();
    return Module.HEAPU8.slice(at, at + Module._kestrum_screenshot_size());
  },
  // The same picture compressed by the browser, as the Screenshot button saves it.
  async compressedScreenshot() {
    const rowsAt = Module._kestrum_screen_rows();
    const rows = Module.HEAPU8.slice(rowsAt, rowsAt + Module._kestrum_screen_rows_size());
    const stream = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    const zlib = new Uint8Array(await new Response(stream).arrayBuffer());
    const at = Module._malloc(zlib.length);
    Module.HEAPU8.set(zlib, at);
    const png = Module._kestrum_screenshot_of_rows(at, zlib.length);
    const bytes = Module.HEAPU8.slice(png, png + Module._kestrum_screenshot_size());
    Module._free(at);
    return bytes;
  },
  // The last game's clip as a GIF file, as the Save clip button saves it; empty before a game.
  clip() {
    const at = Module._kestrum_clip();
    return Module.HEAPU8.slice(at, at + Module._kestrum_clip_size());
  },
  clipReady: false,
  // kestrum-YYYYMMDD-HHMMSS.png (or .gif for a clip) as the desktop names it; a second one in
  // the same second gets -2, then -3, and so on, so that no two of the page's names are the same.
  screenshotName(date = new Date(), extension = 'png') {
    const two = (n) => String(n).padStart(2, '0');
    const base = `kestrum-${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}-` +
      `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
    const count = (namesGiven.get(base) || 0) + 1;
    namesGiven.set(base, count);
    return count === 1 ? `${base}.${extension}` : `${base}-${count}.${extension}`;
  },
  loadDataSet: (files) => loadDataSet(files),
  // The files of the data set in memory, with those the game created there.
  files: () => (running ? Module.UTF8ToString(Module._kestrum_file_names()).split('\n').filter(Boolean) : []),
  // A file's bytes in memory, or null when the set has no such file.
  fileBytes(name) {
    const size = name.length + 1;
    const at = Module._malloc(size);
    Module.stringToUTF8(name, at, size);
    const length = Module._kestrum_file_size(at);
    const bytes = length < 0 ? null : Module.HEAPU8.slice(Module._kestrum_file_bytes(at),
      Module._kestrum_file_bytes(at) + length);
    Module._free(at);
    return bytes;
  },
  // The screen as last drawn, 320x200 RGBA.
  screenRgba: () => sourceContext.getImageData(0, 0, 320, 200).data,
});

function note(text) {
  $('note').textContent = text;
}

// The same rule as the desktop window: the largest whole-number enlargement inside the 4:3
// shape fitted to the page, shown at the shape's size.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const stage = $('stage');
  const width = Math.max(1, Math.floor(stage.clientWidth * ratio));
  const height = Math.max(1, Math.floor(stage.clientHeight * ratio));
  const fitted = Module._kestrum_layout(width, height);
  const [prescaledWidth, prescaledHeight, , , targetWidth, targetHeight] =
    Module.HEAP32.subarray(fitted >> 2, (fitted >> 2) + 6);
  if (canvas.width !== prescaledWidth || canvas.height !== prescaledHeight) {
    canvas.width = prescaledWidth;
    canvas.height = prescaledHeight;
  }
  canvas.style.width = `${targetWidth / ratio}px`;
  canvas.style.height = `${targetHeight / ratio}px`;
  show();
}

function show() {
  context.imageSmoothingEnabled = false;
  context.drawImage(source, 0, 0, canvas.width, canvas.height);
}

function clearScreen() {
  sourceContext.fillStyle = '#000';
  sourceContext.fillRect(0, 0, 320, 200);
  show();
}

// No more of a fetched file than the game can read of it, as for a chosen one: reading stops
// at the limit, however large the file is.
async function fetchedStart(response, limit) {
  const reader = response.body.getReader();
  const bytes = new Uint8Array(limit);
  let size = 0;
  while (size < limit) {
    const { done, value } = await reader.read();
    if (done) break;
    const taken = value.subarray(0, limit - size);
    bytes.set(taken, size);
    size += taken.length;
  }
  reader.cancel().catch(() => {});
  return bytes.slice(0, size);
}

// Where the data set comes from: ?data= on the page's own site, or on another when the player
// agrees, since whoever gave the address would choose what the game shows; else the page's own.
function dataSetBase() {
  const asked = params.get('data');
  if (!asked) return 'data/';
  let url;
  try {
    url = new URL(asked, window.location.href);
  } catch {
    note('The data set\'s address is not one; the game plays the page\'s own.');
    return 'data/';
  }
  if (url.origin === window.location.origin) return url.href;
  const site = url.origin.slice(0, 200);
  if (window.confirm(`Play with the game's files from ${site}? That site chooses what the game shows.`)) {
    return url.href;
  }
  note(`The data set from ${site} was not loaded; the game plays the page's own.`);
  return 'data/';
}

async function fetchDataSet() {
  const base = dataSetBase();
  const failed = [];
  const files = await Promise.all(dataFileNames.map(async (name) => {
    try {
      const response = await fetch(base + name);
      // A file that is not there is the game's to report, as a missing file on disk is.
      if (response.status === 404) return null;
      if (!response.ok) throw new Error(`the server said ${response.status}`);
      return { name, bytes: await fetchedStart(response, readableBytes(name)) };
    } catch (error) {
      failed.push(`${name} (${String(error.message).slice(0, 100)})`);
      return null;
    }
  }));
  if (failed.length) note(`Cannot fetch the data set: ${listed(failed)}.`);
  return files.filter(Boolean);
}

// The game reads its files from memory; a missing palette file is created there, as on disk.
// Chosen files (`merge`) take the place of those files only.
function storeDataSet(files, merge = false) {
  for (const file of files) {
    const name = Module._malloc(file.name.length + 1);
    Module.stringToUTF8(file.name, name, file.name.length + 1);
    const bytes = Module._malloc(file.bytes.length || 1);
    Module.HEAPU8.set(file.bytes, bytes);
    Module._kestrum_add_file(name, bytes, file.bytes.length);
    Module._free(bytes);
    Module._free(name);
  }
  Module._kestrum_use_files(merge ? 1 : 0);
}

const dataFileName = /^da[1-6]\.dat$/;
const dataFileNames = ['da1.dat', 'da2.dat', 'da3.dat', 'da4.dat', 'da5.dat', 'da6.dat'];
// The most of each file the game can read: a picture's 7-byte header and 65,535 bytes, the
// palette's 768 one-byte records. The rest of a larger file is never read, so never loaded.
const readableBytes = (name) => (name === 'da6.dat' ? 768 : 7 + 65535);
const listed = (names) => names.join(', ');

async function loadDataSet(fileList) {
  const files = [];
  for (const file of fileList) {
    const name = file.name.toLowerCase();
    if (!dataFileName.test(name)) continue;
    try {
      files.push({ name, bytes: new Uint8Array(await file.slice(0, readableBytes(name)).arrayBuffer()) });
    } catch (error) {
      note(`Cannot read ${file.name}: ${error.message}`);
      return false;
    }
  }
  if (files.length === 0) {
    note('No data files among those: the game reads da1.dat to da6.dat.');
    return false;
  }
  storeDataSet(files, true);
  const chosen = files.map((file) => file.name);
  const inMemory = new Set(kestrum.files());
  const kept = dataFileNames.filter((name) => inMemory.has(name) && !chosen.includes(name));
  const missing = dataFileNames.filter((name) => !inMemory.has(name));
  note(`Playing with ${listed(chosen)}` + (kept.length ? `, and the earlier ${listed(kept)}` : '') +
    (missing.length ? `. Missing: ${listed(missing)}.` : '.'));
  Module._kestrum_restart();
  return true;
}

const dataArrived = fetchDataSet();

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen();
}

function download(bytes, name, type) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type }));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

async function saveScreenshot() {
  const name = kestrum.screenshotName();
  download(await kestrum.compressedScreenshot(), name, 'image/png');
}

// The last game, from its start to the question after it, as the module made it while it was
// played.
function saveClip() {
  const bytes = kestrum.clip();
  if (bytes.length === 0) {
    note('No game has been played yet: a clip holds the last one.');
    return;
  }
  download(bytes, kestrum.screenshotName(new Date(), 'gif'), 'image/gif');
}

function clipReady(ready) {
  kestrum.clipReady = ready;
  $('clip').disabled = !ready;
}

// Held touch buttons and gamepad directions repeat as a held key does: after half a second,
// thirty times a second.
function press(type) {
  release();
  type();
  repeat = setTimeout(function again() {
    type();
    repeat = setTimeout(again, 33);
  }, 500);
}

// A gamepad's input, which the module's table of controls turns into the game's key or the
// end of the program, as on the desktop.
function control(name) {
  if (!running) return;
  const size = name.length + 1;
  const at = Module._malloc(size);
  Module.stringToUTF8(name, at, size);
  Module._kestrum_control(at);
  Module._free(at);
}

function release() {
  clearTimeout(repeat);
  repeat = null;
}

for (const button of document.querySelectorAll('#touch button')) {
  const code = Number(button.dataset.key);
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    event.stopPropagation();
    document.body.classList.add('touch');
    if (kestrum.title) answerTitle();
    else if (code === 56 || code === 50) press(() => kestrum.type(code));
    else kestrum.type(code);
  });
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) button.addEventListener(type, release);
}
window.addEventListener('touchstart', () => document.body.classList.add('touch'), { once: true });

// Gamepads, as on the desktop: the d-pad and the left stick up and down, A and Start for yes, B
// and Back for no; Guide, or Back and Start together, ends the program.
const held = new Map();
function pollGamepads() {
  for (const pad of navigator.getGamepads ? navigator.getGamepads() : []) {
    if (!pad) continue;
    const button = (i) => Boolean(pad.buttons[i] && pad.buttons[i].pressed);
    const stick = pad.axes[1] || 0;
    const now = {
      up: button(12) || stick < -0.5,
      down: button(13) || stick > 0.5,
      yes: button(0) || (button(9) && !button(8)),
      no: button(1) || (button(8) && !button(9)),
      quit: button(16) || (button(8) && button(9)),
    };
    const before = held.get(pad.index) || {};
    if (now.up && !before.up) press(() => control('padUp'));
    if (now.down && !before.down) press(() => control('padDown'));
    if ((before.up && !now.up) || (before.down && !now.down)) release();
    if (now.yes && !before.yes) control('padA');
    if (now.no && !before.no) control('padB');
    if (now.quit && !before.quit) control('padGuide');
    held.set(pad.index, now);
  }
}
let gamepadTimer = null;
window.addEventListener('gamepadconnected', () => {
  if (!gamepadTimer) gamepadTimer = setInterval(pollGamepads, 16);
});

// The title's answer: a tap or a click on the screen, or on a touch button.
function answerTitle() {
  if (running) Module._kestrum_answer();
}
$('stage').addEventListener('pointerdown', () => {
  if (kestrum.title) answerTitle();
});

// Esc leaves fullscreen in every browser: while the page is fullscreen the key is the
// browser's, and does not also end the game. Registered before the game's own listener.
window.addEventListener('keydown', (event) => {
  if (event.key === 'Escape' && document.fullscreenElement) event.stopImmediatePropagation();
}, true);

// Enter and Space on a focused control are its own, not the game's.
document.addEventListener('keydown', (event) => {
  if ((event.key === 'Enter' || event.key === ' ') && event.target.closest?.('button')) {
    event.stopPropagation();
  }
});

// A button keeps no focus after a click, so that the keys of the game cannot press it again.
for (const button of document.querySelectorAll('#bar button')) {
  button.addEventListener('click', () => button.blur());
}
$('fullscreen').addEventListener('click', toggleFullscreen);
$('shot').addEventListener('click', saveScreenshot);
$('clip').addEventListener('click', saveClip);
$('again').addEventListener('click', () => Module._kestrum_restart());
$('open').addEventListener('click', () => $('files').click());
$('files').addEventListener('change', (event) => loadDataSet(event.target.files));
window.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dropping');
});
window.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
window.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  loadDataSet(event.dataTransfer.files);
});
document.addEventListener('visibilitychange', () => Module._kestrum_set_hidden(document.hidden ? 1 : 0));
window.addEventListener('resize', layout);
document.addEventListener('fullscreenchange', layout);

// A second visit plays with no network: the service worker keeps this build's files.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  navigator.serviceWorker.register('sw.js').catch((error) => console.warn(`No offline copy: ${error.message}`));
}

var Module = {
  page: {
    draw(pixels) {
      sourceContext.putImageData(
        new ImageData(new Uint8ClampedArray(Module.HEAPU8.buffer, pixels, 320 * 200 * 4), 320, 200), 0, 0);
      show();
      kestrum.framesDrawn++;
      // Counted from the start of the page's navigation.
      if (kestrum.firstFrameMs === null) kestrum.firstFrameMs = performance.now();
    },
    writeReport(bytes) {
      kestrum.reportBytes.push(...bytes);
      const panel = $('report');
      panel.textContent += String.fromCharCode(...bytes);
      panel.hidden = false;
    },
    keyTaken(poll, bytes) {
      kestrum.takenKeys.push({ poll, text: Array.from(bytes) });
      if (kestrum.takenKeys.length > 1000) kestrum.takenKeys.shift();
    },
    showLegend(text) {
      $('keys').textContent = text;
      setTimeout(layout);  // the legend may take a line from the stage; once the game waits
    },
    titleShown(shown) {
      kestrum.title = shown;
      document.body.classList.toggle('title', shown);
    },
    programStarted() {
      kestrum.ended = false;
      kestrum.reportBytes = [];
      $('report').textContent = '';
      $('report').hidden = true;
      $('ended').hidden = true;
      $('shot').disabled = false;
    },
    // The display is given back, as the window closes: the screen goes, the report stays.
    programEnded() {
      kestrum.ended = true;
      clearScreen();
      $('shot').disabled = true;  // no screen to save once the display is given back
      $('ended').hidden = false;
      $('again').focus();
    },
    stoppedAt(poll) {
      kestrum.stoppedAt = poll;
    },
    option(name) {
      return params.get(name) || '';
    },
    flag(name) {
      return params.has(name);
    },
    toggleFullscreen,
    saveScreenshot,
    saveClip,
    clipReady,
    controlFocused: () => Boolean(document.activeElement?.closest?.('button')),
  },
  // The data set is fetched while the module compiles; the game starts when both are in.
  noInitialRun: true,
  onRuntimeInitialized() {
    layout();
    // A page opened in a background tab waits until it is first shown.
    Module._kestrum_set_hidden(document.hidden ? 1 : 0);
    dataArrived.then((files) => {
      storeDataSet(files);
      running = true;
      Module.callMain([]);
    });
  },
  printErr: (text) => console.error(text),
};
