// Short tones made with Web Audio for moves, captures, checks and the end of a game: no sound
// files to download or licence.
export const SOUNDS = {
  move: [{freq: 520, start: 0, length: 0.07}],
  capture: [{freq: 330, start: 0, length: 0.05}, {freq: 220, start: 0.05, length: 0.09}],
  check: [{freq: 660, start: 0, length: 0.08}, {freq: 880, start: 0.09, length: 0.1}],
  end: [{freq: 392, start: 0, length: 0.16}, {freq: 494, start: 0.16, length: 0.16}, {freq: 587, start: 0.32, length: 0.3}],
}

let context = null

// Plays `kind` of SOUNDS; the audio context is made on first use, after a user's gesture.
export function playSound(kind) {
  const tones = SOUNDS[kind]
  if (!tones) return
  const Context = globalThis.AudioContext || globalThis.webkitAudioContext
  if (!Context) return
  if (!context) context = new Context()
  if (context.state === 'suspended') context.resume().catch(() => {})
  const now = context.currentTime
  for (const {freq, start, length} of tones) {
    const oscillator = context.createOscillator()
    const gain = context.createGain()
    oscillator.type = 'triangle'
    oscillator.frequency.value = freq
    gain.gain.setValueAtTime(0.0001, now + start)
    gain.gain.exponentialRampToValueAtTime(0.25, now + start + 0.01)
    gain.gain.exponentialRampToValueAtTime(0.0001, now + start + length)
    oscillator.connect(gain).connect(context.destination)
    oscillator.start(now + start)
    oscillator.stop(now + start + length + 0.02)
  }
}

// The sound of a move: the game's end, a check, a capture or a plain move.
export function moveSound(move, over) {
  if (over) return 'end'
  if (/[+#]$/.test(move.san)) return 'check'
  if (move.captured) return 'capture'
  return 'move'
}
