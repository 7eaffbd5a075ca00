// The game kept in the browser's local storage, so that a reload, a closed tab or an offline
// start brings it back with its settings and clocks.
const KEY = 'pellandor-game'
const VERSION = 1

export function saveGame(record) {
  try {
    localStorage.setItem(KEY, JSON.stringify({version: VERSION, ...record}))
  } catch {
    // storage full or refused: the game is not kept
  }
}

// The record saved last, or null when there is none or it cannot be read.
export function loadGame() {
  try {
    const record = JSON.parse(localStorage.getItem(KEY) || 'null')
    return record && record.version === VERSION ? record : null
  } catch {
    return null
  }
}
