// The engine's strength levels as the page offers them: a few steps of the engine's skill level
// (0 to 20) with the Elo each stands for (measured against Stockfish's UCI_Elo scale; none below
// the scale). The top one is the engine's full strength, started without a level.
export const LEVELS = [
  {level: 1, name: 'Beginner', skill: 0, elo: null},
  {level: 2, name: 'Novice', skill: 3, elo: 159},
  {level: 3, name: 'Casual', skill: 6, elo: 404},
  {level: 4, name: 'Club', skill: 9, elo: 632},
  {level: 5, name: 'Intermediate', skill: 12, elo: 875},
  {level: 6, name: 'Advanced', skill: 15, elo: 1186},
  {level: 7, name: 'Strong', skill: 18, elo: 1468},
  {level: 8, name: 'Full strength', skill: 20, elo: 1703},
]

export const FULL_STRENGTH = LEVELS.length

export function levelOf(number) {
  return LEVELS.find((l) => l.level === Number(number)) || LEVELS[LEVELS.length - 1]
}

// "3 · Casual, about 400 Elo".
export function levelText(entry) {
  return `${entry.level} · ${entry.name}${entry.elo ? `, about ${Math.round(entry.elo / 10) * 10} Elo` : ''}`
}

// The engine's switches for a level: none at full strength, so that it plays as it always did.
export function levelArgs(entry) {
  return entry.skill >= 20 ? [] : ['-level', String(entry.skill)]
}
