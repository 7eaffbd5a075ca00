// Each line marked "error" is a type error: the types say what the API takes and gives.
import {Engine} from 'pellandor'

async function misuse(): Promise<void> {
  const engine = new Engine({args: 'x'}) // error: args
  engine.send() // error: send
  engine.go(100) // error: go
  const n: number = await engine.go() // error: result
  engine.waitFor(5) // error: waitFor
  engine.closed = false // error: closed
  console.log(n)
}
void misuse()
