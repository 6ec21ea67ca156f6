'use strict';
// The official libraries, installed by scripts/test into a folder under build/ that NODE_PATH names.
// Without them (no Node or npm could be installed there) a test file says so and is skipped.
// Node's own timers, which keep the process alive while a test waits, whatever a shim did to the global.
const { setTimeout: wait } = require('node:timers');

const SKIPPED = 77;

// Ends the test file as skipped, before it starts anything, when the library is not installed.
function ensureInstalled(name) {
  try {
    require.resolve(name);
  } catch (error) {
    if (error.code !== 'MODULE_NOT_FOUND') throw error;
    console.log(`conformance: the npm package ${name} is not installed (scripts/test installs it); skipped`);
    process.exit(SKIPPED);
  }
}

function requireLibrary(name) {
  ensureInstalled(name);
  return require(name);
}

// Resolves when `done()` holds, checked every 20 ms; rejects after `seconds`.
function waitFor(done, what, seconds = 15) {
  const deadline = Date.now() + seconds * 1000;
  return new Promise((resolve, reject) => {
    const check = () => {
      if (done()) return resolve();
      if (Date.now() > deadline) return reject(new Error(`no ${what} within ${seconds} s`));
      wait(check, 20);
    };
    check();
  });
}

module.exports = { ensureInstalled, requireLibrary, waitFor };
