// The page's elements, looked up once, and the few things every part of the page writes to:
// the status line and the announcements for screen readers.
export const $ = (id) => document.getElementById(id)

export const ui = {
  board: $('board'), banner: $('banner'), status: $('status'), side: $('side'), announce: $('announce'),
  newGame: $('new-game'), movetime: $('movetime'), movetimeError: $('movetime-error'), movetimeRow: $('movetime-row'),
  timeControl: $('time-control'), customTc: $('custom-tc'), customTcError: $('custom-tc-error'),
  book: $('book'), autoQueen: $('auto-queen'), sound: $('sound'), showEval: $('show-eval'),
  takeBack: $('take-back'), flip: $('flip'), resign: $('resign'), moves: $('moves'),
  fenInput: $('fen-input'), setFen: $('set-fen'), fenError: $('fen-error'),
  copyPgn: $('copy-pgn'), copyFen: $('copy-fen'), copyNote: $('copy-note'), exportText: $('export-text'),
  log: $('engine-log'), promotion: $('promotion'), boardCursor: $('board-cursor'),
  moveInput: $('move-input'), legalMoves: $('legal-moves'), playMove: $('play-move'), moveError: $('move-error'),
  hint: $('hint'), arrows: $('arrows'), frame: $('board-frame'),
  evalBar: $('eval-bar'), evalFill: $('eval-fill'), evalText: $('eval-text'),
  clockTop: $('clock-top'), clockBottom: $('clock-bottom'),
  clockTopTime: $('clock-top-time'), clockBottomTime: $('clock-bottom-time'),
  capturedTop: $('captured-top'), capturedBottom: $('captured-bottom'),
  reviewFirst: $('review-first'), reviewBack: $('review-back'), reviewForward: $('review-forward'),
  reviewLast: $('review-last'), playFromHere: $('play-from-here'), reviewNote: $('review-note'),
  importPanel: $('import-panel'), pgnInput: $('pgn-input'), importPgn: $('import-pgn'), pgnFile: $('pgn-file'),
  pgnError: $('pgn-error'),
  editBoard: $('edit-board'), editor: $('editor'), palette: $('palette'), editorTurn: $('editor-turn'),
  editorEngineFirst: $('editor-engine-first'), editorStart: $('editor-start'), editorClear: $('editor-clear'),
  editorInitial: $('editor-initial'), editorCancel: $('editor-cancel'), editorError: $('editor-error'),
  level: $('level'), linkError: $('link-error'), nextGameNote: $('next-game-note'), opening: $('opening'), analyse: $('analyse'),
  analysisProgress: $('analysis-progress'), analysisBar: $('analysis-bar'), analysisCount: $('analysis-count'),
  analysisCancel: $('analysis-cancel'), analysis: $('analysis'), evalGraph: $('eval-graph'),
  analysisSummary: $('analysis-summary'), analysisNote: $('analysis-note'),
  downloadPgn: $('download-pgn'), copyLink: $('copy-link'), pgnChoice: $('pgn-choice'), pgnGames: $('pgn-games'),
  pgnOpen: $('pgn-open'), confirm: $('confirm'), confirmText: $('confirm-text'), confirmYes: $('confirm-yes'),
  confirmNo: $('confirm-no'), otherTab: $('other-tab'), takeOver: $('take-over'),
  thinking: {depth: $('think-depth'), score: $('think-score'), nodes: $('think-nodes'),
    speed: $('think-speed'), label: $('think-label'), pv: $('think-pv')},
}

export const NAMES = {w: 'White', b: 'Black'}
export const PIECE_NAMES = {p: 'pawn', n: 'knight', b: 'bishop', r: 'rook', q: 'queen', k: 'king'}

export const now = () => performance.now()

export function showStatus(text, kind = '') {
  ui.status.textContent = text
  ui.status.className = 'status ' + kind
}

export function announce(text) {
  ui.announce.textContent = text
}
