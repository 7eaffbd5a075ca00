// Pellandor in a Web Worker: the engine compiled to WebAssembly (engine/), one Worker per engine,
// driven line by line as a GUI drives the native engine on its standard input and output.
//
//   import {Engine} from 'pellandor'
//   const engine = new Engine()
//   engine.onLine((line) => console.log(line))
//   engine.send('uci')
//   await engine.waitFor('uciok')
//   engine.send('position startpos moves e2e4')
//   const move = await engine.go('movetime 1000')   // 'e7e5', say
//   engine.quit()

const WORKER = new URL('./engine/pellandor-worker.js', import.meta.url)

// The switch for a GUI's engine: clock kept, moves as UCI writes them, mate scores, legal lines.
// (A Worker cannot read lines during a search: a line sent meanwhile waits for its end.)
export const DEFAULT_ARGS = Object.freeze(['-gui'])

function matcher(test) {
  if (typeof test === 'function') return test
  if (test instanceof RegExp) return (line) => test.test(line)
  return (line) => line === String(test)
}

export class Engine {
  #worker
  #listeners = new Set()
  #waiters = []     // {match, resolve, reject}, in the order they were asked for
  #searches = []    // {resolve, reject} of the go commands still without their bestmove
  #closed = false

  // args: the engine's command-line switches; workerUrl: where pellandor-worker.js is served
  // (with pellandor-web.js and pellandor-web.wasm beside it), by default this package's engine/.
  constructor({args = DEFAULT_ARGS, workerUrl = WORKER} = {}) {
    let ready, exited
    this.ready = new Promise((resolve, reject) => (ready = {resolve, reject}))
    this.exited = new Promise((resolve) => (exited = resolve))
    this.ready.catch(() => {})
    this.#worker = new Worker(workerUrl)
    this.#worker.onmessage = (event) => {
      const message = event.data || {}
      if (message.type === 'line') this.#line(String(message.text))
      else if (message.type === 'ready') ready.resolve()
      else if (message.type === 'exit') {
        this.#close(new Error('the engine has exited'))
        ready.reject(new Error('the engine has exited'))
        exited()
      }
    }
    this.#worker.onerror = (event) => {
      event.preventDefault?.()
      const error = new Error('engine worker failed: ' + (event.message || 'unknown error'))
      this.#close(error)
      ready.reject(error)
      exited()
    }
    this.#worker.postMessage({type: 'start', args: [...args].map(String)})
  }

  // True once the engine has exited or been terminated.
  get closed() {
    return this.#closed
  }

  // Sends one line of input (a text with newlines is several lines).
  send(line) {
    if (this.#closed) throw new Error('the engine has exited')
    this.#worker.postMessage({type: 'line', text: String(line)})
  }

  // Calls listener with every output line, in order; returns a function that stops it.
  onLine(listener) {
    this.#listeners.add(listener)
    return () => this.#listeners.delete(listener)
  }

  // The next output line that equals `test` (a string), matches it (a RegExp) or passes it
  // (a function).
  waitFor(test) {
    if (this.#closed) return Promise.reject(new Error('the engine has exited'))
    return new Promise((resolve, reject) => this.#waiters.push({match: matcher(test), resolve, reject}))
  }

  // Sends "go PARAMETERS" and resolves with the move of its "bestmove" line ("0000" when the side
  // to move has none). The engine must be in UCI mode (after "uci").
  go(parameters = '') {
    if (this.#closed) return Promise.reject(new Error('the engine has exited'))
    const result = new Promise((resolve, reject) => this.#searches.push({resolve, reject}))
    this.send(parameters ? `go ${parameters}` : 'go')
    return result
  }

  // Sends "quit"; resolves once the engine has exited.
  quit() {
    if (!this.#closed) this.send('quit')
    return this.exited.then(() => this.#worker.terminate())
  }

  // Ends the Worker at once, also during a search.
  terminate() {
    this.#worker.terminate()
    this.#close(new Error('the engine was terminated'))
  }

  #line(line) {
    for (const listener of [...this.#listeners]) listener(line)
    const waiter = this.#waiters.findIndex((w) => w.match(line))
    if (waiter >= 0) this.#waiters.splice(waiter, 1)[0].resolve(line)
    const m = /^bestmove (\S+)/.exec(line)
    if (m && this.#searches.length) this.#searches.shift().resolve(m[1])
  }

  #close(error) {
    if (this.#closed) return
    this.#closed = true
    for (const w of this.#waiters.splice(0)) w.reject(error)
    for (const s of this.#searches.splice(0)) s.reject(error)
  }
}
