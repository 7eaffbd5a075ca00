// Service worker: keeps every file of the site, so that after the first visit the page loads
// and plays with no network. The build fills in the list and the version.
const VERSION = '__VERSION__'
const FILES = __FILES__
const CACHE = `pellandor-${VERSION}`

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()))
})

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) =>
    Promise.all(keys.filter((key) => key.startsWith('pellandor-') && key !== CACHE).map((key) => caches.delete(key)))))
})

// The kept copy first; what is not kept comes from the network.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))))
})
