// The page side of the engine's host (HostWeb.cpp): lasting storage and its one writer, the
// tab's visibility, the browser's back navigation, links, the sound unlock, the canvas layout,
// and frame figures that tests read. Runs before the engine starts; the screens it shows
// (swatfallScreens) are the loader's, in shell.html.
(function () {
  'use strict';
  // The preference store's folder lives below this mount point (Application::DefaultDataFolder).
  var STORE_ROOT = '/persist';
  // Only the tab holding this lock writes the store; others wait, or ask for it (handOver).
  var STORE_LOCK = 'swatfall-store';
  var CHANNEL = 'swatfall-store';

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
    // When the engine's script ran, its store was read and its frames began (ms after navigation).
    marks: { script: performance.now() },
    saves: 0,
    saveErrors: 0,
    left: '',
    botReport: null,
    // 'waiting' (another tab writes the store), 'owner', 'yielded' (handed to another tab), or
    // 'unlocked' (a browser without the Web Locks API: this tab writes, as in older builds).
    storeState: 'waiting',

    frameDone: function (ms) {
      var now = performance.now();
      if (page.frames === 0) {
        page.firstFrameAt = now;
        // The engine's window exists now: give it the canvas's size.
        windowReady = true;
        layout();
        if (window.swatfallScreens) swatfallScreens.hide();
        registerOffline();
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
    // A tab that gave the store to another never writes it again.
    persisting: false,
    persistAgain: false,
    persist: function () {
      if (page.storeState !== 'owner' && page.storeState !== 'unlocked') return;
      if (page.persisting) {
        page.persistAgain = true;
        return;
      }
      page.persisting = true;
      FS.syncfs(false, function (err) {
        page.persisting = false;
        if (err) {
          page.saveErrors++;
          saveFailed('cannot write the saved game to the browser storage: ' + err);
        } else {
          page.saves++;
        }
        if (page.persistAgain) {
          page.persistAgain = false;
          page.persist();
        } else {
          flushed();
        }
      });
    },

    leave: function () {
      // A tab that a script opened can close itself; otherwise go back to where the player came
      // from, past every entry this page made (also those from before a reload). With no page
      // before this one, the game stays.
      try {
        window.close();
      } catch (e) {}
      setTimeout(function () {
        var steps = ourDepth() + 1;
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
  // Each entry of ours records how many of ours lie below it: a reload lands on one of them,
  // and leaving must pass them all.
  function ourDepth() {
    var st = history.state;
    return st && typeof st.swatfallDepth === 'number' ? st.swatfallDepth : 0;
  }
  // A reload on our back-key entry makes it this page's base: the entries below stay ours.
  var baseDepth = ourDepth();
  try {
    history.replaceState({ swatfall: 'base', swatfallDepth: baseDepth }, '');
  } catch (e) {}

  function guard() {
    if (guarded || leaving) return;
    history.pushState({ swatfall: 'back-key', swatfallDepth: baseDepth + 1 }, '');
    guarded = true;
  }

  window.addEventListener('popstate', function () {
    if (!guarded || leaving) return;
    guarded = false;
    if (Module.calledRun && page.storeState !== 'yielded') Module._swatfall_page_back();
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
    if (Module.calledRun) Module._swatfall_page_visibility(hidden || sideways ? 1 : 0);
    var ctx = audioContext();
    if (hidden && ctx && ctx.state === 'running') ctx.suspend();
    if (!hidden) resumeAudio();
  });

  // A window as tall as 9:16 or taller is filled edge to edge (the engine shows more height);
  // a wider one gets a 9:16 picture in its middle. A phone held sideways would get a postage
  // stamp: it is asked to turn upright instead, and the game rests meanwhile.
  var sideways = false;
  function layout() {
    var canvas = Module.canvas;
    if (!canvas) return;
    var w = window.innerWidth;
    var h = window.innerHeight;
    var cw = w;
    var ch = h;
    if (w * 16 > h * 9) {
      ch = Math.min(h, Math.floor((w * 16) / 9));
      cw = Math.floor((ch * 9) / 16);
    }
    canvas.style.width = cw + 'px';
    canvas.style.height = ch + 'px';
    var turn = isPhone() && w > h;
    document.getElementById('rotate').classList.toggle('shown', turn);
    if (turn !== sideways) {
      sideways = turn;
      if (Module.calledRun) Module._swatfall_page_visibility(turn || document.hidden ? 1 : 0);
    }
    if (windowReady) Module._swatfall_page_resized(cw, ch);
  }
  window.addEventListener('resize', layout);
  // Sized before the engine starts, so nothing shows at the canvas's default size.
  layout();

  // Told once in the game (StoreNotice); the console gets every failure.
  var saveTroubleTold = false;
  function saveFailed(why) {
    console.warn('swatfall: ' + why);
    if (saveTroubleTold || !Module.calledRun) {
      page.pendingTrouble = page.pendingTrouble || why;
      return;
    }
    saveTroubleTold = true;
    Module.ccall('swatfall_page_save_failed', null, ['string'], [why]);
  }

  // --- One writer for the store --------------------------------------------------------------
  // The tab that holds the lock reads the store at start and writes it. Another tab says that
  // Swatfall is open elsewhere and waits; while the player looks at it, it takes the lock as soon
  // as it is free (the other tab closed). A hidden waiting tab takes nothing by itself, so the
  // owner's own reload finds the lock free again. "Play here" queues for the lock and asks the
  // owner to hand over: the owner saves, waits for the write to land, stops and lets go, and the
  // asking tab reads the store afresh before its game starts. The lock goes to whoever queued
  // first, so a tab that asked and sees another take it asks again: the last tab asked wins.
  var tabId = Math.random().toString(36).slice(2) + Date.now().toString(36);
  var releaseLock = null;
  var asking = false;
  var flushWaiters = [];
  function flushed() {
    var waiting = flushWaiters;
    flushWaiters = [];
    waiting.forEach(function (f) { f(); });
  }
  function whenFlushed(done) {
    if (Module.calledRun) Module._swatfall_page_flush();
    if (!page.persisting) return done();
    flushWaiters.push(done);
  }
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;
  function tell(message) {
    if (channel) channel.postMessage(message);
  }
  if (channel) {
    channel.onmessage = function (event) {
      var m = event.data || {};
      if (m.type === 'hand-over' && page.storeState === 'owner' && releaseLock) handOver();
      else if (m.type === 'owner' && asking && m.id !== tabId) tell({ type: 'hand-over', from: tabId });
    };
  }

  function handOver() {
    whenFlushed(function () {
      // A second ask that arrived during the write finds the lock gone already.
      if (page.storeState !== 'owner' || !releaseLock) return;
      var release = releaseLock;
      releaseLock = null;
      stopWriting();
      release();
    });
  }

  // This tab no longer writes the store: it rests and offers to take it back.
  function stopWriting() {
    page.storeState = 'yielded';
    try {
      Module.pauseMainLoop();
    } catch (e) {}
    showElsewhere('Swatfall moved to another tab', 'Your progress went with it. Play here to bring it back.',
      function () {
        // A fresh start reads the store as the other tab leaves it.
        try {
          sessionStorage.setItem('swatfall-take-over', '1');
        } catch (e) {}
        location.reload();
      });
  }

  // A lock the browser took from this tab ends its writing at once.
  function lockLost(e) {
    if (page.storeState === 'owner') stopWriting();
    else if (e && e.name !== 'AbortError') console.warn('swatfall: store lock: ' + e);
  }
  page.handOver = function () {
    tell({ type: 'hand-over', from: tabId });
  };

  function showElsewhere(title, text, action) {
    if (!window.swatfallScreens) return;
    swatfallScreens.problem('elsewhere', title, text, 'Play here', action);
  }

  function readStore(done) {
    FS.syncfs(true, function (err) {
      if (err) saveFailed('cannot read the saved game from the browser storage: ' + err);
      done();
    });
  }

  function takeStore(ready) {
    if (!navigator.locks || !navigator.locks.request) {
      page.storeState = 'unlocked';
      return readStore(ready);
    }
    var started = false;
    var took = false;
    var poll = null;
    var slowAnswer = null;
    function owned() {
      // A second grant in one page is a stale place in the queue: let it go.
      if (took) return Promise.resolve();
      took = true;
      asking = false;
      clearInterval(poll);
      clearTimeout(slowAnswer);
      return new Promise(function (resolve) {
        releaseLock = resolve;
        page.storeState = 'owner';
        tell({ type: 'owner', id: tabId });
        // Only the offer to play here gives way: a download that failed meanwhile stays said.
        if (window.swatfallScreens && swatfallScreens.current() === 'problem' &&
            document.getElementById('problem').dataset.kind === 'elsewhere')
          swatfallScreens.show('loading');
        readStore(function () {
          // Asked to hand over before its game began, this tab stays stopped.
          if (started || page.storeState !== 'owner') return;
          started = true;
          ready();
        });
      });
    }
    function takeIfFree() {
      if (took || asking || document.visibilityState !== 'visible') return;
      navigator.locks.request(STORE_LOCK, { ifAvailable: true }, function (lock) {
        return lock ? owned() : null;
      }).catch(lockLost);
    }
    function takeOver() {
      if (!asking && !took) {
        asking = true;
        navigator.locks.request(STORE_LOCK, owned).catch(lockLost);
      }
      page.handOver();
      if (window.swatfallScreens) swatfallScreens.show('loading');
      // A tab the phone froze in the background answers when it wakes, or lets go when the
      // phone discards it. Taking the lock from it instead could let it write its older store
      // over this one's when it wakes, so this tab waits, and says how to wake it.
      var text = document.getElementById('loading-text');
      text.textContent = 'Taking over from the other tab…';
      clearTimeout(slowAnswer);
      slowAnswer = setTimeout(function () {
        if (!took) text.textContent = 'The other tab has not answered yet. Switch to it once, or close it.';
      }, 8000);
    }
    var askFirst = false;
    try {
      askFirst = sessionStorage.getItem('swatfall-take-over') === '1';
      sessionStorage.removeItem('swatfall-take-over');
    } catch (e) {}
    navigator.locks.request(STORE_LOCK, { ifAvailable: true }, function (lock) {
      if (lock) return owned();
      if (askFirst) return takeOver();
      showElsewhere('Swatfall is open in another tab', 'Only one tab can keep your progress at a time.', takeOver);
      poll = setInterval(takeIfFree, 1000);
      document.addEventListener('visibilitychange', takeIfFree);
    }).catch(function (e) {
      if (e && e.name === 'AbortError') return lockLost(e);
      console.warn('swatfall: no store lock: ' + e);
      page.storeState = 'unlocked';
      readStore(ready);
    });
  }

  // Installs the page and keeps its files for play without a network (sw.js); asks the browser
  // to keep the store when it runs short of space.
  function registerOffline() {
    if (navigator.storage && navigator.storage.persist)
      navigator.storage.persist().then(function (kept) { page.storageKept = kept; }, function () {});
    if ('serviceWorker' in navigator)
      navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(function (e) {
        console.warn('swatfall: no offline play: ' + e);
      });
  }

  // At the script's start, not before main: the store is read while the wasm still compiles
  // (the loader runs this script before that ends), and main waits for it.
  Module.preInit = Module.preInit || [];
  Module.preInit.push(function () {
    FS.mkdir(STORE_ROOT);
    FS.mount(IDBFS, {}, STORE_ROOT);
    addRunDependency('swatfall-store');
    takeStore(function () {
      page.marks.storeRead = performance.now();
      removeRunDependency('swatfall-store');
    });
  });
  Module.postRun = Module.postRun || [];
  Module.postRun.push(function () {
    if (page.pendingTrouble) saveFailed(page.pendingTrouble);
  });
})();
