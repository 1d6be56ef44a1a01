// The page around the game: what the program is given (its options, the player's stored profile)
// and what a phone's browser needs besides (fullscreen, sound after a touch, the keyboard for
// the name field, the safe area, the service worker that lets it start offline).
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const textEntry = document.getElementById('text-entry');

  // The options a page address may carry (?autoplay&scene=1): only these, so that an address
  // cannot point the program at files or turn on its tools.
  const addressOptions = {
    autoplay: false, campaign: false, repeat: false, scene: true, seed: true, verbose: false,
    quiet: false,
  };

  function optionsFromAddress(search) {
    const args = [];
    for (const [name, value] of new URLSearchParams(search)) {
      if (!(name in addressOptions)) {
        console.warn(`dustfront: the page ignores the option '${name}'`);
        continue;
      }
      args.push('--' + name);
      if (addressOptions[name]) args.push(value);
    }
    return args;
  }

  // The profile lives in the browser's IndexedDB through emscripten's IDBFS, mounted where SDL
  // keeps the player's files. A write counts as saved once a sync to IndexedDB has completed.
  const userRoot = '/libsdl';
  let syncRunning = null;
  let syncAgain = false;

  function syncOnce() {
    return new Promise((resolve) => {
      FS.syncfs(false, (error) => {
        if (error) console.error('dustfront: could not save to the browser storage: ' + error);
        resolve(error ? 1 : 0);
      });
    });
  }

  // One sync at a time; a request while one runs makes one more after it, which covers every
  // write made until then.
  function syncUserFiles() {
    if (syncRunning) {
      syncAgain = true;
      return syncRunning;
    }
    syncRunning = (async () => {
      let result = 0;
      do {
        syncAgain = false;
        result = await syncOnce();
      } while (syncAgain);
      syncRunning = null;
      return result;
    })();
    return syncRunning;
  }

  function loadUserFiles() {
    FS.mkdir(userRoot);
    FS.mount(IDBFS, {}, userRoot);
    addRunDependency('user-files');
    FS.syncfs(true, (error) => {
      if (error) console.error('dustfront: could not read the browser storage: ' + error);
      removeRunDependency('user-files');
    });
  }

  // The music and the fallback font stay out of the download before the menu: fetched once the
  // menu's first frame is up, and written where the program looks for them, which finds them
  // within a second. `late` is for tests of the page.
  const late = {started: 0, done: 0, files: 0};
  async function loadLateFiles() {
    late.started = performance.now();
    try {
      const list = await fetch('late/files.json');
      if (!list.ok) throw new Error(`late/files.json: ${list.status}`);
      const names = await list.json();
      await Promise.all(names.map(async (name) => {
        const response = await fetch('late/' + name);
        if (!response.ok) throw new Error(`late/${name}: ${response.status}`);
        const bytes = new Uint8Array(await response.arrayBuffer());
        const at = '/assets/' + name;
        FS.mkdirTree(at.slice(0, at.lastIndexOf('/')));
        FS.writeFile(at, bytes);  // whole, between two of the program's frames
        ++late.files;
      }));
      late.done = performance.now();
    } catch (error) {
      console.warn('dustfront: no music and no fallback font: ' + error);
    }
  }

  // The CSS safe-area insets in device pixels, as the game's canvas has them.
  const safeAreaProbe = document.getElementById('safe-area');
  function safeAreaInsets() {
    const style = getComputedStyle(safeAreaProbe);
    const ratio = window.devicePixelRatio || 1;
    const px = (v) => Math.round((parseFloat(v) || 0) * ratio);
    return [px(style.paddingTop), px(style.paddingRight), px(style.paddingBottom),
      px(style.paddingLeft)];
  }

  // The name field: an HTML input over the game's field, so that a phone shows its keyboard.
  // What is typed reaches the game as typed text and backspaces.
  const typed = [];
  let entryText = '';
  let entryShown = false;
  let entryMost = 0;  // code points the game's field takes; 0 for no limit
  function showTextEntry(x, y, w, h, text, maxLength) {
    const ratio = window.devicePixelRatio || 1;
    Object.assign(textEntry.style, {
      left: x / ratio + 'px', top: y / ratio + 'px', width: w / ratio + 'px',
      height: h / ratio + 'px',
    });
    if (!entryShown || text !== entryText) {
      entryText = text;
      textEntry.value = text;
    }
    // The input counts UTF-16 units: room for the longest letters, cut to code points on input.
    entryMost = maxLength > 0 ? maxLength : 0;
    textEntry.maxLength = maxLength > 0 ? maxLength * 2 : 524288;
    if (!entryShown) {
      entryShown = true;
      textEntry.hidden = false;
      textEntry.focus({preventScroll: true});
    }
  }
  function hideTextEntry() {
    if (!entryShown) return;
    entryShown = false;
    textEntry.blur();
    textEntry.hidden = true;
  }
  textEntry.addEventListener('input', () => {
    let now = Array.from(textEntry.value);
    // What the game's field would not take stays out of the input too, so the two agree on
    // what a backspace takes away.
    if (entryMost > 0 && now.length > entryMost) {
      now = now.slice(0, entryMost);
      textEntry.value = now.join('');
    }
    const before = Array.from(entryText);
    let same = 0;
    while (same < now.length && same < before.length && now[same] === before[same]) ++same;
    for (let i = same; i < before.length; ++i) typed.push({backspace: true});
    if (same < now.length) typed.push({text: now.slice(same).join('')});
    entryText = textEntry.value;
  });
  // The keys stay in the field: the game's own key handling on the window would take Backspace.
  // Enter puts the keyboard away; a tap on the field brings it back.
  for (const kind of ['keydown', 'keyup', 'keypress']) {
    textEntry.addEventListener(kind, (event) => {
      event.stopPropagation();
      if (kind === 'keydown' && event.key === 'Enter') textEntry.blur();
    });
  }
  function takeTyped() {
    return typed.splice(0, typed.length);
  }

  // Sound may start only after a gesture: SDL resumes its audio on a touch's start, which some
  // browsers do not count; the end of a touch or a pointer's release do count.
  function resumeAudio() {
    const sdl = window.Module && Module.SDL2;
    const context = sdl && sdl.audioContext;
    if (context && context.state !== 'running') context.resume().catch(() => {});
  }

  // On a phone, the first tap makes the page fullscreen and holds it sideways.
  let fullscreenAsked = false;
  function goFullscreen(event) {
    if (fullscreenAsked || event.pointerType === 'mouse') return;
    fullscreenAsked = true;
    const root = document.documentElement;
    if (document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: 'hide'})
      .then(() => screen.orientation && screen.orientation.lock &&
        screen.orientation.lock('landscape'))
      .catch(() => {});
  }

  for (const kind of ['touchend', 'pointerup']) {
    document.addEventListener(kind, resumeAudio, {capture: true, passive: true});
  }
  document.addEventListener('pointerup', goFullscreen, {capture: true, passive: true});

  // Leaving the page (closing the tab, switching away) saves whatever is not saved yet.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && window.FS) syncUserFiles();
  });
  window.addEventListener('pagehide', () => { if (window.FS) syncUserFiles(); });

  // Straight into the program's export: ccall would wait for the program's frame to end.
  function query(question, name) {
    if (!window.Module || !Module.calledRun) return null;
    const text = (value) => {
      const size = lengthBytesUTF8(value) + 1;
      const at = Module._malloc(size);
      stringToUTF8(value, at, size);
      return at;
    };
    const q = text(question);
    const n = text(name);
    try {
      return JSON.parse(UTF8ToString(Module._dustfront_query(q, n)));
    } finally {
      Module._free(q);
      Module._free(n);
    }
  }

  let lastError = '';

  window.Module = {
    canvas,
    arguments: optionsFromAddress(location.search),
    preRun: [loadUserFiles],
    print: (line) => console.log(line),
    printErr: (line) => {
      console.error(line);
      // The program's own errors ("dustfront: ...") say why it stopped.
      if (line.startsWith('dustfront: ')) lastError = line.slice('dustfront: '.length);
    },
    setStatus: (text) => {
      if (text) status.textContent = text.replace(/\(\d+\/\d+\)/, '').trim() || 'Loading…';
    },
    onRuntimeInitialized: () => status.classList.add('hidden'),
    onExit: (code) => {
      window.dustfrontExitCode = code;
      syncUserFiles();
      const why = code !== 0 && lastError ? lastError.charAt(0).toUpperCase() + lastError.slice(1) + '. ' : '';
      status.textContent = why + 'The game has closed. Reload the page to play again.';
      status.classList.remove('hidden');
    },
    onAbort: (what) => {
      status.textContent = 'The game stopped: ' + what;
      status.classList.remove('hidden');
    },
    // For the program, through its device bridge, and for tests of the page.
    dustfront: {
      syncUserFiles, safeAreaInsets, showTextEntry, hideTextEntry, takeTyped,
      frames: {count: 0, first: 0, last: 0},
      late,
      firstFramePresented: () => setTimeout(loadLateFiles, 0),
      inspect: (name) => {
        const found = query('inspect', name);
        if (!found || found.x === undefined) return found;
        const ratio = window.devicePixelRatio || 1;
        const box = canvas.getBoundingClientRect();
        return Object.assign(found, {
          x: box.left + found.x / ratio, y: box.top + found.y / ratio,
          w: found.w / ratio, h: found.h / ratio,
        });
      },
      count: (name) => query('count', name) || 0,
    },
  };

  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((error) =>
        console.warn('dustfront: no offline copy: ' + error));
    });
  }
})();
