// Chess clocks: each side's time left, the increment added after each of its moves, and the side
// whose clock runs. Times in milliseconds; `now` is any monotonic clock (performance.now()).

// The time controls offered, "minutes+increment seconds".
export const TIME_CONTROLS = ['1+0', '3+2', '5+0', '15+10']

// "5+3" -> {baseMs: 300000, incMs: 3000}; null for anything else. Minutes may have a fraction
// ("0.5+1"); the base is at least a second, the increment at most an hour.
export function parseTimeControl(text) {
  const m = /^\s*(\d+(?:\.\d+)?)\s*\+\s*(\d+(?:\.\d+)?)\s*$/.exec(String(text))
  if (!m) return null
  const baseMs = Math.round(Number(m[1]) * 60000)
  const incMs = Math.round(Number(m[2]) * 1000)
  if (baseMs < 1000 || baseMs > 600 * 60000 || incMs > 3600000) return null
  return {baseMs, incMs}
}

export class GameClock {
  constructor({baseMs, incMs}, {w = baseMs, b = baseMs} = {}) {
    this.baseMs = baseMs
    this.incMs = incMs
    this.left = {w, b}
    this.running = null  // 'w' or 'b' while a clock runs
    this.since = 0       // when the running clock last started
  }

  // Time left for `color` at `now`, never below zero.
  remaining(color, now) {
    const spent = this.running === color ? now - this.since : 0
    return Math.max(0, this.left[color] - spent)
  }

  start(color, now) {
    this.stop(now)
    this.running = color
    this.since = now
  }

  // Stops the running clock, keeping the time it used.
  stop(now) {
    if (!this.running) return
    this.left[this.running] = this.remaining(this.running, now)
    this.running = null
  }

  // The side to move has moved: its clock stops, gains the increment, and the other one starts.
  // A side already out of time gains nothing.
  moved(color, now) {
    this.stop(now)
    if (this.left[color] > 0) this.left[color] += this.incMs
    this.start(color === 'w' ? 'b' : 'w', now)
  }

  // The side whose time is up, or null.
  flagged(now) {
    return this.running && this.remaining(this.running, now) <= 0 ? this.running : null
  }

  snapshot(now) {
    return {baseMs: this.baseMs, incMs: this.incMs, w: this.remaining('w', now), b: this.remaining('b', now)}
  }
}

// 185000 -> "3:05"; under ten seconds with tenths, "9.4"; an hour or more "1:02:05".
export function clockText(ms) {
  const tenths = Math.floor(Math.max(0, ms) / 100)
  if (tenths < 100) return (tenths / 10).toFixed(1)
  const seconds = Math.floor(tenths / 10)
  const s = String(seconds % 60).padStart(2, '0')
  const minutes = Math.floor(seconds / 60)
  if (minutes < 60) return `${minutes}:${s}`
  return `${Math.floor(minutes / 60)}:${String(minutes % 60).padStart(2, '0')}:${s}`
}
