// Keeps the game's files so that it opens and plays offline once visited. make_site.sh fills in the build's
// name, so a new build replaces the old files in one go.
const CACHE = 'stickrail-@BUILD@';
const FILES = ['./', 'index.html', 'stickrail.js', 'stickrail.wasm', 'stickrail.data', 'manifest.webmanifest',
               'icon-192.png', 'icon-512.png', 'analytics.json'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('stickrail-') && n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first: the files of one build never change; anything else goes to the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
