// The game kept in the browser's local storage, so that a reload, a closed tab or an offline
// start brings it back with its settings and clocks. One tab plays the game kept: each record
// names the tab that wrote it, and a tab that sees another one write stops writing.
const KEY = 'pellandor-game'
const VERSION = 1

// This tab, among the tabs of the page.
export const TAB = Math.random().toString(36).slice(2) + Date.now().toString(36)

// `closing`: written as the tab goes (a reload too), by a tab that plays no more.
export function saveGame(record, closing = false) {
  try {
    localStorage.setItem(KEY, JSON.stringify({version: VERSION, ...record, tab: TAB, closing}))
  } catch {
    // storage full or refused: the game is not kept
  }
}

function read(text) {
  try {
    const record = JSON.parse(text || 'null')
    return record && record.version === VERSION ? record : null
  } catch {
    return null
  }
}

// The record saved last, or null when there is none or it cannot be read.
export function loadGame() {
  try {
    return read(localStorage.getItem(KEY))
  } catch {
    return null
  }
}

// Calls onOther(record) whenever another tab, still open, keeps a game.
export function watchOtherTabs(onOther) {
  addEventListener('storage', (event) => {
    if (event.key !== KEY || event.storageArea !== localStorage) return
    const record = read(event.newValue)
    if (record && record.tab !== TAB && !record.closing) onOther(record)
  })
}
