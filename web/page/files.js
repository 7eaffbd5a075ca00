// Games and positions in and out: a FEN set up, a PGN imported (a file of several games too), a
// link to the game, and the game and the position copied or downloaded.
import {Chess, DEFAULT_POSITION} from 'chess.js'
import {checkFen} from './position.js'
import {gameLabel, splitGames, stripBom, writePgn} from './pgn.js'
import {linkHash, readLinkHash} from './links.js'
import {coordinateMove} from './thinking.js'
import {FULL_STRENGTH, levelOf} from './levels.js'
import {showStatus, ui} from './dom.js'
import {playedMoves, shownGame, state} from './state.js'
import {closeEditor} from './editor.js'
import {mayDropGame} from './dialogs.js'
import {analysisNotes, setView} from './review.js'
import {newGame} from './game.js'

async function setUpFromFen() {
  const check = checkFen(ui.fenInput.value)
  if (!check.ok) {
    ui.fenError.replaceChildren()
    if (check.pgn) {
      const button = document.createElement('button')
      button.type = 'button'
      button.className = 'link'
      button.id = 'fen-as-pgn'
      button.textContent = 'Import it as a game'
      button.addEventListener('click', () => {
        ui.pgnInput.value = ui.fenInput.value
        ui.fenInput.value = ''
        ui.fenError.hidden = true
        ui.importPanel.open = true
        importPgn(ui.pgnInput.value)
      })
      ui.fenError.append('This is a game in PGN, not a FEN. ', button)
    } else {
      ui.fenError.textContent = `Not a valid FEN: ${check.error}. Nothing was changed.`
    }
    ui.fenError.hidden = false
    return
  }
  ui.fenError.hidden = true
  if (!(await mayDropGame('Set up this position'))) return
  // The human plays the side to move of the position.
  state.human = check.fen.split(' ')[1]
  ui.side.value = state.human
  closeEditor()
  newGame(check.fen === DEFAULT_POSITION ? null : check.fen)
}

ui.setFen.addEventListener('click', setUpFromFen)
ui.fenInput.addEventListener('keydown', (event) => {
  if (event.key === 'Enter') setUpFromFen()
})
ui.fenInput.addEventListener('input', () => {
  ui.fenError.hidden = true
})

function pgnError(text) {
  ui.pgnError.textContent = text
  ui.pgnError.hidden = false
  return false
}

// The game of a PGN as {startFen, game} (its moves replayed, without comments and tags), or
// {error}.
function readPgn(text) {
  const game = new Chess()
  try {
    game.loadPgn(text)
  } catch (error) {
    return {error: `The PGN cannot be read: ${String(error.message || error).replace(/\.$/, '')}. Nothing was changed.`}
  }
  const headers = game.getHeaders()
  let startFen = headers.FEN || null
  if (startFen) {
    const check = checkFen(startFen)
    if (!check.ok) return {error: `The PGN's FEN is not valid: ${check.error}. Nothing was changed.`}
    startFen = check.fen === DEFAULT_POSITION ? null : check.fen
  }
  const replay = new Chess(startFen || DEFAULT_POSITION)
  for (const move of game.history({verbose: true})) replay.move(move)
  return {startFen, game: replay, tags: headers}
}

// A game given whole: its moves become the game, the user playing the side to move at its end;
// any of its positions can be played on from by reviewing it.
function startGiven(startFen, game, what) {
  state.human = game.turn()
  ui.side.value = state.human
  closeEditor()
  newGame(startFen, game)
  showStatus(`${what} ${game.history().length} moves. ${state.end ? '' : 'Your move; or review the game and play on from any of its moves.'}`)
}

// A PGN text: one game is imported; of a file of several, the user chooses one.
async function importPgn(text) {
  ui.pgnChoice.hidden = true
  const games = splitGames(stripBom(text))
  if (games.length === 0) return pgnError('Paste a game in PGN into the box, or open a file, first. Nothing was changed.')
  if (games.length > 1) {
    ui.pgnGames.replaceChildren(...games.map((game, i) => {
      const option = document.createElement('option')
      option.value = String(i)
      option.textContent = gameLabel(game, i)
      return option
    }))
    ui.pgnChoice.hidden = false
    ui.pgnChoice.games = games
    ui.pgnError.hidden = true
    ui.pgnGames.focus()
    showStatus(`The PGN has ${games.length} games: choose one and press Open this game.`)
    return true
  }
  return importOne(games[0])
}

async function importOne(text) {
  const read = readPgn(text)
  if (read.error) return pgnError(read.error)
  if (!(await mayDropGame('Import this game'))) return false
  ui.pgnError.hidden = true
  ui.pgnChoice.hidden = true
  startGiven(read.startFen, read.game, 'Imported')
  state.givenTags = read.tags
  return true
}

ui.importPgn.addEventListener('click', () => importPgn(ui.pgnInput.value))
ui.pgnOpen.addEventListener('click', () => {
  const games = ui.pgnChoice.games || []
  const text = games[Number(ui.pgnGames.value)]
  if (text) importOne(text)
})
ui.pgnFile.addEventListener('change', async () => {
  const file = ui.pgnFile.files[0]
  if (!file) return
  const text = stripBom(await file.text())
  ui.pgnInput.value = text
  ui.pgnFile.value = ''
  importPgn(text)
})

