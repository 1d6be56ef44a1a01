#!/usr/bin/env node
// The WebAssembly build's headless runs against the native build's pins: every level's 3 s run
// with seed 1 must end in the pinned state hash, and the built-in player must win level 1.
//   node level_hashes.js <dustfront_node.js> <level_hashes.json>
'use strict';
const {spawn, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [program, pinsFile] = process.argv.slice(2);
if (!program || !pinsFile) {
  console.error('usage: level_hashes.js <dustfront_node.js> <level_hashes.json>');
  process.exit(2);
}
const pins = JSON.parse(fs.readFileSync(pinsFile, 'utf8'));
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'dustfront-wasm-'));
const node = [process.execPath, '--no-experimental-fetch', program];

// An uncaught error makes node print the line it was on: the whole one-line glue script.
function lastWords(text) {
  return text.split('\n').filter((line) => line.length < 400).slice(-6).join('\n').trim();
}

function run(args) {
  const result = spawnSync(node[0], [...node.slice(1), ...args], {encoding: 'utf8'});
  return {code: result.status, out: result.stdout, err: lastWords(result.stderr)};
}

let failures = 0;
const levels = Object.keys(pins).sort((a, b) => a - b);
for (const level of levels) {
  // As the native pins are made: a fresh profile at that level that has seen the tutorial.
  const profile = ['--profile', path.join(scratch, `level${level}.db`)];
  const setup = [['profile', 'set', 'Level', level], ['profile', 'set-string', 'tutorial', 'a']];
  const failed = setup.map((args) => run([...profile, ...args])).find((r) => r.code !== 0);
  if (failed) {
    console.error(`level ${level}: the profile could not be set up: ${failed.err}`);
    ++failures;
    continue;
  }
  const dump = path.join(scratch, `level${level}.json`);
  const {code, err} = run([...profile, '--headless', '--scene', level, '--seconds', '3', '--seed',
    '1', '--clock', '2025-01-01T12:00:00', '--dump-state', dump]);
  if (code !== 0) {
    console.error(`level ${level}: the run failed (exit ${code}): ${err}`);
    ++failures;
    continue;
  }
  const hash = JSON.parse(fs.readFileSync(dump, 'utf8')).hash;
  if (hash !== pins[level]) {
    console.error(`level ${level}: ends in ${hash} as WebAssembly, ${pins[level]} natively`);
    ++failures;
  }
}
console.log(`${levels.length - failures} of ${levels.length} levels end as the native build pins`);

// The built-in player from a first start: the menu, then level 1, whose line is all we wait for.
function firstLevel() {
  return new Promise((resolve) => {
    const child = spawn(node[0], [...node.slice(1), '--headless', '--autoplay', '--campaign',
      '--seed', '1', '--clock', '2025-01-01T12:00:00', '--profile',
      path.join(scratch, 'autoplay.db')], {stdio: ['ignore', 'pipe', 'pipe']});
    let out = '';
    let err = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const line = out.split('\n').find((l) => l.startsWith('level 1 '));
      if (line) {
        child.kill();
        resolve(line);
      }
    });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('exit', (code) => resolve(`no line for level 1 (exit ${code}): ${lastWords(err)}`));
  });
}

firstLevel().then((line) => {
  if (line.startsWith('level 1 won')) {
    console.log(`the built-in player: ${line}`);
  } else {
    console.error(`the built-in player did not win level 1: ${line}`);
    ++failures;
  }
  fs.rmSync(scratch, {recursive: true, force: true});
  process.exit(failures === 0 ? 0 : 1);
});
