// Links to a game or a position: the moves (in coordinates) and the FEN it starts from in the
// part of the address after '#', and the move viewed.
//   #moves=e2e4,e7e5,g1f3            a game from the start
//   #fen=8/8/...+w+-+-+0+1           a position (spaces as '+')
//   #fen=...&moves=...&ply=3         a game from a position, viewed after its third move

const COORDINATE = /^[a-h][1-8][a-h][1-8][qrbn]?$/

export function linkHash({startFen = null, moves = [], ply = null}) {
  const parts = []
  if (startFen) parts.push(`fen=${encodeURIComponent(startFen).replace(/%20/g, '+')}`)
  if (moves.length) parts.push(`moves=${moves.join(',')}`)
  if (ply !== null && ply < moves.length) parts.push(`ply=${ply}`)
  return parts.length ? '#' + parts.join('&') : ''
}

// {fen (null for the start), moves, ply (null for the end)} from an address's hash; null when
// it names no game; {error} when it names one badly.
export function readLinkHash(hash) {
  const text = String(hash || '').replace(/^#/, '')
  if (!text) return null
  const fields = {}
  for (const part of text.split('&')) {
    const at = part.indexOf('=')
    if (at < 0) continue
    fields[part.slice(0, at)] = part.slice(at + 1)
  }
  if (!('fen' in fields) && !('moves' in fields)) return null
  let fen = null
  if (fields.fen) {
    try {
      fen = decodeURIComponent(fields.fen.replace(/\+/g, ' ')).trim()
    } catch {
      return {error: 'the position in the link cannot be read'}
    }
  }
  const moves = fields.moves ? fields.moves.split(',').filter(Boolean) : []
  const bad = moves.find((m) => !COORDINATE.test(m))
  if (bad) return {error: `"${bad}" in the link is not a move`}
  let ply = null
  if (fields.ply !== undefined) {
    if (!/^\d+$/.test(fields.ply)) return {error: `"${fields.ply}" in the link is not a move number`}
    ply = Math.min(Number(fields.ply), moves.length)
  }
  return {fen, moves, ply}
}
