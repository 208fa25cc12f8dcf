// The page around the game: the canvas and its scaling, the input the game reads (mouse, touch,
// keys, the tab hidden or shown), the text screen's lines, the high-score file kept in the
// browser's IndexedDB, and the test mode's virtual clock.
'use strict';

(function () {
  const W = 320, H = 200;
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const picture = context.createImageData(W, H);
  const textScreen = document.getElementById('text-screen');
  const textLines = document.getElementById('text-lines');
  const playAgain = document.getElementById('play-again');
  const params = new URLSearchParams(location.search);

  // --- The canvas: whole steps of 320 x 240 device pixels where the window allows, always 4:3 ---
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const w = window.innerWidth * ratio, h = window.innerHeight * ratio;
    const steps = Math.floor(Math.min(w / W, h / 240));
    const scale = steps >= 1 ? steps : Math.min(w / W, h / 240);
    canvas.style.width = (W * scale) / ratio + 'px';
    canvas.style.height = (240 * scale) / ratio + 'px';
  }
  window.addEventListener('resize', layout);
  layout();

  // --- Input: queued here, taken by the game at its next poll ---
  const queue = [];
  const MOVE = 1, DOWN = 2, UP = 3, KEY = 4, HIDDEN = 5, SHOWN = 6;
  let ended = false;

  // A point of the page in the mouse driver's units: x 0..639 (half pixels), y 0..199.
  function driverPoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((clientX - r.left) * 2 * W) / r.width);
    const y = Math.floor(((clientY - r.top) * H) / r.height);
    return [Math.min(Math.max(x, 0), 2 * W - 1), Math.min(Math.max(y, 0), H - 1)];
  }
  const buttonBits = { 0: 1, 1: 4, 2: 2 };  // left, middle, right as the driver numbers them

  document.addEventListener('mousemove', (e) => {
    queue.push({ kind: MOVE, v: driverPoint(e.clientX, e.clientY) });
  });
  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();
    const bit = buttonBits[e.button];
    if (bit) queue.push({ kind: DOWN, v: [bit, ...driverPoint(e.clientX, e.clientY)] });
  });
  document.addEventListener('mouseup', (e) => {
    const bit = buttonBits[e.button];
    if (bit) queue.push({ kind: UP, v: [bit, ...driverPoint(e.clientX, e.clientY)] });
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // Touch: a tap is a left click where it touched; a long press or a two-finger tap is the
  // right button (the pause).
  const LONG_PRESS_MS = 500;
  let touch = null;  // { point, timer, right }
  function press(bit, point) {
    queue.push({ kind: DOWN, v: [bit, ...point] });
  }
  function release(bit, point) {
    queue.push({ kind: UP, v: [bit, ...point] });
  }
  canvas.addEventListener('touchstart', (e) => {
    e.preventDefault();
    if (e.touches.length >= 2) {
      if (touch && !touch.right) {
        clearTimeout(touch.timer);
        touch.right = true;
        press(2, touch.point);
      }
      return;
    }
    const t = e.changedTouches[0];
    const point = driverPoint(t.clientX, t.clientY);
    queue.push({ kind: MOVE, v: point });
    touch = { point, right: false };
    touch.timer = setTimeout(() => {
      if (!touch || touch.right) return;
      touch.right = true;
      state.longPresses += 1;
      press(2, touch.point);
    }, LONG_PRESS_MS);
  }, { passive: false });
  canvas.addEventListener('touchmove', (e) => {
    e.preventDefault();
    if (!touch) return;
    const t = e.touches[0];
    touch.point = driverPoint(t.clientX, t.clientY);
    queue.push({ kind: MOVE, v: touch.point });
  }, { passive: false });
  function touchEnd(e) {
    e.preventDefault();
    if (!touch || e.touches.length > 0) return;
    clearTimeout(touch.timer);
    if (touch.right) {
      release(2, touch.point);
    } else {
      press(1, touch.point);
      release(1, touch.point);
    }
    touch = null;
  }
  canvas.addEventListener('touchend', touchEnd, { passive: false });
  canvas.addEventListener('touchcancel', touchEnd, { passive: false });

  document.addEventListener('keydown', (e) => {
    if (ended) return;
    // The browser keeps its own shortcuts (with Ctrl, Alt or Meta) and F11, F12; every other key
    // is the game's alone: no scrolling, no going back, no moving the focus.
    const browserKey = e.ctrlKey || e.altKey || e.metaKey || e.key === 'F11' || e.key === 'F12';
    if (!browserKey) e.preventDefault();
    // The key's place on the keyboard goes too, as its Latin letter: on the Greek layout q's key
    // types ';', which the game tells from the ';' key by it.
    const place = /^Key[A-Z]$/.test(e.code) ? e.code.charCodeAt(3) + 32 : 0;
    queue.push({ kind: KEY, v: [e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, place], text: e.key });
  });

  document.addEventListener('visibilitychange', () => {
    state.visibilityChangedMs = performance.now();
    queue.push({ kind: document.visibilityState === 'hidden' ? HIDDEN : SHOWN, v: [state.visibilityChangedMs] });
  });

  // --- The test mode: ?clock=HH:MM:SS runs the game on a virtual clock from that time of day,
  // moved on only by binoraTest.advanceTo(ms), as the replay's clock is moved by its script ---
  const clockSetting = params.get('clock');
  let virtualLimit = -1, clockStart = 0;
  if (clockSetting) {
    const [hh, mm, ss] = clockSetting.split(':').map(Number);
    clockStart = ((hh * 60 + mm) * 60 + ss) * 100;
    virtualLimit = 0;
  }
  const state = { now: 0, ticks: 0, waiting: false, paused: false, pageMs: 0, visibilityChangedMs: 0, frames: 0, pointer: null, longPresses: 0, readyMs: null, firstFrameMs: null, firstPictureMs: null, ended: false, lines: [] };

  const page = {
    takeEvent: () => queue.shift(),
    present(rgba, pointer) {
      picture.data.set(rgba);
      state.pointer = pointer;
      context.putImageData(picture, 0, 0);
      ++state.frames;
      if (state.firstFrameMs === null) state.firstFrameMs = performance.now();
      if (state.firstPictureMs === null) {
        for (let i = 0; i < rgba.length; i += 4)
          if (rgba[i] | rgba[i + 1] | rgba[i + 2]) {
            state.firstPictureMs = performance.now();
            break;
          }
      }
    },
    textMode(on) {
      textScreen.hidden = !on;
    },
    text(lines) {
      state.lines = lines.split('\n').slice(0, -1);
      textLines.textContent = state.lines.join('\n');
    },
    ended() {
      ended = state.ended = true;
      textScreen.hidden = false;
      playAgain.hidden = false;
      playAgain.focus();
    },
    virtualLimitMs: () => virtualLimit,
    virtualClockStart: () => clockStart,
    report(now, ticks, waiting, paused) {
      state.now = now;
      state.ticks = ticks;
      state.waiting = waiting;
      state.paused = paused;
      state.pageMs = performance.now();
    },
  };

  window.binoraTest = {
    state,
    advanceTo(ms) {
      virtualLimit = Math.max(virtualLimit, ms);
    },
    // Resolves when the game waits for the virtual clock at ms or later (or has ended).
    reached(ms) {
      return state.ended || (state.waiting && state.now >= ms);
    },
    // Resolves when every score table written so far is kept.
    settled: () => saving,
  };

  // --- The high-score file: kept in IndexedDB under /saved, played from /data ---
  const SAVED = '/saved/score', PLAYED = '/data/score';
  let saving = Promise.resolve();
  let lastSaved = null;
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('binora-scores') : null;

  function syncFs(populate) {
    return new Promise((resolve) => FS.syncfs(populate, (err) => {
      if (err) console.warn('binora: the score store could not be synced', err);
      resolve();
    }));
  }
  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  function same(a, b) {
    return a && b && a.length === b.length && a.every((x, i) => x === b[i]);
  }
  // One tab at a time reads and writes the stored table (where the browser has Web Locks), so that
  // two tabs keeping their tables at the same moment do not overwrite each other's.
  function exclusively(work) {
    return navigator.locks ? navigator.locks.request('binora-scores', work) : work();
  }
  // After the game rewrote its table: the table stored meanwhile by another tab takes this tab's
  // new results in, and the result is kept, played from and announced to the other tabs.
  function saveScores() {
    saving = saving.then(() => exclusively(async () => {
      const ours = FS.readFile(PLAYED);
      if (same(ours, lastSaved)) return;
      await syncFs(true);
      if (exists(SAVED)) {
        if (Module.ccall('binora_merge_score_files', 'number', ['string', 'string', 'string'],
                         [PLAYED, SAVED, SAVED]) !== 0) FS.writeFile(SAVED, ours);
      } else {
        FS.writeFile(SAVED, ours);
      }
      lastSaved = FS.readFile(SAVED);
      FS.writeFile(PLAYED, lastSaved);
      await syncFs(false);
      if (channel) channel.postMessage('score');
    })).catch((e) => console.warn('binora: the score table could not be kept', e));
  }
  // Another tab kept a new table: this tab plays on with it.
  function loadScores() {
    saving = saving.then(() => exclusively(async () => {
      await syncFs(true);
      if (!exists(SAVED)) return;
      lastSaved = FS.readFile(SAVED);
      FS.writeFile(PLAYED, lastSaved);
    })).catch((e) => console.warn('binora: the score table could not be loaded', e));
  }
  if (channel) channel.onmessage = loadScores;

  function watchScoreWrites() {
    // The game writes its table beside "score" and renames it over; one written in place is
    // seen when it is closed. The work is done once the game has given the browser its turn.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (PATH.normalize(to) === PLAYED) setTimeout(saveScores, 0);
      return r;
    };
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream.path === PLAYED && (stream.flags & 3) !== 0;
      const r = close.apply(this, arguments);
      if (wrote) setTimeout(saveScores, 0);
      return r;
    };
  }

  playAgain.addEventListener('click', () => {
    playAgain.disabled = true;
    saving.then(() => location.reload());
  });

  window.Module = {
    page,
    canvas,
    preRun: [() => {
      FS.mkdir('/saved');
      FS.mount(IDBFS, {}, '/saved');
      FS.mkdirTree('/data');
      FS.chdir('/data');
      addRunDependency('binora-scores');
      syncFs(true).then(() => removeRunDependency('binora-scores'));
    }],
    onRuntimeInitialized() {
      state.readyMs = performance.now();
      // The data files are in place now: a table kept from an earlier visit replaces the
      // starting one.
      if (exists(SAVED)) {
        lastSaved = FS.readFile(SAVED);
        FS.writeFile(PLAYED, lastSaved);
      }
      watchScoreWrites();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };
})();
