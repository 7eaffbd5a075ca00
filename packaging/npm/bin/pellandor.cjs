#!/usr/bin/env node
// The engine as a command: the xboard protocol and UCI on standard input and output, with the
// switches of the native engine (pellandor --help). It is the WebAssembly engine built for Node,
// which reads the command line and standard input itself.
'use strict';
require('../engine/pellandor-node.cjs');
