// The page around the game: the canvas and its scaling, the input the game reads (mouse, touch,
// keys, the text field of a phone's keyboard, the tab hidden or shown), the text screen's lines,
// the high-score table kept in the browser's IndexedDB, a word on the page for every failure, and
// the test mode's virtual clock.
'use strict';

(function () {
  // --- The page's texts, one table a language ---
  const TEXTS = {
    el: {
      title: 'Binora 2 — παιχνίδι μνήμης με ζευγάρια εικόνων',
      canvas: 'Binora 2: το παιχνίδι. Ποντίκι ή άγγιγμα για να παίξεις, παρατεταμένο άγγιγμα για παύση.',
      nameField: 'Όνομα για τον πίνακα σκορ',
      playAgain: 'Παίξε ξανά',
      damaged: 'Ο αποθηκευμένος πίνακας σκορ είχε χαλάσει: κρατήθηκε στην άκρη και μπήκε ξανά ο αρχικός.',
      fromFile: 'Η σελίδα ανοίχτηκε από αρχείο (file://), απ’ όπου το παιχνίδι δεν φορτώνει: άνοιξέ τη από διακομιστή (make serve-web).',
      download: 'Δεν κατέβηκε το αρχείο {file} του παιχνιδιού: έλεγξε τη σύνδεση και ξαναφόρτωσε τη σελίδα.',
      noWasm: 'Ο φυλλομετρητής δεν έχει WebAssembly, που θέλει το παιχνίδι: άνοιξέ το σε έναν σύγχρονο φυλλομετρητή ή ενεργοποίησε το WebAssembly.',
      crashed: 'Το παιχνίδι σταμάτησε από σφάλμα: ξαναφόρτωσε τη σελίδα.',
      offline: 'Το παιχνίδι παίζει και χωρίς σύνδεση.',
    },
    en: {
      title: 'Binora 2 — a memory game of picture pairs',
      canvas: 'Binora 2: the game. Mouse or touch to play, a long press to pause.',
      nameField: 'Name for the high-score table',
      playAgain: 'Play again',
      damaged: 'The stored high-score table was damaged: it was kept aside and the original table put back.',
      fromFile: 'The page was opened from a file (file://), where the game cannot load: open it from a web server (make serve-web).',
      download: 'The game\'s file {file} did not download: check the connection and reload the page.',
      noWasm: 'This browser lacks WebAssembly, which the game needs: open it in a current browser or turn WebAssembly on.',
      crashed: 'The game stopped on an error: reload the page.',
      offline: 'The game plays offline too.',
    },
  };
  const params = new URLSearchParams(location.search);
  // The language: ?lang=el|en, else the first of the browser's preferred languages the game
  // speaks, else Greek. The page's texts and the game's follow it.
  const spoken = (code) => (code || '').toLowerCase().split('-')[0];
  const language = [params.get('lang'), ...(navigator.languages || [navigator.language])].map(spoken)
    .find((code) => TEXTS[code]) || 'el';
  document.documentElement.lang = language;
  const other = language === 'el' ? 'en' : 'el';
  const text = (key, values = {}) => TEXTS[language][key].replace(/\{(\w+)\}/g, (_, k) => values[k]);
  // A failure's line and the damaged table's are said in both languages, the page's first.
  const bothLanguages = (key, values = {}) =>
    [text(key, values), TEXTS[other][key].replace(/\{(\w+)\}/g, (_, k) => values[k])];

  const W = 320, H = 200;
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const textScreen = document.getElementById('text-screen');
  const textLines = document.getElementById('text-lines');
  const playAgain = document.getElementById('play-again');
  const nameField = document.getElementById('name-field');
  const message = document.getElementById('message');
  const notice = document.getElementById('notice');
  const script = document.currentScript;
  // The site's files by their plain names (binora.js, binora.wasm, binora.data) as the build named
  // them, by a hash of their content.
  const files = JSON.parse(script.dataset.files || '{}');
  const fileName = (name) => files[name] || name;

  document.title = text('title');
  canvas.setAttribute('aria-label', text('canvas'));
  nameField.setAttribute('aria-label', text('nameField'));
  playAgain.textContent = text('playAgain');

  // --- A word on the page: a failure over the picture, or a notice above it ---
  let failed = false;
  function showLines(element, lines) {
    element.replaceChildren(...lines.map((line, i) => {
      const p = document.createElement('p');
      p.textContent = line;
      p.lang = i === 0 ? language : other;
      return p;
    }));
    element.hidden = false;
  }
  function fail(key, values) {
    if (failed) return;
    failed = state.failure = key;
    showLines(message, bothLanguages(key, values));
    console.warn('binora: ' + key + (values ? ' ' + JSON.stringify(values) : ''));
  }
  // Which of the site's files a loader's error names, if any.
  function fileIn(what) {
    const s = String(what && (what.message || what));
    for (const name of ['binora.wasm', 'binora.data', 'binora.js'])
      if (s.includes(fileName(name)) || s.includes(name)) return name;
    return /wasm/i.test(s) ? 'binora.wasm' : null;
  }
  function failOn(what) {
    const file = fileIn(what);
    if (file) fail('download', { file });
    else fail('crashed');
  }
  // The page's and the game's own errors (not those of a browser's extension).
  window.addEventListener('error', (e) => {
    if (!e.filename || e.filename.startsWith(location.origin) || location.protocol === 'file:') failOn(e.error || e.message);
  });
  window.addEventListener('unhandledrejection', (e) => failOn(e.reason));
  notice.addEventListener('click', () => (notice.hidden = true));

  // --- The canvas: the largest 4:3 picture that fits, on whole device pixels ---
  // The picture is drawn in 320 x 200 (what the game shows, pixel for pixel), enlarged by whole
  // steps without blending, and from there to the screen's size with blending: every picture row
  // and column is equally tall or wide, and only their edges mix, as the desktop's sharp filter.
  const picture = document.createElement('canvas');
  picture.width = W;
  picture.height = H;
  const pictureContext = picture.getContext('2d', { alpha: false });
  const pictureData = pictureContext.createImageData(W, H);
  // Low latency: where the browser can, the screen's canvas reaches the screen without a round
  // through the page's compositing, which at the menu's ten frames a second was most of an idle
  // tab's cost. The test mode (?clock=), whose screen the tests read back, draws the screen and the
  // steps in memory instead, so that every pixel comes from one way of drawing (a browser may move
  // a canvas read back often from one way to the other, and their samplings differ in the last bits).
  const inMemory = Boolean(params.get('clock'));
  const steps = document.createElement('canvas');
  const stepsContext = () => steps.getContext('2d', inMemory ? { alpha: false, willReadFrequently: true } : { alpha: false });
  const screenContext = canvas.getContext('2d', inMemory ? { alpha: false, willReadFrequently: true }
                                                         : { alpha: false, desynchronized: true });
  let deviceSize = null;  // the canvas box in device pixels, when the browser tells it

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const availableW = Math.floor(window.innerWidth * ratio), availableH = Math.floor(window.innerHeight * ratio);
    const w = Math.max(4, Math.min(availableW, Math.floor((availableH * 4) / 3)));
    const h = Math.floor((w * 3) / 4);
    // On whole device pixels: the position and the size, each a whole number of them.
    const left = Math.floor((availableW - w) / 2), top = Math.floor((availableH - h) / 2);
    Object.assign(stage.style, {
      left: left / ratio + 'px', top: top / ratio + 'px', width: w / ratio + 'px', height: h / ratio + 'px',
    });
    stage.style.setProperty('--text-size', (h / ratio / 25 / 1.25).toFixed(2) + 'px');
    resize(w, h);
  }
  function resize(w, h) {
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    const kx = Math.max(1, Math.floor(w / W)), ky = Math.max(1, Math.floor(h / H));
    if (steps.width !== W * kx || steps.height !== H * ky) {
      steps.width = W * kx;
      steps.height = H * ky;
    }
    draw();
  }
  // Draws the picture on the screen; given area ([x0, y0, x1, y1] of the 320 x 200), the steps
  // are drawn again only there, and the screen's blend of them whole (a blend drawn inside a clip
  // came out up to 16 levels off the whole one in some of Chromium's runs).
  function draw(area) {
    const s = stepsContext();
    s.imageSmoothingEnabled = false;
    const kx = steps.width / W, ky = steps.height / H;
    if (area) {
      const [x0, y0, x1, y1] = area;
      if (x1 < x0 || y1 < y0) return;
      s.drawImage(picture, x0, y0, x1 - x0 + 1, y1 - y0 + 1, x0 * kx, y0 * ky, (x1 - x0 + 1) * kx, (y1 - y0 + 1) * ky);
    } else {
      s.drawImage(picture, 0, 0, steps.width, steps.height);
    }
    screenContext.imageSmoothingEnabled = true;
    screenContext.imageSmoothingQuality = 'low';
    screenContext.drawImage(steps, 0, 0, canvas.width, canvas.height);
  }
  window.addEventListener('resize', layout);
  // Where the browser says how many device pixels the canvas covers, the canvas has exactly those.
  if ('ResizeObserver' in window) {
    try {
      new ResizeObserver((entries) => {
        const box = entries[0].devicePixelContentBoxSize && entries[0].devicePixelContentBoxSize[0];
        // (A browser that emulates another screen's ratio may not count its pixels here.)
        const ratio = window.devicePixelRatio || 1, css = entries[0].contentRect;
        if (!box || Math.abs(box.inlineSize - css.width * ratio) > 2 || Math.abs(box.blockSize - css.height * ratio) > 2) return;
        deviceSize = [box.inlineSize, box.blockSize];
        resize(box.inlineSize, box.blockSize);
      }).observe(canvas, { box: 'device-pixel-content-box' });
    } catch (e) {
      // Older browsers: the layout's own arithmetic stands.
    }
  }

  // --- Input: queued here, taken by the game at its next poll ---
  const queue = [];
  // The game asleep (binora_page_sleep): one timer to its moment, and any input ends it sooner.
  let sleeper = null;
  // Ends the game's sleep: its timer ran out, or input came (counted for the tests: input that
  // woke the game, and input that found it awake).
  function wakeGame(byInput) {
    if (!sleeper) {
      if (byInput) ++state.inputWhileAwake;
      return;
    }
    const s = sleeper;
    sleeper = null;
    state.sleep = null;
    clearTimeout(s.timer);
    if (byInput) ++state.wokenByInput;
    s.wakeUp();
  }
  // Every input goes into the queue through here, and wakes the game.
  function queueEvent(...events) {
    queue.push(...events);
    wakeGame(true);
  }
  const MOVE = 1, DOWN = 2, UP = 3, KEY = 4, HIDDEN = 5, SHOWN = 6;
  let ended = false;

  // A point of the page in the mouse driver's units: x 0..639 (half pixels), y 0..199.
  function driverPoint(clientX, clientY) {
    const r = canvas.getBoundingClientRect();
    const x = Math.floor(((clientX - r.left) * 2 * W) / r.width);
    const y = Math.floor(((clientY - r.top) * H) / r.height);
    return [Math.min(Math.max(x, 0), 2 * W - 1), Math.min(Math.max(y, 0), H - 1)];
  }
  // The level's buttons (Μενού, Εξοδο) are 14 picture rows tall, less than a fingertip on a phone:
  // a tap on the panel around them goes to the nearer one while the level shows them.
  function tapPoint(clientX, clientY) {
    const p = driverPoint(clientX, clientY);
    if (p[0] >= 2 * 275 && p[1] >= 30 && p[1] <= 73 && levelButtonsShown()) return [2 * 298, p[1] <= 51 ? 43 : 59];
    return p;
  }
  // The two buttons' frames, told by their colour at the places the level draws them (most of
  // them: the pointer may lie over some).
  function levelButtonsShown() {
    const d = pictureData.data, at = (x, y) => (y * W + x) * 4, frame = at(277, 37);
    const sameAsFrame = (x, y) => d[at(x, y)] === d[frame] && d[at(x, y) + 1] === d[frame + 1] && d[at(x, y) + 2] === d[frame + 2];
    let frames = 0, places = 0;
    for (const y of [37, 50, 53, 66])
      for (let x = 279; x <= 317; x += 2, ++places) frames += sameAsFrame(x, y);
    for (let y = 39; y <= 48; ++y, places += 2) frames += sameAsFrame(277, y) + sameAsFrame(277, y + 16);
    // And the level's own (the menu has the same buttons' places): the clock's box at the top, in
    // the buttons' frame colour.
    for (let x = 255; x <= 304; x += 3, ++places) frames += sameAsFrame(x, 0) && sameAsFrame(x, 9);
    for (let y = 1; y <= 8; ++y, places += 2) frames += sameAsFrame(253, y) + sameAsFrame(306, y);
    return frames >= places * 0.8 && !sameAsFrame(300, 45) && !sameAsFrame(300, 61);
  }
  const buttonBits = { 0: 1, 1: 4, 2: 2 };  // left, middle, right as the driver numbers them

  document.addEventListener('mousemove', (e) => {
    if (afterTouch()) return;
    queueEvent({ kind: MOVE, v: driverPoint(e.clientX, e.clientY) });
  });
  canvas.addEventListener('mousedown', (e) => {
    e.preventDefault();
    if (textWanted) focusNameField();
    if (afterTouch()) return;
    const bit = buttonBits[e.button];
    if (bit) queueEvent({ kind: DOWN, v: [bit, ...driverPoint(e.clientX, e.clientY)] });
  });
  document.addEventListener('mouseup', (e) => {
    if (afterTouch()) return;
    const bit = buttonBits[e.button];
    if (bit) queueEvent({ kind: UP, v: [bit, ...driverPoint(e.clientX, e.clientY)] });
  });
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());

  // The page's timers: the browser's, or in the test mode the virtual clock's, fired when the game
  // has come to their moment (so that a test times them as the game's own clock runs).
  const virtualTimers = [];
  function later(ms, fn) {
    if (virtualLimit < 0) {
      const id = setTimeout(fn, ms);
      return () => clearTimeout(id);
    }
    const timer = { due: state.now + ms, fn };
    virtualTimers.push(timer);
    return () => virtualTimers.splice(virtualTimers.indexOf(timer) >>> 0, 1);
  }
  function runVirtualTimers() {
    for (const t of virtualTimers.filter((t) => state.now >= t.due)) {
      virtualTimers.splice(virtualTimers.indexOf(t), 1);
      t.fn();
    }
  }

  // Touch: a tap is a left click where it touched; a long press is a short click of the right
  // button, as a quick right click (the pause stays up when the finger lifts); a second finger
  // holds the right button until the fingers lift.
  const LONG_PRESS_MS = 500;
  let touch = null;  // { point, client, cancel, right, held }
  function rightClick(point) {
    queueEvent({ kind: DOWN, v: [2, ...point] });
    queueEvent({ kind: UP, v: [2, ...point] });
  }
  // The page's own pinch zoom stays (no default is prevented at a touch's start); the end of a
  // touch prevents the mouse events a browser would make of it.
  let lastTouchMs = -1e9;
  const afterTouch = () => performance.now() - lastTouchMs < 1000;
  canvas.addEventListener('touchstart', (e) => {
    lastTouchMs = performance.now();
    if (e.touches.length >= 2) {
      if (touch && !touch.right) {
        touch.cancel();
        touch.right = touch.held = true;
        queueEvent({ kind: DOWN, v: [2, ...touch.point] });
      }
      return;
    }
    const t = e.changedTouches[0];
    const point = driverPoint(t.clientX, t.clientY);
    queueEvent({ kind: MOVE, v: point });
    touch = { point, client: [t.clientX, t.clientY], right: false };
    touch.cancel = later(LONG_PRESS_MS, () => {
      if (!touch || touch.right) return;
      touch.right = true;
      state.longPresses += 1;
      rightClick(touch.point);
    });
  }, { passive: false });
  canvas.addEventListener('touchmove', (e) => {
    lastTouchMs = performance.now();
    if (e.touches.length === 1) e.preventDefault();
    if (!touch) return;
    const t = e.touches[0];
    touch.point = driverPoint(t.clientX, t.clientY);
    touch.client = [t.clientX, t.clientY];
    queueEvent({ kind: MOVE, v: touch.point });
  }, { passive: false });
  function touchEnd(e) {
    lastTouchMs = performance.now();
    e.preventDefault();
    if (!touch || e.touches.length > 0) return;
    touch.cancel();
    if (touch.held) queueEvent({ kind: UP, v: [2, ...touch.point] });
    if (!touch.right && e.type === 'touchend') {
      const at = tapPoint(...touch.client);
      queueEvent({ kind: DOWN, v: [1, ...at] });
      queueEvent({ kind: UP, v: [1, ...at] });
    }
    touch = null;
    // A keyboard put away while the game waits for a name comes back with a tap on the picture.
    if (textWanted) focusNameField();
  }
  canvas.addEventListener('touchend', touchEnd, { passive: false });
  canvas.addEventListener('touchcancel', touchEnd, { passive: false });

  // Keys: those the game reads are the game's alone (no scrolling, no going back, no moving the
  // focus), except the browser's shortcuts with Ctrl, Alt or Meta; every other key is the
  // browser's.
  function gameReads(e) {
    if (typeof _binora_key_reaches_game !== 'function') return false;
    const key = e.key || '', size = lengthBytesUTF8(key) + 1;
    const at = _malloc(size);
    try {
      stringToUTF8(key, at, size);
      return _binora_key_reaches_game(at, e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0) !== 0;
    } finally {
      _free(at);
    }
  }
  document.addEventListener('keydown', (e) => {
    if (ended || failed) return;
    // In the name field a character and Backspace come as the field's input (as a phone's
    // keyboard gives them), not as keys.
    if (e.target === nameField && !e.ctrlKey && !e.altKey && !e.metaKey &&
        ([...e.key].length === 1 || e.key === 'Backspace' || e.key === 'Unidentified' || e.key === 'Process'))
      return;
    const reads = gameReads(e) || (e.ctrlKey && /^(Pause|Cancel|ScrollLock)$/.test(e.key));
    if (reads && !e.ctrlKey && !e.altKey && !e.metaKey) e.preventDefault();
    if (!reads) return;
    // The key's place on the keyboard goes too, as its Latin letter: on the Greek layout q's key
    // types ';', which the game tells from the ';' key by it.
    const place = /^Key[A-Z]$/.test(e.code) ? e.code.charCodeAt(3) + 32 : 0;
    queueEvent({ kind: KEY, v: [e.ctrlKey ? 1 : 0, e.altKey ? 1 : 0, place], text: e.key });
  });

  // --- The name field: a phone's keyboard comes up for it while the game reads a name ---
  let textWanted = false, typed = '';
  function focusNameField() {
    nameField.hidden = false;
    nameField.focus({ preventScroll: true });
  }
  // What the field holds is what the player typed: a change of it is typed into the game as
  // Backspaces for what went and characters for what came (a phone's keyboard may replace a
  // whole word at once).
  nameField.addEventListener('input', () => {
    const now = [...nameField.value], before = [...typed];
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) queueEvent({ kind: KEY, v: [0, 0, 0], text: 'Backspace' });
    for (const c of now.slice(same)) queueEvent({ kind: KEY, v: [0, 0, 0], text: c });
    typed = nameField.value;
  });
  nameField.addEventListener('blur', () => {
    if (!textWanted) nameField.hidden = true;
  });

  document.addEventListener('visibilitychange', () => {
    state.visibilityChangedMs = performance.now();
    queueEvent({ kind: document.visibilityState === 'hidden' ? HIDDEN : SHOWN, v: [state.visibilityChangedMs] });
  });

  // --- The test mode: ?clock=HH:MM:SS runs the game on a virtual clock from that time of day,
  // moved on only by binoraTest.advanceTo(ms), as the replay's clock is moved by its script ---
  const clockSetting = params.get('clock');
  let virtualLimit = -1, virtualTarget = -1, clockStart = 0;
  if (clockSetting) {
    const [hh, mm, ss] = clockSetting.split(':').map(Number);
    clockStart = ((hh * 60 + mm) * 60 + ss) * 100;
    virtualLimit = virtualTarget = 0;
  }
  // The game runs up to the test's moment, stopping at each page timer due before it.
  function setVirtualLimit() {
    const due = virtualTimers.reduce((m, t) => Math.min(m, t.due), Infinity);
    virtualLimit = Math.max(virtualLimit, Math.min(virtualTarget, due));
  }
  const state = {
    now: 0, ticks: 0, waiting: false, paused: false, pageMs: 0, visibilityChangedMs: 0, frames: 0, pointer: null,
    longPresses: 0, readyMs: null, firstFrameMs: null, firstPictureMs: null, ended: false, lines: [],
    textInput: false, failure: null, damagedTable: false, writesHeld: 0, sleep: null, wokenByInput: 0,
    inputWhileAwake: 0,
  };

  const page = {
    takeEvent: () => queue.shift(),
    sleep(ms, wakeUp) {
      sleeper = { wakeUp, timer: setTimeout(() => wakeGame(false), ms) };
      state.sleep = { ms, since: performance.now() };
    },
    present(rgba, pointer, area) {
      pictureData.data.set(rgba);
      state.pointer = pointer;
      const [x0, y0, x1, y1] = area;
      if (x1 >= x0 && y1 >= y0) pictureContext.putImageData(pictureData, 0, 0, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
      draw(area);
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
    textInput(on) {
      textWanted = state.textInput = on;
      typed = nameField.value = '';
      if (on) {
        focusNameField();
      } else {
        nameField.hidden = true;
        if (document.activeElement === nameField) canvas.focus({ preventScroll: true });
      }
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
      if (waiting && virtualTimers.length) {
        runVirtualTimers();
        setVirtualLimit();
      }
    },
  };

  // --- The high-score table: kept in IndexedDB, played from /data/score ---
  // The store is laid out as Emscripten's IDBFS lays out a file /saved/score (the database
  // "/saved", the store "FILE_DATA", the record { timestamp, mode, contents }), so that a table
  // kept by an earlier build of the page is found.
  const PLAYED = '/data/score';
  const DB_NAME = '/saved', STORE = 'FILE_DATA', RECORD = '/saved/score', DAMAGED_KEY = '/saved/score.damaged';
  const FILE_MODE = 0o100644;
  let saving = Promise.resolve();
  let lastSaved = null;
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('binora-scores') : null;

  function request(r) {
    return new Promise((ok, no) => {
      r.onsuccess = () => ok(r.result);
      r.onerror = () => no(r.error);
    });
  }
  let database = null;
  function openStore() {
    if (!database) {
      const r = indexedDB.open(DB_NAME, 21);
      r.onupgradeneeded = () => {
        if (!r.result.objectStoreNames.contains(STORE))
          r.result.createObjectStore(STORE).createIndex('timestamp', 'timestamp', { unique: false });
      };
      database = request(r);
    }
    return database;
  }
  async function readRecord() {
    const db = await openStore();
    return request(db.transaction(STORE, 'readonly').objectStore(STORE).get(RECORD));
  }
  // Writes the table, and beside it a damaged record kept aside, in one transaction: a tab closed
  // in the middle leaves the store as it was.
  async function writeRecord(bytes, damaged) {
    const db = await openStore();
    const tx = db.transaction(STORE, 'readwrite');
    const store = tx.objectStore(STORE);
    if (damaged !== undefined) store.put(damaged, DAMAGED_KEY + '.' + new Date().toISOString());
    store.put({ timestamp: new Date(), mode: FILE_MODE, contents: bytes }, RECORD);
    await new Promise((ok, no) => {
      tx.oncomplete = ok;
      tx.onerror = tx.onabort = () => no(tx.error);
    });
  }
  // The bytes of a stored record when they read as the game's table, else null.
  function tableOf(record) {
    const c = record && record.contents;
    const bytes = c instanceof Uint8Array ? c : c instanceof ArrayBuffer ? new Uint8Array(c) : null;
    return bytes && readable(bytes) ? bytes : null;
  }
  function withBytes(arrays, fn) {
    const at = arrays.map((a) => {
      const p = _malloc(Math.max(1, a.length));
      HEAPU8.set(a, p);
      return p;
    });
    try {
      return fn(...at);
    } finally {
      at.forEach((p) => _free(p));
    }
  }
  const readable = (bytes) => withBytes([bytes], (p) => _binora_score_file_readable(p, bytes.length) === 1);
  // The table that holds this tab's results and those stored meanwhile by another tab; null when
  // either does not read as a table.
  function merged(ours, stored) {
    const room = 65536;
    return withBytes([ours, stored, new Uint8Array(room)], (a, b, out) => {
      const n = _binora_merge_score_files(a, ours.length, b, stored.length, out, room);
      return n < 0 ? null : HEAPU8.slice(out, out + n);
    });
  }
  function same(a, b) {
    return a && b && a.length === b.length && a.every((x, i) => x === b[i]);
  }
  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }
  // One tab at a time reads and writes the stored table (where the browser has Web Locks), so that
  // two tabs keeping their tables at the same moment do not overwrite each other's.
  function exclusively(work) {
    return navigator.locks ? navigator.locks.request('binora-scores', work) : work();
  }
  // The test mode can hold a write inside the lock, just before the store is written.
  let holdWrites = null;
  // After the game rewrote its table: the table stored meanwhile by another tab takes this tab's
  // new results in, and the result is kept, played from and announced to the other tabs.
  // The bytes are taken the moment the game has written them: another tab's table may come in
  // before this one's turn to keep them.
  function saveScores() {
    const ours = FS.readFile(PLAYED);
    saving = saving.then(() => exclusively(async () => {
      if (same(ours, lastSaved)) return;
      const record = await readRecord();
      const stored = tableOf(record);
      const kept = stored ? merged(ours, stored) || ours : ours;
      if (holdWrites) {
        state.writesHeld += 1;
        await holdWrites();
      }
      await writeRecord(kept, record !== undefined && !stored ? record : undefined);
      lastSaved = kept;
      // The game plays on with it, unless it has written its table again meanwhile.
      if (same(FS.readFile(PLAYED), ours)) FS.writeFile(PLAYED, kept);
      if (channel) channel.postMessage('score');
    })).catch((e) => console.warn('binora: the score table could not be kept', e));
  }
  // Another tab kept a new table: this tab plays on with it, unless its own game has written a
  // table not yet kept (which is then merged with it when it is kept).
  function loadScores() {
    saving = saving.then(() => exclusively(async () => {
      const table = tableOf(await readRecord());
      if (!table || !same(FS.readFile(PLAYED), lastSaved)) return;
      lastSaved = table;
      FS.writeFile(PLAYED, table);
    })).catch((e) => console.warn('binora: the score table could not be loaded', e));
  }
  if (channel) channel.onmessage = loadScores;

  // At start-up: a table kept at an earlier visit replaces the shipped one. One that does not read
  // as a table is kept aside under another key, the shipped table is put back, and the page says
  // so; the game never sees it.
  let storedAtStart;
  function takeStoredTable() {
    lastSaved = FS.readFile(PLAYED);
    if (storedAtStart === undefined) return;
    const table = tableOf(storedAtStart);
    if (table) {
      lastSaved = table;
      FS.writeFile(PLAYED, table);
      return;
    }
    state.damagedTable = true;
    showLines(notice, bothLanguages('damaged'));
    const shipped = FS.readFile(PLAYED);
    const damaged = storedAtStart;
    saving = saving.then(() => exclusively(async () => {
      // Another tab may have mended it meanwhile.
      const now = await readRecord();
      if (tableOf(now)) return;
      await writeRecord(shipped, now === undefined ? damaged : now);
      lastSaved = shipped;
    })).catch((e) => console.warn('binora: the damaged score table could not be put aside', e));
  }

  function watchScoreWrites() {
    // The game writes its table beside "score" and renames it over (by a name relative to its
    // folder, /data); one written in place is seen when it is closed. The bytes are taken at once,
    // the work done once the game has given the browser its turn.
    const rename = FS.rename;
    FS.rename = function (from, to) {
      const r = rename.apply(this, arguments);
      if (PATH_FS.resolve(to) === PLAYED) saveScores();
      return r;
    };
    const close = FS.close;
    FS.close = function (stream) {
      const wrote = stream.path === PLAYED && (stream.flags & 3) !== 0;
      const r = close.apply(this, arguments);
      if (wrote) saveScores();
      return r;
    };
  }

  playAgain.addEventListener('click', () => {
    playAgain.disabled = true;
    saving.then(() => location.reload());
  });

  window.binoraTest = {
    state,
    picture,
    // How far the screen drawn by parts is from a whole draw of the picture: the bytes that
    // differ, and by how much at most (the screen is then drawn whole).
    screenAgainstWholeDraw() {
      const parts = screenContext.getImageData(0, 0, canvas.width, canvas.height).data;
      draw();
      const whole = screenContext.getImageData(0, 0, canvas.width, canvas.height).data;
      let differing = 0, most = 0;
      for (let i = 0; i < whole.length; ++i) {
        const d = Math.abs(whole[i] - parts[i]);
        if (d) ++differing;
        most = Math.max(most, d);
      }
      return { differing, most, size: [canvas.width, canvas.height] };
    },
    advanceTo(ms) {
      virtualTarget = Math.max(virtualTarget, ms);
      setVirtualLimit();
    },
    // Whether the game waits for the virtual clock at ms or later (or has ended).
    reached(ms) {
      return state.ended || (state.waiting && state.now >= ms);
    },
    // Resolves when every score table written so far is kept.
    settled: () => saving,
    // Holds the next writes of the table inside the lock until the promise gate() returns resolves.
    holdWrites(gate) {
      holdWrites = gate;
    },
    deviceSize: () => deviceSize,
    // How many input events wait for the game to take them.
    queued: () => queue.length,
    // Where a tap at a point of the page lands in the game (driver units).
    tapPoint: (x, y) => tapPoint(x, y),
    // The stored records: the table's bytes (null when none) and the keys of those kept aside.
    async stored() {
      const db = await openStore();
      const store = db.transaction(STORE, 'readonly').objectStore(STORE);
      const [record, keys] = await Promise.all([request(store.get(RECORD)), request(store.getAllKeys())]);
      const c = record && record.contents;
      return { table: c instanceof Uint8Array ? Array.from(c) : null, aside: keys.filter((k) => k.startsWith(DAMAGED_KEY)) };
    },
  };

  // --- Start-up: nothing is loaded where it cannot run ---
  if (location.protocol === 'file:') {
    fail('fromFile');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('noWasm');
    return;
  }
  layout();
  // Kept for offline play from the first visit on (the site's own service worker).
  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn('binora: no offline copy', e));

  window.Module = {
    page,
    canvas,
    arguments: ['--language', language],
    locateFile: (name) => fileName(name),
    // The game's code fetched here, so that a failed download is told by its file's name.
    instantiateWasm(imports, receive) {
      fetch(fileName('binora.wasm'), { credentials: 'same-origin' })
        .then((r) => {
          if (!r.ok) throw new Error(`${r.status} ${r.statusText}`);
          return r.arrayBuffer();
        })
        .catch((e) => {
          fail('download', { file: 'binora.wasm' });
          throw e;
        })
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((r) => receive(r.instance, r.module), (e) => failOn(e));
      return {};
    },
    preRun: [() => {
      FS.mkdirTree('/data');
      FS.chdir('/data');
      addRunDependency('binora-scores');
      readRecord().then((r) => (storedAtStart = r), (e) => console.warn('binora: no stored score table', e))
        .then(() => removeRunDependency('binora-scores'));
    }],
    onRuntimeInitialized() {
      state.readyMs = performance.now();
      // The data files are in place now.
      takeStoredTable();
      watchScoreWrites();
    },
    onAbort: (what) => failOn(what),
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
  };
  const game = document.createElement('script');
  game.src = fileName('binora.js');
  game.onerror = () => fail('download', { file: 'binora.js' });
  document.body.appendChild(game);
})();
