// Keeps one version of the page's files for play without a network. The build writes the
// version and its file lists in place of the marker below (web/make-page.js): `files` are what
// play needs, fetched at install; `later` (the manifest and the icons) are kept when the browser
// first asks for them, so a first visit does not download icons it may never show. A new version
// downloads whole in the background and waits; the loader lets it take over at the next start,
// before any of the game runs, so a page never mixes files of two versions.
'use strict';
const BUILD = /*SWATFALL_BUILD*/ { version: 'unbuilt', files: [], later: [] };
const CACHE = 'swatfall-' + BUILD.version;
const PAGE = 'index.html';
const KEPT = BUILD.files.concat(BUILD.later || []);

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      // Content-hashed names come from the HTTP cache when the page just fetched them; the rest
      // are checked with the server. The page is asked for by the address it was opened at, which
      // the HTTP cache holds, so the check costs a "not modified" instead of the page again.
      Promise.all(
        BUILD.files.map((name) => {
          const url = name === PAGE ? './' : name;
          return fetch(new Request(url, { cache: /\.[0-9a-f]{10,}\./.test(name) ? 'default' : 'no-cache' })).then((response) => {
            if (!response.ok) throw new Error(`${name}: ${response.status}`);
            return cache.put(name, response);
          });
        }),
      ),
    ),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('swatfall-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin) return;
  const scope = new URL(self.registration.scope);
  let name = url.pathname.startsWith(scope.pathname) ? url.pathname.slice(scope.pathname.length) : null;
  if (request.mode === 'navigate' || name === '') name = PAGE;
  if (!name || !KEPT.includes(name)) return;
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(name).then((hit) => {
        if (hit) return hit;
        // Not kept yet (an icon, or the install is still running): the network, kept for next time.
        return fetch(request).then((response) => {
          if (response.ok && request.mode !== 'navigate') cache.put(name, response.clone());
          return response;
        });
      }),
    ),
  );
});
