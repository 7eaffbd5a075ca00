// What the Node clients of the suites and tools share: a seedable generator and an engine
// process read line by line.
'use strict';
const { spawn } = require('child_process');
const readline = require('readline');

// mulberry32: small, seedable, the same sequence on every machine; numbers in [0, 1).
function rng(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// An engine process: `cmd` is the program and its arguments; `log` (optional) sees every line
// sent (`< `), read (`> `) and written to standard error (`! `), and the end.
class Engine {
  constructor(cmd, log = null) {
    this.log = log || (() => {});
    this.lines = [];
    this.waiters = [];
    this.exited = null;
    this.proc = spawn(cmd[0], cmd.slice(1), { stdio: ['pipe', 'pipe', log ? 'pipe' : 'inherit'] });
    this.proc.on('error', (e) => { this.exited = `cannot start: ${e.message}`; this.wake(); });
    this.proc.stdin.on('error', () => {});
    readline.createInterface({ input: this.proc.stdout }).on('line', (l) => {
      l = l.replace(/\r$/, '');  // Windows ends its lines in CR LF
      this.log(`> ${l}`);
      this.lines.push(l);
      this.wake();
    });
    if (log) readline.createInterface({ input: this.proc.stderr }).on('line', (l) => this.log(`! ${l}`));
    this.proc.on('exit', (code, sig) => {
      this.exited = sig ? `signal ${sig}` : `status ${code}`;
      this.log(`ended: ${this.exited}`);
      this.wake();
    });
  }
  wake() { for (const w of this.waiters.splice(0)) w(); }
  send(s) {
    this.log(`< ${s}`);
    if (!this.exited) this.proc.stdin.write(s + '\n');
  }
  // Resolves with the lines up to and including the first that matches re.
  async until(re, ms) {
    const deadline = Date.now() + ms;
    const got = [];
    for (;;) {
      while (this.lines.length) {
        const l = this.lines.shift();
        got.push(l);
        if (re.test(l)) return got;
      }
      if (this.exited) throw new Error(`engine ended (${this.exited}) waiting for ${re}`);
      const left = deadline - Date.now();
      if (left <= 0) throw new Error(`no ${re} within ${ms} ms; last lines: ${got.slice(-3).join(' | ')}`);
      await new Promise((r) => { this.waiters.push(r); setTimeout(r, left); });
    }
  }
}

module.exports = { rng, Engine };
