// One engine in a Web Worker, driven in UCI mode. A session serves one game: a new game, or an
// engine that ended, gets a new session (and so a fresh worker, fresh book seed and fresh state).

// A seed for the book's random choice, different for every game.
export function freshSeed() {
  const word = new Uint32Array(1)
  crypto.getRandomValues(word)
  return (word[0] % 2147483646) + 1
}

export class EngineSession {
  // onLine(text, direction): every line to ('>') and from ('<') the engine, for the log.
  // onExit(): the engine ended without being asked to.
  // args: the engine's switches beyond the page's own (a level: ['-level', '6']).
  constructor(workerUrl, {seed = freshSeed(), args = [], onLine = () => {}, onExit = () => {}} = {}) {
    this.seed = seed
    this.args = args
    this.onLine = onLine
    this.onExit = onExit
    this.closed = false
    this.pending = null     // {resolve, reject, onInfo} of the search under way
    this.waitFor = null     // {word, resolve} during start-up
    this.bookOption = null  // the book option last sent
    this.deadline = null    // the timer of the search under way
    this.worker = new Worker(workerUrl)
    this.worker.onmessage = (event) => this.receive(event.data || {})
    this.worker.onerror = (event) => {
      event.preventDefault()
      this.fail(new Error('engine worker failed: ' + (event.message || 'unknown error')))
    }
  }

  // Starts the engine and resolves once it has answered "uciok" and "readyok"; timings (ms
  // since the page was opened) in this.timings.
  async start() {
    this.timings = {created: performance.now()}
    this.worker.postMessage({type: 'start', args: ['-stdmoves', '-safetime', '-bookseed', String(this.seed), ...this.args]})
    await this.expect('uciok', 'uci')
    this.timings.uciok = performance.now()
    await this.expect('readyok', 'isready')
    this.timings.readyok = performance.now()
  }

  expect(word, command) {
    return new Promise((resolve, reject) => {
      this.waitFor = {word, resolve, reject}
      this.send(command)
    })
  }

  send(text) {
    if (this.closed) return
    this.onLine(text, '>')
    this.worker.postMessage({type: 'line', text})
  }

  // Asks for a move: `setup` is "startpos" or "fen FEN", `moves` the coordinate moves played
  // since, `go` the rest of the go command ("movetime 1000", "wtime ... btime ..."). Resolves with
  // the engine's answer ("0000" when it has no move); onInfo gets every line the engine prints
  // meanwhile. An engine that has not answered `deadlineMs` after the go is taken as dead: it is
  // ended as after a fault (onExit), since a search cannot be interrupted.
  search({setup, moves, go, book, deadlineMs}, onInfo) {
    if (this.closed) return Promise.reject(new Error('engine closed'))
    if (this.pending) return Promise.reject(new Error('engine busy'))
    return new Promise((resolve, reject) => {
      this.pending = {resolve, reject, onInfo}
      if (this.bookOption !== book) {
        this.send(`setoption name useInternalOpeningBook value ${book ? 'true' : 'false'}`)
        this.bookOption = book
      }
      this.send(`position ${setup}${moves.length ? ' moves ' + moves.join(' ') : ''}`)
      this.send(`go ${go}`)
      if (deadlineMs > 0) {
        this.deadline = setTimeout(() => {
          this.fail(new Error(`no answer within ${Math.round(deadlineMs / 1000)} s`))
        }, deadlineMs)
      }
    })
  }

  get busy() {
    return this.pending !== null
  }

  receive(message) {
    if (this.closed) return
    if (message.type === 'exit') {
      this.fail(new Error('the engine ended'))
      return
    }
    if (message.type !== 'line') return
    const text = String(message.text)
    this.onLine(text, '<')
    if (this.waitFor && text.trim() === this.waitFor.word) {
      const {resolve} = this.waitFor
      this.waitFor = null
      resolve()
      return
    }
    if (!this.pending) return
    const words = text.trim().split(/\s+/)
    if (words[0] === 'bestmove') {
      const {resolve} = this.pending
      this.pending = null
      clearTimeout(this.deadline)
      resolve(words[1] || '0000')
    } else {
      this.pending.onInfo(text)
    }
  }

  fail(error) {
    if (this.closed) return
    const {waitFor, pending} = this
    this.waitFor = null
    this.pending = null
    this.close()
    if (waitFor) waitFor.reject(error)
    if (pending) pending.reject(error)
    this.onExit(error)
  }

  // Ends the engine at once, even in the middle of a search; its answer is never delivered.
  close() {
    if (this.closed) return
    this.closed = true
    clearTimeout(this.deadline)
    this.worker.terminate()
    const abandoned = new Error('engine closed')
    abandoned.abandoned = true
    if (this.waitFor) this.waitFor.reject(abandoned)
    if (this.pending) this.pending.reject(abandoned)
    this.waitFor = null
    this.pending = null
  }
}
