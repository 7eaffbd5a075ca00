// What a part of the page asks of the game's course above it, without importing it: the page
// brought up to date after a change, the game gone on after a move, a new game. main.js hands
// over the functions that carry these out (game.js) before the page starts.
const handlers = {refresh: null, afterMove: null, newGame: null}

export function handleRequests(given) {
  for (const name of Object.keys(handlers)) {
    if (typeof given[name] !== 'function') throw new Error(`nothing carries out the request "${name}"`)
    handlers[name] = given[name]
  }
}

// Board, markers, move list, buttons and status from the game as it stands.
export const refresh = (...args) => handlers.refresh(...args)
// A move has been made on the game, by the human or by the engine (second argument true).
export const afterMove = (...args) => handlers.afterMove(...args)
// A new game from the start position or a FEN.
export const newGame = (...args) => handlers.newGame(...args)
