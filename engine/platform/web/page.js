// The page side of the engine's host (HostWeb.cpp): lasting storage, the tab's visibility, the
// browser's back navigation, links, the sound unlock, the canvas layout, and frame figures that
// tests read. Runs before the engine starts.
(function () {
  'use strict';
  // The preference store's folder lives below this mount point (Application::DefaultDataFolder).
  var STORE_ROOT = '/persist';

  var guarded = false;
  var leaving = false;
  var fullscreenAsked = false;
  var windowReady = false;

  var page = {
    frames: 0,
    firstFrameAt: 0,
    lastFrameAt: 0,
    // Frame work in ms (engine time) and gaps between frames in ms, newest last.
    frameWork: [],
    frameGaps: [],
    saves: 0,
    saveErrors: 0,
    left: '',
    botReport: null,

    frameDone: function (ms) {
      var now = performance.now();
      if (page.frames === 0) {
        page.firstFrameAt = now;
        // The engine's window exists now: give it the canvas's size.
        windowReady = true;
        layout();
      } else {
        push(page.frameGaps, now - page.lastFrameAt);
      }
      push(page.frameWork, ms);
      page.lastFrameAt = now;
      page.frames++;
    },

    resetFigures: function () {
      page.frameWork = [];
      page.frameGaps = [];
    },

    // IndexedDB writes are asynchronous: one at a time, and a save during one is written after.
    persisting: false,
    persistAgain: false,
    persist: function () {
      if (page.persisting) {
        page.persistAgain = true;
        return;
      }
      page.persisting = true;
      FS.syncfs(false, function (err) {
        page.persisting = false;
        if (err) {
          page.saveErrors++;
          console.error('swatfall: cannot keep the saved game in the browser storage: ' + err);
        } else {
          page.saves++;
        }
        if (page.persistAgain) {
          page.persistAgain = false;
          page.persist();
        }
      });
    },

    leave: function () {
      // A tab that a script opened can close itself; otherwise go back to where the player came
      // from (past our own back-key entry). With no page before this one, the game stays.
      try {
        window.close();
      } catch (e) {}
      setTimeout(function () {
        var steps = guarded ? 2 : 1;
        if (history.length > steps) {
          leaving = true;
          page.left = 'back';
          history.go(-steps);
        } else {
          page.left = 'stayed';
        }
      }, 50);
    },

    openTab: function (url) {
      var tab = window.open(url, '_blank');
      if (!tab) return 0;
      // The new page gets no handle on this one.
      try {
        tab.opener = null;
      } catch (e) {}
      return 1;
    },

    audioState: function () {
      var ctx = audioContext();
      return ctx ? ctx.state : 'none';
    },

    // Test hook: plays `level` with the built-in bot over the coming frames; the result arrives
    // in botReport. `seconds` > 0 ends play after that much game time.
    bot: function (level, seconds) {
      page.botReport = null;
      return Module.ccall('swatfall_page_bot', 'number', ['number', 'number'], [level, seconds || 0]);
    },
  };
  Module.swatfallPage = page;

  function push(list, value) {
    list.push(value);
    if (list.length > 20000) list.shift();
  }

  function audioContext() {
    return Module.SDL2 && Module.SDL2.audioContext;
  }

  // Browsers start sound only after a touch or a key; a tab switch may suspend it again.
  function resumeAudio() {
    var ctx = audioContext();
    if (ctx && ctx.state !== 'running' && ctx.state !== 'closed' && !document.hidden) ctx.resume();
  }

  // One extra history entry, so the browser's back navigation stays on the page and reaches
  // the game as its back key. Browsers honour it only after the player has touched the page.
  function guard() {
    if (guarded || leaving) return;
    history.pushState({ swatfall: 'back-key' }, '');
    guarded = true;
  }

  window.addEventListener('popstate', function () {
    if (!guarded || leaving) return;
    guarded = false;
    if (Module.calledRun) Module._swatfall_page_back();
    guard();
  });

  function isPhone() {
    return window.matchMedia('(pointer: coarse)').matches;
  }

  // On a phone the game fills the screen; first touch asks for full screen in portrait (a page
  // may only ask from a touch). Once the player leaves full screen, it is not asked again.
  function askFullscreen() {
    if (fullscreenAsked || !isPhone() || !document.fullscreenEnabled) return;
    fullscreenAsked = true;
    document.documentElement
      .requestFullscreen({ navigationUI: 'hide' })
      .then(function () {
        if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
      })
      .catch(function () {});
  }

  function onGesture(event) {
    guard();
    resumeAudio();
    if (event.type === 'touchend') askFullscreen();
  }
  ['touchstart', 'touchend', 'mousedown', 'keydown'].forEach(function (type) {
    window.addEventListener(type, onGesture, { capture: true, passive: true });
  });

  document.addEventListener('visibilitychange', function () {
    var hidden = document.visibilityState === 'hidden';
    if (Module.calledRun) Module._swatfall_page_visibility(hidden ? 1 : 0);
    var ctx = audioContext();
    if (hidden && ctx && ctx.state === 'running') ctx.suspend();
    if (!hidden) resumeAudio();
  });

  // A phone in portrait is filled edge to edge; elsewhere the picture is a 9:16 box in the
  // middle of the window. The engine letterboxes inside whatever size the canvas has.
  function layout() {
    var canvas = Module.canvas;
    if (!canvas) return;
    var w = window.innerWidth;
    var h = window.innerHeight;
    var cw = w;
    var ch = h;
    if (!isPhone() || w > h) {
      ch = Math.min(h, Math.floor((w * 16) / 9));
      cw = Math.floor((ch * 9) / 16);
    }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    if (windowReady) Module._swatfall_page_resized(cw, ch);
  }
  window.addEventListener('resize', layout);
  // Sized before the engine starts, so nothing shows at the canvas's default size.
  layout();

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir(STORE_ROOT);
    FS.mount(IDBFS, {}, STORE_ROOT);
    addRunDependency('swatfall-store');
    FS.syncfs(true, function (err) {
      if (err) console.error('swatfall: cannot read the saved game from the browser storage: ' + err);
      removeRunDependency('swatfall-store');
    });
  });
})();
