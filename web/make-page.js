#!/usr/bin/env node
// Makes the served page from Emscripten's output: content-hashed file names (kept by browsers
// for a year, so a new build never meets an old file), the loader's file list, the service
// worker with its version, the web app manifest and its icons (drawn from the game's own
// ladybug by rsvg-convert), and brotli and gzip twins of everything that compresses.
//
// Usage: node web/make-page.js BUILD-FOLDER SPRITES-FOLDER SW-TEMPLATE OUT-FOLDER
// BUILD-FOLDER holds emcc's index.html, index.js, index.wasm and index.data.
'use strict';
const crypto = require('crypto');
const { execFileSync } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const MARKER = '/*SWATFALL_BUILD*/';
const INK = '#2b1a2e';
const CREAM = '#fff2d6';
const GRASS = '#6aad51';

function die(message) {
  console.error(`make-page: ${message}`);
  process.exit(1);
}

const [build, sprites, swTemplate, out] = process.argv.slice(2);
if (!out) die('usage: node web/make-page.js BUILD-FOLDER SPRITES-FOLDER SW-TEMPLATE OUT-FOLDER');

const read = (file) => {
  try {
    return fs.readFileSync(file);
  } catch (e) {
    die(`cannot read ${file}: ${e.message}`);
  }
};
const hash = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);

// A fresh folder each time, so no file of an older build is served.
const tmp = fs.mkdtempSync(path.join(path.dirname(path.resolve(out)), '.page-'));
const put = (name, bytes) => fs.writeFileSync(path.join(tmp, name), bytes);

// The ladybug, its own size attributes dropped, placed in a square of `size` on `background`.
const bug = read(path.join(sprites, 'ladybug_0.svg'))
  .toString()
  .replace(/<\?xml[^>]*>/, '')
  .replace(/<!--[\s\S]*?-->/g, '');
function iconSvg(size, { background, round, art }) {
  const inner = bug.replace(/<svg\b([^>]*)>/, (m, attrs) => {
    const kept = attrs.replace(/\s(width|height|x|y)="[^"]*"/g, '');
    const at = (size * (1 - art)) / 2;
    return `<svg${kept} x="${at}" y="${at}" width="${size * art}" height="${size * art}">`;
  });
  const r = round ? size * 0.22 : 0;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${size}" height="${size}" viewBox="0 0 ${size} ${size}">` +
    `<rect width="${size}" height="${size}" rx="${r}" fill="${background}"/>` +
    `<circle cx="${size / 2}" cy="${size / 2}" r="${size * 0.36}" fill="${GRASS}"/>${inner}</svg>`;
}
function renderIcon(name, size, style) {
  const svg = path.join(tmp, name + '.svg');
  fs.writeFileSync(svg, iconSvg(size, style));
  try {
    execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-o', path.join(tmp, name), svg], { stdio: 'inherit' });
  } catch (e) {
    die(`rsvg-convert could not draw ${name} (Debian package librsvg2-bin): ${e.message}`);
  }
  fs.unlinkSync(svg);
  palette(name);
}
// The art is flat colours with soft edges: a palette of at most 256 keeps it to the eye at about
// a third of the bytes (the browser fetches an icon on every first visit). pngquant leaves the
// picture as it is when no palette is good enough (exit 99) or none is smaller (98).
function palette(name) {
  const file = path.join(tmp, name);
  try {
    execFileSync('pngquant', ['--quality=85-100', '--speed=1', '--strip', '--skip-if-larger', '--force', '--output', file, file], { stdio: 'inherit' });
  } catch (e) {
    if (e.status === 98 || e.status === 99) return;
    die(`pngquant could not make a palette for ${name} (Debian package pngquant): ${e.message}`);
  }
}
// "any" icons may have see-through corners; a maskable one fills its square and keeps the
// art inside the middle 80% circle that every mask shape leaves; Apple's is opaque.
renderIcon('icon-192.png', 192, { background: CREAM, round: true, art: 0.7 });
renderIcon('icon-512.png', 512, { background: CREAM, round: true, art: 0.7 });
renderIcon('icon-maskable-512.png', 512, { background: CREAM, round: false, art: 0.5 });
renderIcon('apple-touch-icon.png', 180, { background: CREAM, round: false, art: 0.62 });

const manifest = {
  name: 'Swatfall',
  short_name: 'Swatfall',
  description: 'Squash the bugs before the clock runs out.',
  start_url: './',
  scope: './',
  id: './',
  display: 'fullscreen',
  display_override: ['fullscreen', 'standalone'],
  orientation: 'portrait',
  theme_color: INK,
  background_color: INK,
  icons: [
    { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
    { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
};
put('manifest.webmanifest', JSON.stringify(manifest, null, 2) + '\n');

// Compressed twins, made once here; the loader learns their sizes for its progress bar.
function twins(name) {
  const bytes = fs.readFileSync(path.join(tmp, name));
  const br = zlib.brotliCompressSync(bytes, {
    params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
      [zlib.constants.BROTLI_PARAM_LGWIN]: 24,
      [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  fs.writeFileSync(path.join(tmp, name + '.br'), br);
  fs.writeFileSync(path.join(tmp, name + '.gz'), gz);
  return { size: bytes.length, br: br.length, gz: gz.length };
}

const files = {};
for (const [key, ext] of [['js', 'js'], ['wasm', 'wasm'], ['data', 'data']]) {
  const bytes = read(path.join(build, 'index.' + ext));
  const name = `index.${hash(bytes)}.${ext}`;
  put(name, bytes);
  files[key] = { name, ...twins(name) };
}
twins('manifest.webmanifest');

const art = bug.replace(/<svg\b/, '<svg width="100%" height="100%"').trim();
let html = read(path.join(build, 'index.html')).toString();
// emcc puts its own script tag where the shell asks; the loader starts the game instead.
html = html.replace(/<!--\s*<script[^>]*src="index\.js"[^>]*><\/script>\s*-->/, '');
if (!html.includes(MARKER)) die(`${path.join(build, 'index.html')} has no ${MARKER} marker (is the shell web/shell.html?)`);
html = html.replace(MARKER + 'null', JSON.stringify({ files })).split('<!--SWATFALL_ART-->').join(art);
put('index.html', html);
twins('index.html');

// The version is every served file's content: any change makes a new one.
// What play needs is fetched when the service worker installs; the rest when the browser asks.
const play = ['index.html', files.js.name, files.wasm.name, files.data.name];
const later = ['manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png', 'apple-touch-icon.png'];
const served = play.concat(later);
const version = hash(Buffer.concat(served.map((n) => fs.readFileSync(path.join(tmp, n)))));
const sw = read(swTemplate).toString();
if (!sw.includes(MARKER)) die(`${swTemplate} has no ${MARKER} marker`);
put('sw.js', sw.replace(/\/\*SWATFALL_BUILD\*\/\s*\{[^}]*\}/, JSON.stringify({ version, files: play, later })));
twins('sw.js');
put('build.json', JSON.stringify({ version, files, served }, null, 2) + '\n');

fs.rmSync(out, { recursive: true, force: true });
fs.renameSync(tmp, out);
const wire = files.js.br + files.wasm.br + files.data.br;
console.log(`make-page: ${out} version ${version}: first visit about ${(wire / 1e6).toFixed(2)} MB with brotli ` +
  `(wasm ${(files.wasm.br / 1e6).toFixed(2)}, data ${(files.data.br / 1e6).toFixed(2)}, js ${(files.js.br / 1e6).toFixed(2)})`);
