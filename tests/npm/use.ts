// Compiles against the package's types as a TypeScript user writes it (tsc --strict).
import {DEFAULT_ARGS, Engine, type EngineOptions} from 'pellandor'

const options: EngineOptions = {args: [...DEFAULT_ARGS, '-book', 'x'], workerUrl: new URL('https://example.org/w.js')}
const engine = new Engine(options)
const stop: () => void = engine.onLine((line: string) => console.log(line.length))
engine.send('uci')
async function play(): Promise<string> {
  await engine.ready
  const ok: string = await engine.waitFor(/^uciok$/)
  await engine.waitFor((line) => line.startsWith('id'))
  const move: string = await engine.go('movetime 100')
  stop()
  await engine.quit()
  const done: boolean = engine.closed
  return ok + move + String(done)
}
void play()
engine.terminate()
