// The match slots of slots.sh for Node. A slot is taken and held by a shell running slots.sh's
// take_slot, which keeps it until its input closes: it is given back when the game ends and also
// when this process dies.
'use strict';
const path = require('path');
const { spawn } = require('child_process');

// Resolves, once a slot is held, with a function that gives it back.
function takeSlot() {
  return new Promise((resolve, reject) => {
    const script = `source "$1"; take_slot; echo held; exec cat > /dev/null`;
    const holder = spawn('bash', ['-c', script, 'slot', path.join(__dirname, 'slots.sh')],
                         { stdio: ['pipe', 'pipe', 'inherit'] });
    let held = false;
    holder.stdout.on('data', (d) => {
      if (!held && String(d).includes('held')) {
        held = true;
        resolve(() => holder.stdin.end());
      }
    });
    holder.on('exit', (code) => {
      if (!held) reject(new Error(`no match slot (the slot shell ended with status ${code})`));
    });
  });
}

module.exports = { takeSlot };