// ---- out: PGN, FEN, link --------------------------------------------------------------

function today() {
  const date = new Date()
  const pad = (n) => String(n).padStart(2, '0')
  return `${date.getFullYear()}.${pad(date.getMonth() + 1)}.${pad(date.getDate())}`
}

// The game in PGN, with the analysis (when there is one) as NAGs, comments and variations.
export function pgnText() {
  const start = new Chess(state.startFen || DEFAULT_POSITION)
  const history = state.game.history()
  // A game imported keeps its own event and players.
  const given = state.imported ? state.givenTags || {} : {}
  const level = levelOf(state.level)
  const engineName = level.level < FULL_STRENGTH ? `Pellandor (level ${level.level}, ${level.name})` : 'Pellandor'
  const you = (color) => (state.imported ? '?' : state.human === color ? 'You' : engineName)
  const tags = [
    ['Event', given.Event || (state.imported ? '?' : 'Game against Pellandor')], ['Site', given.Site || 'Web browser'],
    ['Date', given.Date || today()], ['Round', given.Round || '-'],
    ['White', given.White || you('w')], ['Black', given.Black || you('b')],
    ['Result', state.end ? state.end.result : '*'],
  ]
  if (!state.imported && level.elo) tags.push([state.human === 'w' ? 'BlackElo' : 'WhiteElo', String(level.elo)])
  if (state.startFen) tags.push(['SetUp', '1'], ['FEN', state.startFen])
  if (state.tc) tags.push(['TimeControl', `${state.tc.baseMs / 1000}+${state.tc.incMs / 1000}`])
  const opening = state.openings && !state.startFen ? state.openings.find(history) : null
  if (opening) {
    tags.push(['ECO', opening.eco], ['Opening', opening.name])
    if (opening.variation) tags.push(['Variation', opening.variation])
  }
  if (state.end) tags.push(['Termination', state.end.reason])
  return writePgn({tags, sans: history, number: start.moveNumber(), color: start.turn(), notes: analysisNotes(),
    result: state.end ? state.end.result : '*'})
}

// Copies to the clipboard; the text is also shown to copy by hand, which is all there is when
// the browser refuses the clipboard.
async function exportText(text, what) {
  ui.exportText.value = text
  ui.exportText.hidden = false
  ui.exportText.dataset.kind = what
  try {
    await navigator.clipboard.writeText(text)
    ui.copyNote.textContent = `${what} copied to the clipboard.`
  } catch {
    ui.copyNote.textContent = `The clipboard is not available: copy the ${what} from the box below.`
    ui.exportText.focus()
    ui.exportText.select()
  }
}

function downloadPgn() {
  const url = URL.createObjectURL(new Blob([pgnText()], {type: 'application/x-chess-pgn'}))
  const link = document.createElement('a')
  link.href = url
  link.download = `pellandor-${today().replace(/\./g, '-')}.pgn`
  document.body.appendChild(link)
  link.click()
  link.remove()
  setTimeout(() => URL.revokeObjectURL(url), 1000)
  ui.copyNote.textContent = `The game was saved as ${link.download}.`
}

// The address of the page at this game, viewed where it is viewed.
export function gameLink() {
  const base = location.href.replace(/#.*$/, '')
  return base + linkHash({startFen: state.startFen, moves: playedMoves(), ply: state.view})
}

ui.copyPgn.addEventListener('click', () => exportText(pgnText(), 'PGN'))
ui.downloadPgn.addEventListener('click', downloadPgn)
ui.copyFen.addEventListener('click', () => exportText(shownGame().fen(), 'FEN'))
ui.copyLink.addEventListener('click', () => exportText(gameLink(), 'link'))

// A link to a game or position (the address's hash): opened as a game given whole. False when the
// hash names no game.
export async function openLink(hash) {
  const link = readLinkHash(hash)
  if (!link) return false
  history.replaceState(null, '', location.href.replace(/#.*$/, ''))
  const fail = (why) => {
    ui.linkError.textContent = `The link cannot be opened: ${why}. Nothing was changed.`
    ui.linkError.hidden = false
    return true
  }
  ui.linkError.hidden = true
  if (link.error) return fail(link.error)
  let startFen = null
  if (link.fen) {
    const check = checkFen(link.fen)
    if (!check.ok) return fail(`its position is not valid (${check.error})`)
    startFen = check.fen === DEFAULT_POSITION ? null : check.fen
  }
  const game = new Chess(startFen || DEFAULT_POSITION)
  for (const text of link.moves) {
    try {
      game.move(coordinateMove(text))
    } catch {
      return fail(`${text} is not a legal move after ${game.history().length} moves`)
    }
  }
  if (!(await mayDropGame('Open the game of the link'))) return true
  if (link.moves.length === 0) {
    state.human = game.turn()
    ui.side.value = state.human
    closeEditor()
    newGame(startFen)
  } else {
    startGiven(startFen, game, 'Opened a link of')
    if (link.ply !== null) setView(link.ply)
  }
  return true
}

addEventListener('hashchange', () => openLink(location.hash))
