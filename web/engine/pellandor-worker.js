// Web Worker around the WebAssembly engine (pellandor-web.js, served from the same folder).
//
// page -> worker: {type: 'start', args: [...]} once, first; then {type: 'line', text: '...'}.
// worker -> page: {type: 'line', text: '...'} for every output line, in order, as it is printed
//                 (a search's thinking lines too, while the search runs);
//                 {type: 'ready'} once the engine has started and printed its banner;
//                 {type: 'exit'} after "quit" (or a fault): the engine is gone, a fresh one
//                 needs a new Worker.
// A line sent while the engine searches waits in the Worker's queue until the search is over.
'use strict';
importScripts('pellandor-web.js');

var engine = null;   // the module, once its start-up has run
var waiting = [];    // lines that came before the engine was ready
var started = false;
var ended = false;

function finish() {
  if (ended) return;
  ended = true;
  engine = null;
  waiting = [];
  self.postMessage({type: 'exit'});
}

// The loader ends the runtime on exit() by throwing an ExitStatus; anything else is a fault.
function ended_by(error) {
  if (!(error && error.name === 'ExitStatus')) console.error('Pellandor engine fault:', error);
  finish();
}

function execute(text) {
  var length = engine.lengthBytesUTF8(text);
  var bytes = engine._malloc(length + 1);
  engine.stringToUTF8(text, bytes, length + 1);
  try {
    engine._pellandor_line(bytes, length);
  } catch (error) {
    ended_by(error);
    return;
  }
  engine._free(bytes);
}

function send(text) {
  // A text with newlines is several lines, as it would be on the engine's standard input.
  var lines = String(text).split('\n');
  for (var i = 0; i < lines.length && !ended; i++) {
    if (engine) execute(lines[i]);
    else waiting.push(lines[i]);
  }
}

function start(args) {
  started = true;
  createPellandor({
    arguments: (args || []).map(String),
    print: function (line) { self.postMessage({type: 'line', text: line}); },
  }).then(function (module) {
    if (ended) return;
    engine = module;
    self.postMessage({type: 'ready'});
    var queued = waiting;
    waiting = [];
    for (var i = 0; i < queued.length && !ended; i++) execute(queued[i]);
  }, ended_by);
}

self.onmessage = function (event) {
  var message = event.data || {};
  if (ended) return;
  if (message.type === 'start') {
    if (!started) start(message.args);
  } else if (message.type === 'line') {
    send(message.text);
  }
};
