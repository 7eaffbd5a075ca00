// Match statistics shared by the gauntlet, level-match and time-use reports.
'use strict';

// Elo difference of a score fraction under the logistic model.
function elo(score) {
  if (score <= 0) return -Infinity;
  if (score >= 1) return Infinity;
  return -400 * Math.log10(1 / score - 1);
}

// Score, Elo and its 95 % margin from wins, draws and losses (trinomial model: the standard
// error of the mean of the per-game scores 1, 1/2, 0, mapped through the logistic curve).
function eloSummary(w, d, l) {
  const n = w + d + l;
  if (n === 0) return { n, score: NaN, elo: NaN, lo: NaN, hi: NaN, margin: NaN };
  const s = (w + d / 2) / n;
  const variance = (w * (1 - s) ** 2 + d * (0.5 - s) ** 2 + l * s ** 2) / n;
  const se = Math.sqrt(variance / n);
  const lo = elo(s - 1.96 * se);
  const hi = elo(s + 1.96 * se);
  return { n, score: s, elo: elo(s), lo, hi, margin: (hi - lo) / 2, se };
}

// Likelihood of superiority: the chance that the first side is the stronger, from wins and
// losses alone (normal approximation; draws carry no information on it).
function los(w, l) {
  if (w + l === 0) return 0.5;
  return 0.5 * (1 + erf((w - l) / Math.sqrt(2 * (w + l))));
}

// Abramowitz and Stegun 7.1.26 (error below 1.5e-7).
function erf(x) {
  const t = 1 / (1 + 0.3275911 * Math.abs(x));
  const y = 1 - ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) * t *
    Math.exp(-x * x);
  return x >= 0 ? y : -y;
}

function fmtElo(e) {
  if (Number.isNaN(e.elo)) return '-';
  const f = (x) => (Number.isFinite(x) ? (x > 0 ? '+' : '') + x.toFixed(0) : x > 0 ? '+inf' : '-inf');
  const margin = Number.isFinite(e.margin) ? ` ± ${e.margin.toFixed(0)}` : '';
  return `${f(e.elo)}${margin} [${f(e.lo)}, ${f(e.hi)}]`;
}

function quantiles(xs) {
  const v = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
  if (!v.length) return { n: 0, min: NaN, median: NaN, max: NaN };
  const mid = v.length >> 1;
  const median = v.length % 2 ? v[mid] : (v[mid - 1] + v[mid]) / 2;
  return { n: v.length, min: v[0], median, max: v[v.length - 1] };
}

// One line for a set of figures: "median m (min a to max b) UNIT, n moves".
function fmtRatio(q, digits = 2, unit = '') {
  if (!q.n) return '-';
  const u = unit ? ' ' + unit : '';
  return `median ${q.median.toFixed(digits)} (${q.min.toFixed(digits)} to ${q.max.toFixed(digits)})${u}, ${q.n} moves`;
}

// JSON.stringify replacer that keeps infinities as "+inf" and "-inf".
function jsonInf(key, v) {
  if (v === Infinity) return '+inf';
  if (v === -Infinity) return '-inf';
  return v;
}

module.exports = { los, jsonInf, elo, eloSummary, fmtElo, quantiles, fmtRatio };
